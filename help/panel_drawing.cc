// The side panel beside a 40-column terminal on an 80-column screen.
#include "formats/hlp/side_panel_file.h"
#include "help/help_module.h"
#include "help/panels.h"
#include "ui/file_services.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "videotex/screen_cells.h"

namespace help {

namespace {

// The window is 38 columns by 24 rows; column 41 is left for the border.
constexpr int kPanelFirstColumn = 42, kPanelLastColumn = 79;
constexpr int kPanelFirstRow = 2, kPanelLastRow = 25;
constexpr int kPanelTitleColumn = 52;
// The text stops here so that the window's last cells are never written into.
constexpr int kPanelEndColumn = 78;

void FillPanel(ui::Toolkit& tk, uint8_t character, uint8_t attribute) {
  for (int row = kPanelFirstRow; row <= kPanelLastRow; ++row) {
    for (int column = kPanelFirstColumn; column <= kPanelLastColumn; ++column) {
      ui::SetCellAt(tk, column, row, character, attribute);
    }
  }
}

// The page's text from `at` in the window, until "&", the data's end or the window's end.
void WritePanelText(ui::Toolkit& tk, std::string_view image, size_t at, uint8_t attribute) {
  // Text runs on from cell to cell and wraps after column 79, so a 38-character line fills exactly
  // one row.
  int column = kPanelFirstColumn, row = kPanelFirstRow;
  for (; at < image.size() && image[at] != '&'; ++at) {
    // Hidden characters are skipped before the cell is written and so take up no column.
    if (formats::SidePanelHidden(image[at])) continue;
    // On row 25 the last cell written is column 77, which leaves 36 characters there instead of
    // 38.
    if (row == kPanelLastRow && column >= kPanelEndColumn) break;
    ui::SetCellAt(tk, column, row, uint8_t(image[at]), attribute);
    if (++column > kPanelLastColumn) {
      column = kPanelFirstColumn;
      ++row;
    }
  }
}

}  // namespace

// Does nothing unless a 40-column mode runs on an 80-column screen. Otherwise it draws the border,
// loads the file for the mode, and fills the window with either the page or a shaded failure
// pattern. The screen state is saved first and restored last, and the pointer stays hidden while
// cells change.
void HelpModule::DrawSidePanel() {
  if (ui::ScreenWidth(toolkit_) != 80) return;
  if (state_.mode != state::kVideoTex && state_.mode != state::kTeleInfo40) return;
  const ui::ScreenState saved = ui::SaveScreenState(toolkit_);
  ui::SetCursorSize(toolkit_, 7);
  ui::HidePointer(toolkit_);
  const ui::ColourPair info = toolkit_.palette.InUse(ui::Panel::kInfo);
  // Character 221 is a left half block: its left half takes the information background and its
  // right half stays black.
  for (int row = 1; row <= 25; ++row) {
    ui::SetCellAt(toolkit_, 41, row, 221, ui::Attribute(info.background, toolkit_.palette.black));
  }

  const bool videoTex = state_.mode == state::kVideoTex;
  TakeProgramDirectory();
  formats::HelpFile file;
  const uint16_t error =
      LoadFromHelpPath(toolkit_, dirs_, videoTex ? "A_DROITE.HPV" : "A_DROITE.HPT", &file);
  std::string title;
  // A failed load still paints the whole window, and the title carries the cause: memory
  // exhausted, or the file's name between question marks.
  if (error != 0) {
    FillPanel(toolkit_, 177, ui::Attribute(toolkit_.palette.grey, toolkit_.palette.black));
    title = error == ui::kNoMemory ? "M\x82moire satur\x82"
                                     "e"
                                   : std::string("?A_DROITE.HP") + (videoTex ? "V?" : "T?");
  } else {
    const formats::SidePanelHeader header = formats::ReadSidePanelHeader(file.image);
    const ui::ColourPair colours = SidePanelColours(header, toolkit_.flags.ColourScreen != 'N');
    const int page = SidePanelPageShown(state_.SidePanelPage, header.pageCount);
    // The page really shown is stored back, so asking for page 4 of 3 leaves 1 in the state, and
    // asking for 0 leaves 3.
    state_.SidePanelPage = uint8_t(page);
    FillPanel(toolkit_, ' ', ui::Attribute(colours));
    // A page that is not found leaves the window blank in the file's colours.
    if (const auto at = formats::FindSidePanelPage(file.image, page)) {
      WritePanelText(toolkit_, file.image, *at, ui::Attribute(colours));
    }
    // The six blanks bring a one-digit title to 15 cells, enough to cover the longest failure
    // title.
    title = "Page n\xF8 " + std::to_string(page) + std::string(6, ' ');
  }
  ui::SetColours(toolkit_, info);
  ui::PutText(toolkit_, kPanelTitleColumn, 1, title);
  ui::RestoreScreenState(toolkit_, saved);
  ui::ShowPointer(toolkit_);
}

}  // namespace help
