/*
 * Decodes a page byte by byte on a fresh terminal and reports in French what it did wrong. The
 * cells outside the page are first filled with known values and copied; after a byte they are
 * compared with that copy, until a first difference is reported. When a byte switches the mode,
 * the cells are filled and copied again instead. What the page leaves open is read from the
 * decoder's state once, after the last byte.
 */
#include "tools/page_check/page_check.h"

#include <cstdio>

#include "platform/bios/bios_data.h"
#include "platform/machine.h"
#include "state/terminal_state.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"
#include "videotex/terminal.h"
#include "videotex/videotex_decoder.h"

namespace page_check {

namespace {

// What the cells outside the page hold before the page comes: a cleared status row, and a
// side panel nothing of the page may touch.
constexpr uint8_t kPanelChar = 'P', kPanelAttribute = 0x1E;

uint8_t ModeNumber(demo::TerminalMode mode) {
  switch (mode) {
    case demo::TerminalMode::kVideotex:
      return state::kVideoTex;
    case demo::TerminalMode::kMixte:
      return state::kMixte;
    case demo::TerminalMode::kTeleInfo40:
      return state::kTeleInfo40;
    case demo::TerminalMode::kTeleInfo80:
      return state::kTeleInfo80;
  }
  // Reached only by a value that is none of the enumerators; it is then treated as Videotex.
  return state::kVideoTex;
}

// The terminal a page is checked on: an 80-column screen, so that a 40-column page has columns
// beside it to leave alone.
struct CheckTerminal {
  explicit CheckTerminal(uint8_t mode)
      : machine(pc::Settings::ForTest()), terminal(machine, state) {
    state.ScreenColumns = 80;
    state.connected = true;
    videotex::InitScreenModel(terminal);
    videotex::SetMode(terminal, mode);
    videotex::ClearTerminalScreen(terminal);
    terminal.screen.masked = 0;
  }

  int LastColumn() const {
    // Reads the mode as it is now, so the page's edge moves when the page switches mode.
    return state.mode == state::kMixte || state.mode == state::kTeleInfo80 ? 80 : 40;
  }
  bool Outside(int column, int row) const { return row == 1 || column > LastColumn(); }

  // Marks the cells outside the page and keeps what they hold.
  void MarkOutside() {
    const int width = videotex::ScreenWidth(terminal);
    // Cells inside the page stay 0 here and are not compared. On an 80-column screen, column 41 of
    // row 2 has index 1 * 80 + 40 = 120.
    snapshot.assign(size_t(width * videotex::kRows), 0);
    for (int row = 1; row <= videotex::kRows; ++row) {
      for (int column = 1; column <= width; ++column) {
        if (!Outside(column, row)) continue;
        if (row == 1 && column <= LastColumn()) {
          videotex::WriteCellAt(terminal, column, row, videotex::kBlankCell,
                                videotex::kPlainAttribute);
        } else {
          videotex::WriteCellAt(terminal, column, row, kPanelChar, kPanelAttribute);
        }
        snapshot[size_t((row - 1) * width + column - 1)] =
            videotex::ReadCell(terminal, column, row);
      }
    }
  }

  // The first cell outside the page that changed, or false.
  bool Changed(int* column, int* row) {
    const int width = videotex::ScreenWidth(terminal);
    for (int r = 1; r <= videotex::kRows; ++r) {
      for (int c = 1; c <= width; ++c) {
        // The index uses the present width, so the copy must have been taken at that same width:
        // MarkOutside comes first, and again after a mode switch.
        if (Outside(c, r) &&
            videotex::ReadCell(terminal, c, r) != snapshot[size_t((r - 1) * width + c - 1)]) {
          *column = c, *row = r;
          return true;
        }
      }
    }
    return false;
  }

  uint8_t VideoMode() const { return terminal.screenMemory.biosData[pc::bda::kVideoMode]; }

  // The terminal is built from the machine and the state, so both must be declared before it.
  pc::Machine machine;
  state::TerminalState state;
  videotex::Terminal terminal;
  std::vector<uint16_t> snapshot;
};

std::string Hex(std::string_view bytes) {
  std::string out;
  // Unsigned, so that a byte above 7F prints as two digits and fits the buffer with its space and
  // final null.
  for (unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", c);
    out += hex;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace

std::vector<std::string> CheckPage(std::string_view bytes, demo::TerminalMode mode) {
  std::vector<std::string> problems;
  CheckTerminal t(ModeNumber(mode));
  t.MarkOutside();
  // The copy is not renewed after a stray write, so that cell would differ at each later byte;
  // this keeps it to one report.
  bool written = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t before = t.state.mode, videoMode = t.VideoMode();
    videotex::DispatchByte(t.terminal, uint8_t(bytes[i]));
    if (t.state.mode != before || t.VideoMode() != videoMode) {
      t.MarkOutside();
      continue;
    }
    int column = 0, row = 0;
    if (!written && t.Changed(&column, &row)) {
      written = true;
      // The byte is counted from 0: in 0C 1F 40 41 58, the final X is octet 4.
      problems.push_back("cellule écrite hors de la page en colonne " + std::to_string(column) +
                         ", ligne " + std::to_string(row) + " (octet " + std::to_string(i) + ")");
    }
  }
  const videotex::VideotexScreen& s = t.terminal.screen;
  if (!s.pendingSequence.empty()) {
    problems.push_back("séquence ouverte à la fin de la page : " + Hex(s.pendingSequence.view()));
  }
  // A lone 19 is seen here, not in pendingSequence; once 42 follows, it is the accent that waits.
  if (s.charSet == videotex::kSs2)
    problems.push_back("caractère SS2 en attente à la fin de la page");
  if (s.pendingAccent != ' ') problems.push_back("accent en attente à la fin de la page");
  if (t.terminal.outsideAccesses != 0) problems.push_back("accès hors de l'écran");
  return problems;
}

}  // namespace page_check
