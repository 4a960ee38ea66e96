// The host side of the screen and the keyboard: a renderer of video memory and a source of key
// and mouse events. The machine hands it a frame at idle; it never owns anything the programs
// can see. Headless is the default: every method does nothing.
#pragma once

#include <cstdint>
#include <string>

namespace pc::host {

// What the renderer draws: video memory of the current mode and the BIOS fields around it.
struct ScreenFrame {
  const uint8_t* cells = nullptr;  // rows x columns x (character, attribute)
  int columns = 80;
  int rows = 25;
  uint8_t videoMode = 3;
  int cursorColumn = 0;  // 0-based
  int cursorRow = 0;
  uint8_t cursorStart = 6;  // scan lines; hidden when bit 5 of start is set or start > end
  uint8_t cursorEnd = 7;
  bool blinkEnabled = true;   // attribute bit 7 blinks (else it is a bright background)
  uint8_t keyboardFlags = 0;  // 0040:0017, for the lock lights
  bool pointerVisible = false;
  int pointerColumn = 0;  // text cell of the mouse pointer, 0-based
  int pointerRow = 0;
  std::string notice;  // the host's current notice (UTF-8), drawn outside the PC screen's cells
};

// A PC key as the keyboard controller reports it: a scan code of set 1, E0-prefixed when
// extended (the grey cursor keys, right Ctrl and Alt, keypad Enter and /, Ctrl-Break's E0 46).
struct KeyEvent {
  uint8_t scan = 0;
  bool extended = false;
  bool pressed = true;
};

// A mouse report in text cells of the PC screen (0-based), with the buttons held.
struct MouseEvent {
  int column = 0;
  int row = 0;
  uint8_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};

// Where decoded host input goes (the machine's keyboard controller and mouse driver).
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void Key(const KeyEvent& event) = 0;
  // A character no PC key types (é from the host keyboard): CP437 code with scan code 0.
  virtual void Char(uint8_t cp437) = 0;
  virtual void Mouse(const MouseEvent& event) = 0;
  // Ctrl-Break as a whole (chord fallbacks): Ctrl down, E0 46 / E0 C6, Ctrl up.
  virtual void CtrlBreak() = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  // Takes the terminal: alternate screen, raw input, mouse reports. Nothing for headless.
  virtual void Start() {}
  // Draws what changed since the last frame.
  virtual void Present(const ScreenFrame& frame) { (void)frame; }
  // Gives the terminal back (leaves the alternate screen, restores its modes).
  virtual void Stop() {}
  // A child program takes the terminal / gives it back (the next Present redraws everything).
  virtual void Suspend() {}
  virtual void Resume() {}
  // The descriptor of keyboard and mouse input, -1 when none is read.
  virtual int InputFd() const { return -1; }
  // Reads what is ready on InputFd and hands the decoded events to the sink.
  virtual void ReadInput(InputSink& sink) { (void)sink; }
  // The speaker started a tone: the terminal's bell, where there is one.
  virtual void Bell() {}
  // True for a real terminal (frames are worth diffing and drawing); false when headless.
  virtual bool IsTerminal() const { return false; }
};

}  // namespace pc::host
