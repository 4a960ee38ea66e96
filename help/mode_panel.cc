/*
 * Draws a framed box of connection instructions centred in the terminal's columns, from CP437
 * texts in which one byte fills one cell. The row order follows the modem control: the step that
 * changes the modem is printed under the case the current setting does not serve. Colours come
 * from the palette's information pair, swapped for the row of keys. The work ends by setting the
 * shown flag and moving the terminal's cursor.
 */
#include "help/mode_panel.h"

#include <array>
#include <string>
#include <string_view>

#include "ui/frame.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "videotex/screen_cells.h"

namespace help {

namespace {

// CP437 texts of the panel.
constexpr std::array<std::string_view, 4> kModeNames = {
    "\xC4\xC4\xC4\xC4\xC4 Vid\x82oTex \xC4\xC4\xC4\xC4\xC4",        // VidéoTex
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Mixte \xC4\xC4\xC4\xC4\xC4\xC4",  //
    " T\x82l\x82Informatique40 ",                                   // TéléInformatique40
    " T\x82l\x82Informatique80 ",                                   //
};
static_assert(kModeNames.size() == 4);
constexpr std::string_view kRule = "\xC4\xC4\xC4\xC4\xC4";
constexpr std::string_view kHeading = "POUR \x90TABLIR LA CONNEXION...";
constexpr std::string_view kCase1 = "Cas-1:";
// The literal is split because "b" is a hex digit and would otherwise be read as part of the \x83
// escape.
constexpr std::string_view kCable =
    "Minitel reli\x82 par C\x83"
    "ble:";
constexpr std::string_view kConfigure = "Alt-F8 + P + Enter; puis";
constexpr std::string_view kSwitchOn = "Allumez le Minitel;appelez le";
constexpr std::string_view kF5 = "serveur;\"F5\" d\x8As la porteuse.";
constexpr std::string_view kCase2 = "Cas-2:";
constexpr std::string_view kHayes = "Utilisation modem HAYES:";
constexpr std::string_view kDial = "Alt-F6 + N + <N\xF8> + Enter";
constexpr std::string_view kKeys = "F10:AIDE \xB0 Alt(> 3 secs.):MENU";
constexpr std::string_view kHelpKey = "F10:AIDE";

}  // namespace

void DrawModePanel(ui::Toolkit& tk, const state::TerminalState& state, videotex::Terminal& t) {
  if (state.modemControl == state::kNoModemControl) return;
  const int lastColumn = t.screen.lastColumn;
  // Integer division centres the 36-cell box: 40 columns give 1 / 2 + 3 = 3 (cells 3 to 38), 80
  // columns give 41 / 2 + 3 = 23 (cells 23 to 58).
  const int a = (lastColumn - 39) / 2 + 3;
  const ui::Palette& palette = tk.palette;
  const ui::ColourPair info = palette.InUse(ui::Panel::kInfo);
  ui::SetColours(tk, info);
  ui::DrawFrame(tk, a, 8, a + 35, 18, ui::kDoubleFrame, ui::Placement::kAbsolute);

  // This becomes a text colour on the information background, so the same value would make the
  // rule invisible.
  const uint8_t ruleColour = palette.errorBackground == info.background ? palette.noticeBackground
                                                                        : palette.errorBackground;
  ui::SetColours(tk, ruleColour, info.background);
  // A mode outside 1 to 4 takes the first name, which keeps the index inside the array.
  const size_t mode = state.mode >= 1 && state.mode <= 4 ? size_t(state.mode - 1) : 0;
  ui::PutText(tk, a + 3, 9,
              std::string(kRule) + std::string(kModeNames[mode]) + std::string(kRule));
  ui::SetColours(tk, info);
  ui::PutText(tk, a + 5, 10, kHeading);

  int row = 11;
  // Each call takes the next row, so a conditional line pushes the later ones down. The byte count
  // of the highlighted part is also its width: "Cas-1:" moves the text from a + 3 to a + 9.
  auto line = [&](std::string_view highlighted, std::string_view text) {
    int column = a + 3;
    if (!highlighted.empty()) {
      ui::SetColours(tk, palette.white, info.background);
      ui::PutText(tk, column, row, highlighted);
      column += int(highlighted.size());
      ui::SetColours(tk, info);
    }
    ui::PutText(tk, column, row, text);
    ++row;
  };
  line(kCase1, kCable);
  if (state.modemControl == state::kHayesControl) line("", kConfigure);
  line("", kSwitchOn);
  line("", kF5);
  line(kCase2, kHayes);
  // Minitel and Hayes control each print this step once, so the dialling line lands on row 16 and
  // leaves row 17 to the keys.
  if (state.modemControl == state::kMinitelControl) line("", kConfigure);
  line("", kDial);

  ui::SetColours(tk, info.background, info.text);
  ui::PutText(tk, a + 3, 17, kKeys);
  const bool sidePanelLayout = state.ScreenColumns == 80 &&
                               (state.mode == state::kVideoTex || state.mode == state::kTeleInfo40);
  // With a mouse, "F10:AIDE" is drawn again in white over the first eight cells, except where the
  // side panel shares the screen.
  if (tk.flags.MousePresent && !sidePanelLayout) {
    ui::SetColours(tk, palette.white, info.text);
    ui::PutText(tk, a + 3, 17, kHelpKey);
  }
  tk.flags.ModePanelShown = true;
  videotex::SetCursor(t, 1, videotex::kFirstPageRow);
}

}  // namespace help
