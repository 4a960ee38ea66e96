// The user's terminal as the PC's screen and keyboard (PC_DISPLAY=tty).
//
// TtyRenderer turns frames of video memory into the bytes that bring the terminal from the last
// frame to this one: only the cells that changed, with cursor moves and colour changes only
// where needed, all in one string. It knows nothing of descriptors, so tests render into a
// string.
//
// TtyDisplay owns the terminal: the alternate screen, raw input, mouse and keyboard-protocol
// modes, resizes, and putting everything back, also when the process dies of a crash signal.
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/display.h"
#include "platform/host/terminal_input.h"

namespace pc::host {

// The two terminal columns that draw one cell of a 40-column mode, as CP437 codes: blocks and
// lines that run on to the right edge of the cell are drawn twice, text is followed by a blank.
struct WideGlyph {
  uint8_t left;
  uint8_t right;
};
WideGlyph WideGlyphFor(uint8_t code);

// The terminal cursor for a BIOS cursor shape (scan lines start..end of the cell).
enum class CursorShape { kHidden, kUnderline, kBlock };
CursorShape CursorShapeFor(uint8_t start, uint8_t end, bool monochrome);

class TtyRenderer {
 public:
  // The lock lights, when the terminal has room beside the screen, in the order of a keyboard.
  static constexpr std::string_view kLightsText = "Num Caps Scroll";

  explicit TtyRenderer(int terminalColumns = 80, int terminalRows = 25);
  // A new terminal size: the next frame is drawn whole.
  void SetTerminalSize(int columns, int rows);
  // The terminal's contents are unknown (after a child program): the next frame is drawn whole.
  void Invalidate();
  // Appends to *out what brings the terminal to this frame; nothing when nothing changed.
  void Render(const ScreenFrame& frame, std::string* out);

  const TerminalLayout& layout() const { return layout_; }
  int terminalColumns() const { return terminalColumns_; }
  int terminalRows() const { return terminalRows_; }

 private:
  struct Style {
    uint8_t fg = 7;
    uint8_t bg = 0;
    bool blink = false;
    bool underline = false;
  };
  // What the terminal's current rendition is, as far as we know.
  struct Rendition {
    bool known = false;
    int fg = -1;  // -1: the terminal's default
    int bg = -1;
    bool blink = false;
    bool underline = false;
  };

  static uint32_t CellKey(const ScreenFrame& frame, int column, int row);
  void Layout(const ScreenFrame& frame);
  void MoveTo(int row, int column, std::string* out);
  void SetStyle(const Style& style, std::string* out);
  void HideCursor(std::string* out);
  void DrawCell(uint32_t key, std::string* out);
  void DrawLights(const ScreenFrame& frame, std::string* out);
  void DrawNotice(const ScreenFrame& frame, std::string* out);
  // Terminal columns of the notice where it would be drawn now (0 when none).
  int NoticeWidth(const ScreenFrame& frame) const;
  void PlaceCursor(const ScreenFrame& frame, std::string* out);

  int terminalColumns_;
  int terminalRows_;
  TerminalLayout layout_;
  bool valid_ = false;
  std::vector<uint32_t> drawn_;  // per PC cell: glyph and style drawn there, 0 = unknown
  int drawnLights_ = -1;
  std::string drawnNotice_;  // the notice on the terminal now, and where
  int drawnNoticeWidth_ = 0;
  bool noticeOverScreen_ = false;
  int row_ = -1;  // terminal cursor position (0-based), -1 when unknown
  int column_ = -1;
  Rendition rendition_;
  int cursorShown_ = -1;  // -1 unknown
  int cursorShape_ = -1;
};

class TtyDisplay final : public Display {
 public:
  TtyDisplay(int inFd, int outFd);
  ~TtyDisplay() override;
  TtyDisplay(const TtyDisplay&) = delete;
  TtyDisplay& operator=(const TtyDisplay&) = delete;

  void Start() override;
  void Present(const ScreenFrame& frame) override;
  void Stop() override;
  void Suspend() override;
  void Resume() override;
  // A descriptor that is readable when the terminal sent something, the terminal was resized,
  // or a key time-out is due; ReadInput handles all three.
  int InputFd() const override { return epollFd_; }
  void ReadInput(InputSink& sink) override;
  void Bell() override;
  bool IsTerminal() const override { return true; }

  const TtyRenderer& renderer() const { return renderer_; }

 private:
  // terminal_state.cc: the terminal's modes, and the signal handlers that put them back.
  void EnterTerminal();
  // Raw input and the terminal's modes, again after a stop (the shell had the terminal).
  void ApplyModes();
  void LeaveTerminal();
  void ReadTerminalSize();
  std::string RestoreSequence() const;
  void UpdateCrashRestore();
  void PushKeyboardProtocol();
  void CloseInput();
  // True once after each SIGWINCH, and after each SIGCONT.
  static bool TakeResizeSignal();
  static bool TakeContinueSignal();
  // tty_display.cc
  void WriteAll(std::string_view bytes);
  void Redraw();
  void ArmTimer(int64_t deadlineMs);
  void DrainWakeups();

  int inFd_;
  int outFd_;
  bool started_ = false;
  bool suspended_ = false;
  bool inputOpen_ = false;
  bool outputBroken_ = false;
  bool haveTermios_ = false;
  struct termios savedTermios_ {};
  bool protocolPushed_ = false;
  bool releasePending_ = false;
  int epollFd_ = -1;
  int timerFd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  TtyRenderer renderer_;
  TerminalInput input_;
  // The last frame, kept to draw it again after a resize.
  ScreenFrame lastFrame_;
  std::vector<uint8_t> lastCells_;
  bool haveFrame_ = false;
  std::string out_;
};

// The display of PC_DISPLAY=tty, on the terminal of these descriptors (normally 0 and 1).
std::unique_ptr<Display> MakeTtyDisplay(int inFd, int outFd);

}  // namespace pc::host
