// One decoder run over arbitrary bytes, shared by the fuzz target and the corpus test: the first
// byte chooses the mode, the screen width, colour or monochrome, replay and a palette redraw; the
// rest goes through DispatchByte, to the Videotex or the TeleInfo decoder as the mode and the
// cursor row choose. Returns false when an invariant broke: a cell access outside the screen, an
// overlong sequence or replay buffer, a cursor past the page's last column.
#pragma once

#include <cstddef>
#include <cstdint>

#include "videotex/test_terminal.h"

namespace videotex::testing {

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
    DispatchByte(t, data[i]);
    if (t.screen.pendingSequence.length > 8 || t.replay.count > PageReplayBuffer::kCapacity) {
      sound = false;
    }
    // Past the last column the next character would land on the side panel of a 40-column page.
    if (GetCursor(t).column > t.screen.lastColumn) sound = false;
  }
  if (setup & 0x20) SetPalette(t, (setup >> 6) & 3);
  return sound && t.outsideAccesses == 0;
}

}  // namespace videotex::testing
