// Decoding of what the user's terminal sends (keys, mouse reports, answers to our queries) into
// PC key presses and releases, characters and mouse events. Pure: bytes and the time in, events
// out through an InputSink; no terminal is needed, and time is whatever the caller says.
//
// Two ways of reading keys:
// - Legacy terminals send text and escape sequences for presses only. Each key becomes a press
//   and a release at once, with the modifiers the sequence names pressed around it.
// - Terminals offering the progressive keyboard protocol (CSI > flags u) send every press,
//   repeat and release, the modifier keys and the lock keys too; those are passed on as they
//   come.
//
// Keys no terminal can report get chords of their own (listed with the constants below).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/display.h"

namespace pc::host {

// How the PC screen lies on the terminal, as the renderer last drew it: which PC cell is at the
// terminal's top-left corner and how many terminal columns one PC cell takes (2 in the 40-column
// modes when the terminal is wide enough). Mouse reports are mapped back through it.
struct TerminalLayout {
  int pcColumns = 80;
  int pcRows = 25;
  int cellWidth = 1;    // terminal columns per PC cell
  int firstColumn = 0;  // PC cell (0-based) drawn in the terminal's first column
  int firstRow = 0;     // PC row (0-based) drawn in the terminal's first row
  int visibleColumns = 80;
  int visibleRows = 25;
};

class TerminalInput {
 public:
  // A lone ESC is the Esc key once this long has passed without the rest of a sequence.
  static constexpr int64_t kEscapeTimeoutMs = 50;
  // The lone-Alt chord (F12 on legacy terminals) holds Alt this long: past the 3 s after which
  // the emulator opens its main menu.
  static constexpr int64_t kAltHoldMs = 3500;
  // The enhancement flags we ask for: disambiguate (1), event types (2), all keys as escape
  // codes (8) and the associated text (16), which tells what a non-US layout typed.
  static constexpr int kKeyboardFlags = 1 | 2 | 8 | 16;
  // Bytes kept while a sequence is incomplete; a longer one is garbage and is dropped.
  static constexpr size_t kMaxSequence = 64;

  // Bytes from the terminal, read at nowMs. Complete items become events at once; an
  // incomplete tail waits for more bytes or for its time-out.
  void Feed(std::string_view bytes, int64_t nowMs, InputSink& sink);
  // Ends what has waited too long: a lone ESC, an expired Alt hold.
  void Flush(int64_t nowMs, InputSink& sink);
  // When Flush next has something to do, or -1.
  int64_t NextDeadlineMs() const;

  // Releases every key the PC believes held (focus lost, terminal handed to a child).
  void ReleaseAll(InputSink& sink);

  void SetLayout(const TerminalLayout& layout) { layout_ = layout; }
  const TerminalLayout& layout() const { return layout_; }
  // The BIOS keyboard flags (0040:0017): the keypad follows the PC's Num Lock.
  void SetPcKeyboardFlags(uint8_t flags) { pcFlags_ = flags; }

  // True once, when the terminal answered the keyboard-protocol query: the caller then pushes
  // kKeyboardFlags and asks again; the second answer says whether presses and releases come.
  bool TakeKeyboardProtocolOffer() { return std::exchange(offerPending_, false); }
  bool keyboardProtocolOffered() const { return protocolOffered_; }
  // Whether key events now come with their releases and the modifier keys of their own.
  bool fullKeyboardProtocol() const { return fullProtocol_; }
  // The flags were popped (the terminal goes to a child): back to legacy reading.
  void EndKeyboardProtocol() { fullProtocol_ = false; }

 private:
  struct Csi;
  // A key event: a tap (press and release at once, modifiers around it) from legacy
  // terminals, or one event of the keyboard protocol.
  enum class Event { kTap, kPress, kRepeat, kRelease };

  void Dispatch(std::string_view item, InputSink& sink);
  void DispatchByte(uint8_t byte, bool alt, InputSink& sink);
  void DispatchCsi(const Csi& csi, InputSink& sink);
  void DispatchSs3(std::string_view params, uint8_t final, InputSink& sink);
  void DispatchKeyCode(int code, int modsParam, int type, const Csi& csi, InputSink& sink);
  void TextKey(char32_t code, unsigned mods, unsigned capsLock, const Csi& csi, Event event,
               InputSink& sink);
  void DispatchMouse(int button, int x, int y, bool release, InputSink& sink);
  void FlushPending(InputSink& sink);
  // The event a protocol event-type sub-field means now; none for a release without the
  // protocol.
  std::optional<Event> EventFrom(int type) const;

  // A key given by its scan code, with the named modifiers for a tap.
  void Key(uint8_t scan, bool extended, unsigned mods, Event event, InputSink& sink);
  // A character typed: the keystrokes of a US keyboard where one types it, else Char.
  void TypeChar(char32_t cp, unsigned mods, Event event, InputSink& sink);
  bool FallbackChord(uint8_t scan, bool extended, unsigned mods, Event event, InputSink& sink);
  void Stroke(uint8_t scan, bool extended, unsigned mods, InputSink& sink);
  void CtrlBreak(InputSink& sink);
  void Send(uint8_t scan, bool extended, bool pressed, InputSink& sink);
  void EndAltHold(InputSink& sink);
  bool Held(uint8_t scan, bool extended) const;

  std::string pending_;
  int64_t pendingSinceMs_ = 0;
  int64_t nowMs_ = 0;
  int64_t altHoldUntilMs_ = -1;
  TerminalLayout layout_;
  uint8_t pcFlags_ = 0;
  bool skipping_ = false;  // inside an overlong sequence
  bool protocolOffered_ = false;
  bool offerPending_ = false;
  bool fullProtocol_ = false;
  // Keys the PC holds pressed, as (extended << 8 | scan).
  std::vector<uint16_t> held_;
  uint8_t mouseButtons_ = 0;
  uint8_t lastMouseButtons_ = 0;
  int mouseColumn_ = -1;
  int mouseRow_ = -1;
};

}  // namespace pc::host
