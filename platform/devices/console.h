// Console output of the run-time library: text written at the cursor with the current text
// attribute into video memory, inside a window (the whole screen by default), advancing, wrapping
// at the window's right edge and scrolling the window when the last cell is passed. Positions are
// 1-based (column, row) as the programs use them. The cursor is the BIOS cursor of page 0.
//
// Characters go straight into video memory, as the run-time library's direct video does; the
// window is scrolled and the cursor moved through INT 10h, so a program's INT 10h hook sees it.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

class Machine;

class Console {
 public:
  explicit Console(Machine& machine) : machine_(machine) {}

  uint8_t textAttr = 0x07;

  // Writes CP437 bytes. CR, LF, BS and BEL act as on the DOS console; every other byte is a glyph.
  void Write(std::string_view cp437);
  void WriteLine(std::string_view cp437);  // Write, then CR LF
  void Put(uint8_t ch);

  void GotoXY(int column, int row);  // relative to the window; ignored outside it
  int WhereX() const;                // relative to the window
  int WhereY() const;
  void Window(int left, int top, int right, int bottom);  // absolute, 1-based, inclusive; ignored
                                                          // when it does not fit the screen
  void ClrScr();                                          // window filled with blanks in textAttr
  void ClrEol();
  int windowLeft() const { return left_; }
  int windowTop() const { return top_; }
  int windowRight() const { return right_; }
  int windowBottom() const { return bottom_; }
  // After a mode change: the window becomes the whole screen.
  void ResetWindow();
  // The run-time library's start: light grey on black, the whole screen.
  void Reset();

 private:
  struct Box {
    int left, top, right, bottom;
  };
  // The window as it fits the screen now (a mode set behind the library's back may have
  // narrowed the screen).
  Box Fitted() const;
  void Output(std::string_view cp437);

  Machine& machine_;
  int left_ = 1, top_ = 1, right_ = 80, bottom_ = 25;
};

}  // namespace pc
