// Word pointing on the emulation screen: the word under the pointer shown on the status row, and
// what a left click on it sends.
#include <cstdio>

#include "help/help_module.h"
#include "help/word_pointing.h"
#include "platform/machine.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace help {

namespace {

constexpr uint32_t kPointingStepMs = 20;

// Aligns the word to the right: "SOMM" in 26 cells gets 22 blanks in front. A longer word keeps
// its first characters, and a negative width counts as 0.
std::string Padded(std::string_view word, int width) {
  std::string field(size_t(std::max(width - int(word.size()), 0)), ' ');
  field += word.substr(0, size_t(std::max(width, 0)));
  return field;
}

}  // namespace

// Takes over the status row and follows the pointer until something ends the loop, then puts back
// the row, the offset and the pointer. The last word is returned whatever the reason for leaving.
std::string HelpModule::PointWord() {
  ui::Toolkit& tk = toolkit_;
  const int lastColumn = terminal_.screen.lastColumn;
  const ui::ScreenState saved = ui::SaveScreenState(tk);
  const uint16_t columnOffset = tk.flags.ColumnOffset;
  const int pointerColumn = ui::MouseColumn(tk), pointerRow = ui::MouseRow(tk);
  ui::SetCursorSize(tk, 7);
  tk.flags.ColumnOffset = 0;
  ui::SetColumnLimits(tk, 1, lastColumn);
  ui::SetRowLimits(tk, 2, 25);
  // The pointer was read in the page's columns; meanwhile they count from the screen's edge.
  if (lastColumn == 40) ui::SetMousePosition(tk, pointerColumn + columnOffset, pointerRow);
  const std::vector<uint16_t> statusRow = ui::SaveArea(tk, 0, 0, 79, 0, true);
  state_.statusRowTaken = true;

  const ui::ColourPair capture = tk.palette.InUse(ui::Panel::kCapture);
  std::string word;
  for (;;) {
    const int column = std::min(ui::MouseColumn(tk), lastColumn), row = ui::MouseRow(tk);
    std::string cells;
    // The row is read again on every turn, so the word follows changes in the page as well as in
    // the pointer.
    for (int c = 1; c <= lastColumn; ++c) cells += char(ui::CellAt(tk, c, row) & 0xFF);
    word = WordAt(cells, column, lastColumn);
    const auto key = FunctionKeyFor(word);
    char place[32];
    // The remainders keep both numbers to two digits, so this prefix takes 14 cells; on 40 columns
    // 26 remain, enough for the longest word of 25.
    std::snprintf(place, sizeof place, "MOT EN %2d,%2d: ", column % 100, row % 100);
    // Inverted colours tell that the word stands for a function key.
    ui::SetColours(tk, key ? ui::ColourPair{capture.background, capture.text} : capture);
    ui::PutText(
        tk, 1, 1,
        std::string(place) + Padded(key ? key->name : std::string_view(word), lastColumn - 14));
    bool got = false;
    ui::PollKey(tk, &got);
    if (got || ui::ClickEvent(tk) || tk.flags.Interrupted) break;
    // A waiting serial byte ends the pointing only when the Minitel has priority, and the callback
    // may be unset.
    if (state_.MinitelPriority && tk.options.serialByteWaiting && tk.options.serialByteWaiting())
      break;
    // With a modem configured, losing the connection also ends it.
    if (state_.modemControl != state::kNoModemControl && !state_.connected) break;
    machine_.Delay(kPointingStepMs);
  }

  ui::RestoreArea(tk, statusRow, 0, 0, 79, 0, true);
  state_.statusRowTaken = false;
  ui::RestoreScreenState(tk, saved);
  ui::SetColumnLimits(tk, 1, 40);
  ui::SetRowLimits(tk, 1, 25);
  tk.flags.ColumnOffset = columnOffset;
  // Comes after the offset is restored, because the saved position was read with that offset in
  // force.
  ui::SetMousePosition(tk, pointerColumn, pointerRow);
  return word;
}

void HelpModule::SendWord(const std::string& word) {
  if (const auto key = FunctionKeyFor(word)) {
    // A nonzero command goes to the modem, as for CX/FIN; the other keys go through the keyboard
    // encoder with no Enter after them.
    if (key->modemCommand != 0) {
      peers_->ModemCommand(key->modemCommand);
    } else {
      peers_->EncodeKey(key->ch, key->ext, false);
    }
    return;
  }
  // Any other word is typed and validated: "3615" makes four character calls and one for Enter. An
  // empty word sends Enter alone.
  for (char c : word) peers_->EncodeKey(uint8_t(c), 0, false);
  peers_->EncodeKey(ui::kKeyEnter, 0, false);
}

}  // namespace help
