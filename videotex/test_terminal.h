// A terminal on a headless test machine for the screen-model and decoder tests: VideoTex on a
// 40-column screen, unmasked as the mode panel leaves it, with hooks that record what the screen
// model asked of the rest of the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/bios_data.h"
#include "platform/devices/speaker.h"
#include "platform/machine.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"
#include "videotex/terminal.h"
#include "videotex/videotex_decoder.h"

namespace videotex::testing {

struct RecordingHooks : LineHooks, CaptureHooks, AccountingHooks, ChronometerHooks, UiHooks {
  std::vector<uint8_t> sent;
  int endConnections = 0;
  int chronometerZeroed = 0;
  std::vector<std::string> errors;
  std::vector<uint16_t> services;
  int pageChanges = 0;
  int pageBytes = 0;
  std::vector<bool> asciiCaptures;  // the closing argument of each
  // The last state asked of each lock: -1 never asked, else 0 or 1.
  int capsLock = -1;
  int scrollLock = -1;

  // Every group answered by this recorder.
  TerminalHooks All() { return {this, this, this, this, this}; }

  void SendToLine(const uint8_t* bytes, uint16_t count) override {
    sent.insert(sent.end(), bytes, bytes + count);
  }
  void EndConnection() override { ++endConnections; }
  void ZeroChronometer() override { ++chronometerZeroed; }
  void ShowError(std::string_view cp437) override { errors.emplace_back(cp437); }
  void SelectService(uint16_t index) override { services.push_back(index); }
  void OnPageChange() override { ++pageChanges; }
  void FeedPageByte(uint8_t) override { ++pageBytes; }
  void CaptureAsciiScreen(bool closing) override { asciiCaptures.push_back(closing); }
  void SetCapsLock(bool on) override { capsLock = on; }
  void SetScrollLock(bool on) override { scrollLock = on; }
};

struct Cell {
  uint8_t ch;
  uint8_t attr;
  friend bool operator==(Cell, Cell) = default;
};

class TestTerminal {
 public:
  explicit TestTerminal(uint8_t mode = state::kVideoTex, uint8_t screenColumns = 40)
      : machine(pc::Settings::ForTest()), terminal(machine, state, hooks.All()) {
    state.ScreenColumns = screenColumns;
    InitScreenModel(terminal);
    SetMode(terminal, mode);
    ClearTerminalScreen(terminal);
    terminal.screen.masked = 0;
  }

  void Feed(std::string_view bytes) {
    for (char c : bytes) DispatchByte(terminal, uint8_t(c));
  }

  Cell At(int column, int row) {
    const uint16_t word = ReadCell(terminal, column, row);
    return {uint8_t(word & 0xFF), uint8_t(word >> 8)};
  }
  // The characters of a row from the first column, 255 and 0 shown as blanks.
  std::string Row(int row, int columns = 40) {
    std::string text;
    for (int column = 1; column <= columns; ++column) {
      const uint8_t ch = At(column, row).ch;
      text += (ch == 255 || ch == 0) ? ' ' : char(ch);
    }
    return text;
  }
  CursorPosition Cursor() const { return GetCursor(terminal); }
  // What the screen itself shows, which differs from the page while the screen is blanked.
  Cell Shown(int column, int row) {
    const uint8_t* cell =
        machine.VideoMemory() + 2 * ((row - 1) * machine.ScreenColumns() + column - 1);
    return {cell[0], cell[1]};
  }
  CursorPosition ShownCursor() const {
    return {machine.memory().Peek(pc::bda::kSegment, pc::bda::kCursorPos) + 1,
            machine.memory().Peek(pc::bda::kSegment, pc::bda::kCursorPos + 1) + 1};
  }

  pc::Machine machine;
  state::TerminalState state;
  RecordingHooks hooks;
  Terminal terminal;
  VideotexScreen& screen() { return terminal.screen; }
};

}  // namespace videotex::testing
