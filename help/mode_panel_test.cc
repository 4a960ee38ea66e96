/*
 * Draws the panel on a test machine's 40-column VideoTex screen and compares whole rows of cells,
 * read back as UTF-8, with the expected picture. Each modem control gets its own Screen, so
 * nothing drawn for one case can show in the next. A few attributes, the cursor row and the shown
 * flag are checked besides the text.
 */
#include "help/mode_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/cp437.h"
#include "platform/machine.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"

namespace help {
namespace {

// Member order matters: tk and terminal are built from machine and state, which must therefore be
// declared first. The screen is cleared last, once the palette and mode are set.
struct Screen {
  explicit Screen(uint8_t modemControl) : machine(pc::Settings::ForTest()), tk(machine, state) {
    state.modemControl = modemControl;
    ui::InitToolkit(tk);
    ui::ApplyPalette(tk);
    videotex::InitScreenModel(terminal);
    videotex::SetMode(terminal, state::kVideoTex);
    videotex::ClearTerminalScreen(terminal);
  }
  std::string Row(int row) {
    std::string cp437;
    for (int column = 1; column <= 40; ++column) cp437 += char(ui::CellAt(tk, column, row) & 0xFF);
    // Cells holding 255 look empty, so they are compared as blanks.
    for (char& c : cp437) {
      if (uint8_t(c) == 255) c = ' ';
    }
    return pc::Cp437StringToUtf8(cp437);
  }
  // A cell keeps its character in the low byte and its attribute in the high byte.
  uint8_t Attr(int column, int row) { return uint8_t(ui::CellAt(tk, column, row) >> 8); }

  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit tk;
  videotex::Terminal terminal{machine, state};
};

TEST(ModePanel, TellsHowToConnectForEachModem) {
  const std::vector<std::string> kMinitel = {
      "  ╔══════════════════════════════════╗  ", "  ║  ────────── VidéoTex ──────────  ║  ",
      "  ║    POUR ÉTABLIR LA CONNEXION...  ║  ", "  ║  Cas-1:Minitel relié par Câble:  ║  ",
      "  ║  Allumez le Minitel;appelez le   ║  ", "  ║  serveur;\"F5\" dès la porteuse.   ║  ",
      "  ║  Cas-2:Utilisation modem HAYES:  ║  ", "  ║  Alt-F8 + P + Enter; puis        ║  ",
      "  ║  Alt-F6 + N + <N°> + Enter       ║  ", "  ║  F10:AIDE ░ Alt(> 3 secs.):MENU  ║  ",
      "  ╚══════════════════════════════════╝  ",
  };
  Screen s(state::kMinitelControl);
  DrawModePanel(s.tk, s.state, s.terminal);
  // The frame's top edge is row 8, hence index row - 8 for the eleven rows.
  for (int row = 8; row <= 18; ++row) EXPECT_EQ(s.Row(row), kMinitel[size_t(row - 8)]) << row;
  EXPECT_TRUE(s.tk.flags.ModePanelShown);
  EXPECT_EQ(videotex::GetCursor(s.terminal).row, 2);
  const ui::ColourPair info = s.tk.palette.InUse(ui::Panel::kInfo);
  // Column 8 is the heading's first letter: the box starts at 3 and the heading 5 cells further.
  EXPECT_EQ(s.Attr(8, 10), ui::Attribute(info)) << "the Information colours";
  EXPECT_EQ(s.Attr(6, 17), ui::Attribute(info.background, info.text)) << "the keys inverted";

  Screen hayes(state::kHayesControl);
  DrawModePanel(hayes.tk, hayes.state, hayes.terminal);
  // The extra step moves up to row 12, directly below the cable case, and the dialling line stays
  // on row 16.
  EXPECT_EQ(hayes.Row(12), "  ║  Alt-F8 + P + Enter; puis        ║  ")
      << "with a Hayes modem the Minitel's case says how to change modem";
  EXPECT_EQ(hayes.Row(16), "  ║  Alt-F6 + N + <N°> + Enter       ║  ");

  Screen none(state::kNoModemControl);
  DrawModePanel(none.tk, none.state, none.terminal);
  EXPECT_EQ(none.Row(8), std::string(40, ' ')) << "no modem, no panel";
}

}  // namespace
}  // namespace help
