// The emulation context: the machine whose video memory is the screen, the shared terminal
// state, the Videotex screen record, the page-replay buffer, and the hooks through which the
// screen model and the decoder reach the parts of the program around them (line, captures,
// costs, toolkit, TeleInfo decoder). One Terminal is held by the program for the whole run; each
// test builds its own.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/terminal_state.h"
#include "platform/scheduler.h"
#include "videotex/screen_memory.h"
#include "videotex/videotex_screen.h"

namespace pc {
class Machine;
}

namespace videotex {

using core::TerminalState;

// The parts of the program the screen model and the decoder call out to. Every hook does nothing
// by default, so a screen without a line, captures or costs is simply a screen.
class TerminalHooks {
 public:
  virtual ~TerminalHooks() = default;

  // --- The line ---
  // Queues bytes for sending (the cursor-position reply).
  virtual void SendToLine(const uint8_t* bytes, uint16_t count) { (void)bytes, (void)count; }

  // --- Captures ---
  virtual void FeedPageByte(uint8_t b) { (void)b; }  // the Videotex page capture buffer
  virtual void OnPageChange() {}                     // a form feed ends the page
  virtual void CaptureAsciiScreen(bool closing) { (void)closing; }
  virtual void StopContinuousVtxAndAddresses() {}
  virtual void EmptyPageBuffer() {}

  // --- The TeleInfo and Mixte decoder ---
  virtual void DecodeTeleInfo(uint8_t b) { (void)b; }
  // ESC [ ... m in Mixte and TeleInfo80: the held parameter bytes (after '[').
  virtual void TeleInfoAttribute(std::string_view parameters) { (void)parameters; }
  // The TeleInfo capture of a screen when the cursor next reaches the bottom.
  virtual void ArmCaptureAtBottom() {}

  // --- Connection accounting ---
  virtual void EndConnection() {}    // duration, cost and the log record of the connection
  virtual void ZeroChronometer() {}  // a connection starts
  // The service of the connection was identified (index 1..6): its price becomes current.
  virtual void SelectService(uint16_t serviceIndex) { (void)serviceIndex; }

  // --- Toolkit and panels ---
  // The screen layout changed (a mode switch): the side panel is drawn again where it shows.
  virtual void LayoutChanged() {}
  virtual void ShowError(std::string_view cp437) { (void)cp437; }
  virtual void HideMouse() {}
  virtual void ShowMouse() {}
  // The mouse position in cells, to put it back after a mode switch.
  virtual void GetMousePosition(int* column, int* row) { *column = 1, *row = 1; }
  virtual void SetMousePosition(int column, int row) { (void)column, (void)row; }
  virtual void SetMouseColumns(int first, int last) { (void)first, (void)last; }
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
  Terminal(pc::Machine& m, TerminalState& s, TerminalHooks& h) : machine(m), state(s), hooks(h) {}
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  pc::Machine& machine;
  TerminalState& state;
  TerminalHooks& hooks;
  // The addresses of the BIOS data and of video memory, for the cell accesses of every byte.
  ScreenMemory screenMemory = ScreenMemory::Of(machine);
  VideotexScreen screen;
  PageReplayBuffer replay;
  // Bytes go to the page-replay buffer and the page capture. Whoever feeds bytes of its own (the
  // palette redraw, a replay) turns it off meanwhile; those bytes then change the screen only.
  bool captureFeed = true;
  // Set once the end of the page was signalled to the continuous captures.
  bool pageFinished = false;
  // Cell accesses that fell outside the screen and were dropped (none should ever happen).
  uint32_t outsideAccesses = 0;
  // The pending end of a tone started without waiting.
  pc::Scheduler::EventId toneEnd = 0;
};

}  // namespace videotex
