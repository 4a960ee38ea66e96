// libFuzzer target: any byte stream, in every emulation mode and on 40 and 80 columns, through
// DispatchByte and the sequence continuations the TeleInfo decoder calls. Video memory accesses
// are bounds-checked (a position outside the screen traps in this build), and the screen model's
// buffers are checked after each run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "videotex/test_terminal.h"

namespace {

// Stands in for the TeleInfo decoder: its page bytes continue the open sequences as it does.
struct FuzzHooks : videotex::testing::RecordingHooks {
  videotex::Terminal* terminal = nullptr;
  void DecodeTeleInfo(uint8_t b) override {
    if (!terminal || terminal->screen.pendingSequence.empty()) return;
    const uint8_t introducer = uint8_t(terminal->screen.pendingSequence[0]);
    if (introducer == 0x1B && terminal->screen.pendingSequence.length >= 2) {
      if (terminal->screen.pendingSequence[1] == '[') {
        videotex::HandleCsi(*terminal, b);
      } else {
        videotex::HandleEscape(*terminal, b);
      }
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static pc::Machine machine(pc::Settings::ForTest());
  core::TerminalState state;
  FuzzHooks hooks;
  videotex::Terminal t(machine, state, hooks);
  hooks.terminal = &t;
  // The first byte chooses the mode, the screen width, colour or monochrome, and replay.
  const uint8_t setup = data[0];
  state.ScreenColumns = (setup & 0x04) ? 80 : 40;
  state.ColourScreen = (setup & 0x08) ? 'N' : 'O';
  videotex::InitScreenModel(t);
  videotex::SetMode(t, uint8_t(1 + (setup & 0x03)));
  t.captureFeed = (setup & 0x10) == 0;
  for (size_t i = 1; i < size; ++i) {
    videotex::DispatchByte(t, data[i]);
    if (t.screen.pendingSequence.length > 8 ||
        t.replay.count > videotex::PageReplayBuffer::kCapacity) {
      abort();
    }
  }
  if (setup & 0x20) videotex::SetPalette(t, (setup >> 6) & 3);
  machine.scheduler().Cancel(t.toneEnd);
  if (t.outsideAccesses != 0) abort();
  return 0;
}
