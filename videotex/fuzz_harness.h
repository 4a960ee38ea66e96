// One decoder run over arbitrary bytes, shared by the fuzz target and the corpus test: the first
// byte chooses the mode, the screen width, colour or monochrome, replay and a palette redraw; the
// rest goes through DispatchByte. Returns false when an invariant broke: a cell access outside
// the screen, an overlong sequence or replay buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "videotex/test_terminal.h"

namespace videotex::testing {

// Until the TeleInfo decoder is built, the bytes DispatchByte hands it are dropped; the harness
// lets them continue the open sequences as that decoder will, so those paths are fuzzed too.
inline void TeleInfoStandIn(Terminal& t, uint8_t b) {
  if (t.screen.pendingSequence.length < 2) return;
  if (uint8_t(t.screen.pendingSequence[0]) != kEsc) return;
  if (t.screen.pendingSequence[1] == '[') {
    HandleCsi(t, b);
  } else {
    HandleEscape(t, b);
  }
}

inline bool RunDecoderInput(pc::Machine& machine, const uint8_t* data, size_t size) {
  if (size < 1) return true;
  state::TerminalState state;
  RecordingHooks hooks;
  Terminal t(machine, state, hooks.All());
  const uint8_t setup = data[0];
  state.ScreenColumns = (setup & 0x04) ? 80 : 40;
  state.ColourScreen = (setup & 0x08) ? 'N' : 'O';
  InitScreenModel(t);
  SetMode(t, uint8_t(1 + (setup & 0x03)));
  t.captureFeed = (setup & 0x10) == 0;
  bool sound = true;
  for (size_t i = 1; i < size; ++i) {
    const bool toTeleInfo = t.state.mode != state::kVideoTex && GetCursor(t).row != kStatusRow;
    DispatchByte(t, data[i]);
    if (toTeleInfo) TeleInfoStandIn(t, data[i]);
    if (t.screen.pendingSequence.length > 8 || t.replay.count > PageReplayBuffer::kCapacity) {
      sound = false;
    }
  }
  if (setup & 0x20) SetPalette(t, (setup >> 6) & 3);
  return sound && t.outsideAccesses == 0;
}

}  // namespace videotex::testing
