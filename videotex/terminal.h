// The emulation context: the machine whose video memory is the screen, the shared terminal
// state, the Videotex screen record, the page-replay buffer, and the hooks through which the
// screen model and the decoder reach the parts of the program around them (line, captures,
// costs, chronometer, toolkit). One Terminal is held by the program for the whole run; each
// test builds its own.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/scheduler.h"
#include "state/terminal_state.h"
#include "videotex/decoder_settings.h"
#include "videotex/screen_memory.h"
#include "videotex/teleinfo_state.h"
#include "videotex/videotex_screen.h"

namespace pc {
class Machine;
}

namespace videotex {

using state::TerminalState;

// What the screen model and the decoder call out to, grouped by who answers: the line, the
// captures, the connection's accounting and chronometer, and the toolkit's boxes, mouse and
// panels. Every hook does nothing by default, so a screen without a line, captures or costs is
// simply a screen.

// The line: bytes the terminal sends on its own (the cursor-position reply).
class LineHooks {
 public:
  virtual ~LineHooks() = default;
  virtual void SendToLine(const uint8_t* bytes, uint16_t count) { (void)bytes, (void)count; }
};

// The captures of pages, screens and addresses.
class CaptureHooks {
 public:
  virtual ~CaptureHooks() = default;
  virtual void FeedPageByte(uint8_t b) { (void)b; }  // the Videotex page capture buffer
  virtual void OnPageChange() {}                     // a form feed ends the page
  virtual void CaptureAsciiScreen(bool closing) { (void)closing; }
  virtual void StopContinuousVtxAndAddresses() {}
  virtual void EmptyPageBuffer() {}
};

// What a connection costs and where it is logged.
class AccountingHooks {
 public:
  virtual ~AccountingHooks() = default;
  virtual void EndConnection() {}  // duration, cost and the log record of the connection
  // The service of the connection was identified (index 1..6): its price becomes current.
  virtual void SelectService(uint16_t serviceIndex) { (void)serviceIndex; }
};

// The connection chronometer of the status row.
class ChronometerHooks {
 public:
  virtual ~ChronometerHooks() = default;
  virtual void ZeroChronometer() {}  // a connection starts
};

// The toolkit's error box, mouse and keyboard locks, and the panels around the page.
class UiHooks {
 public:
  virtual ~UiHooks() = default;
  // The screen layout changed (a mode switch): the side panel is drawn again where it shows.
  virtual void LayoutChanged() {}
  virtual void ShowError(std::string_view cp437) { (void)cp437; }
  virtual void HideMouse() {}
  virtual void ShowMouse() {}
  // The mouse position in cells, to put it back after a mode switch.
  virtual void GetMousePosition(int* column, int* row) { *column = 1, *row = 1; }
  virtual void SetMousePosition(int column, int row) { (void)column, (void)row; }
  virtual void SetMouseColumns(int first, int last) { (void)first, (void)last; }
  // The keyboard's Caps Lock and Scroll Lock, whose lights the modes use as indicators.
  virtual void SetCapsLock(bool on) { (void)on; }
  virtual void SetScrollLock(bool on) { (void)on; }
};

// Who answers each group; a group left alone does nothing.
struct TerminalHooks {
  LineHooks* line = &noLine;
  CaptureHooks* capture = &noCapture;
  AccountingHooks* accounting = &noAccounting;
  ChronometerHooks* chronometer = &noChronometer;
  UiHooks* ui = &noUi;

 private:
  static inline LineHooks noLine;
  static inline CaptureHooks noCapture;
  static inline AccountingHooks noAccounting;
  static inline ChronometerHooks noChronometer;
  static inline UiHooks noUi;
};

// Every byte received since the last form feed in VideoTex, to redraw the page.
struct PageReplayBuffer {
  static constexpr uint16_t kCapacity = 4000;
  std::array<uint8_t, kCapacity> bytes{};
  uint16_t count = 0;

  // Once full, the last byte is overwritten, so the count never passes the capacity.
  void Append(uint8_t b) {
    if (count < kCapacity) {
      bytes[count++] = b;
    } else {
      bytes[kCapacity - 1] = b;
    }
  }
  void Restart(uint8_t b) {
    count = 0;
    Append(b);
  }
};

struct Terminal {
  Terminal(pc::Machine& m, TerminalState& s, TerminalHooks h = {})
      : machine(m), state(s), hooks(h) {}
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  pc::Machine& machine;
  TerminalState& state;
  // Set once by whoever builds the terminal, before the first byte.
  TerminalHooks hooks;
  // What the decoder acts on; the emulator's whole set unless the program says otherwise.
  DecoderSettings settings;
  // The addresses of the BIOS data and of video memory, for the cell accesses of every byte.
  ScreenMemory screenMemory = ScreenMemory::Of(machine);
  VideotexScreen screen;
  // The TeleInfo and Mixte decoder's saved cursor and capture flag.
  TeleInfoState teleInfo;
  PageReplayBuffer replay;
  // Bytes go to the page-replay buffer and the page capture. Whoever feeds bytes of its own (the
  // palette redraw, a replay) turns it off meanwhile; those bytes then change the screen only.
  bool captureFeed = true;
  // Bytes replayed from a file: they go through the page capture as the line's do, but they are
  // not the line's, and never answer it nor change the connection state.
  bool fileReplay = false;
  // Set once the end of the page was signalled to the continuous captures.
  bool pageFinished = false;
  // Cell accesses that fell outside the screen and were dropped (none should ever happen).
  uint32_t outsideAccesses = 0;
  // The pending end of a tone started without waiting.
  // Cancelled with the terminal, which never outlives its machine.
  pc::ScheduledEvent toneEnd;
};

}  // namespace videotex
