/*
 * Shows a help file in a framed window over the terminal screen and puts back what was there when
 * the user leaves. ShowHelpFile loads the file along the help path, then loops: draw the page,
 * wait for a key or click, turn the page. A click is translated into the key its footer word
 * stands for, so keyboard and mouse share TurnHelpPage. A file that cannot be shown gets a failure
 * banner in the same window, ended by one key or click.
 */
#include "help/help_viewer.h"

#include <algorithm>
#include <array>

#include "platform/machine.h"
#include "ui/block_letters.h"
#include "ui/file_services.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"

namespace help {

namespace {

// The frame's edges. The text lies inside them, in columns 2 to 39 (38 wide) and rows 7 to 20.
constexpr int kLeft = 1, kTop = 6, kRight = 40, kBottom = 21;
constexpr int kFirstWindowRow = 7, kLastWindowRow = 20;
constexpr int kWindowWidth = 38;
constexpr int kPageNumberColumn = 33;
constexpr uint32_t kBannerStepMs = 350;

constexpr std::string_view kPressAnyKey = "Pressez une touche quelconque";
constexpr std::string_view kPressOrClick = "Frappez une touche | cliquez la souris";

// The footer's mouse targets: the words rewritten in white and the keys they stand for.
struct ClickTarget {
  int firstColumn, lastColumn, row;
  uint8_t key;
  std::string_view shown;  // CP437
};
// These positions lie on the frame itself, column 40 being its right edge and row 21 its bottom.
// The words on row 21 must match the text of HelpFooterFor: a footer starting at column 4 has Home
// at 22 to 25, End at 27 to 29 and Esc at 34 to 36.
constexpr std::array<ClickTarget, 5> kClickTargets = {{
    {40, 40, 18, ui::kKeyPgUp, "\x18"},
    {40, 40, 20, ui::kKeyPgDn, "\x19"},
    {22, 25, 21, ui::kKeyHome, "Home"},
    {27, 29, 21, ui::kKeyEnd, "End"},
    {34, 36, 21, ui::kKeyEsc, "Esc"},
}};
static_assert(kClickTargets.size() == 5);

void ClearWindow(ui::Toolkit& tk) {
  const std::string blanks(kWindowWidth, ' ');
  for (int row = kFirstWindowRow; row <= kLastWindowRow; ++row) {
    ui::PutTextShifted(tk, 2, row, blanks);
  }
}

// The title on the window's first line, the body from the next one wrapped at the window's width.
void DrawPage(ui::Toolkit& tk, std::string_view image, int page, int pageCount) {
  ClearWindow(tk);
  if (const auto title = formats::FindHelpEntry(image, formats::HelpEntry::kTitle, page)) {
    ui::PutTextShifted(tk, 2, kFirstWindowRow, formats::TitleText(image, *title));
  }
  if (const auto body = formats::FindHelpEntry(image, formats::HelpEntry::kBody, page)) {
    const std::string text = formats::BodyText(image, *body);
    int row = kFirstWindowRow + 1;
    // Rows 8 to 20 take 13 slices of 38 characters; text past the 494th is not shown.
    for (size_t at = 0; at < text.size() && row <= kLastWindowRow; at += kWindowWidth, ++row) {
      ui::PutTextShifted(tk, 2, row, std::string_view(text).substr(at, kWindowWidth));
    }
  }
  // Drawn last, so the page number overwrites a title that reaches column 33.
  ui::PutTextShifted(tk, kPageNumberColumn, kFirstWindowRow,
                     std::to_string(page) + "/" + std::to_string(pageCount));
}

// Waits for a key or a click: the page key or Esc it stands for, 0 for an interruption, and a
// blank for anything else (a character whose code an extended key shares turns nothing).
uint8_t NextKey(ui::Toolkit& tk) {
  const ui::WaitResult r = ui::WaitKeyOrClick(tk);
  if (r.end == ui::WaitEnd::kInterrupted) return 0;
  if (r.end == ui::WaitEnd::kClick || r.key == ui::kKeyClick) {
    const uint8_t key = HelpClickKey(tk.mouse.LastClickColumn, tk.mouse.LastClickRow);
    // A click off the targets must not return 0, which would close the viewer as an interruption
    // does; a blank just leaves the page where it is.
    return key == 0 ? ui::kKeySpace : key;
  }
  if (r.key == ui::kKeyEsc || tk.flags.ExtendedKey) return r.key;
  return ui::kKeySpace;
}

void ShowFailure(ui::Toolkit& tk, std::string_view name, HelpFailure failure) {
  if (tk.flags.MousePresent) {
    ui::PutTextShifted(tk, 2, kBottom, kPressOrClick);
  } else {
    ui::PutTextShifted(tk, 6, kBottom, kPressAnyKey);
  }
  ui::DrawBlockWord(tk, 8, "FICHIER");
  tk.machine.Delay(kBannerStepMs);
  // Cut to 36 characters, so that the name and its box fit inside the window: the longest box
  // spans columns 2 to 39. A name of 11 characters gives left = 1 + 27 / 2 = 14 and a box from 14
  // to 26.
  const std::string shown(name.substr(0, kWindowWidth - 2));
  const int left = 1 + (kRight - int(shown.size()) - 2) / 2;
  ui::DrawFrame(tk, left, 12, left + int(shown.size()) + 1, 14, ui::kSingleFrame,
                ui::Placement::kShifted);
  ui::PutTextShifted(tk, left + 1, 13, shown);
  tk.machine.Delay(kBannerStepMs);
  ui::DrawBlockWord(tk, 16, BannerWord(failure));
  ui::ShowPointer(tk);
  ui::WaitKeyOrClick(tk);
  ui::HidePointer(tk);
}

void DrawFooter(ui::Toolkit& tk, int pageCount) {
  const HelpFooter footer = HelpFooterFor(pageCount);
  ui::PutTextShifted(tk, footer.column, kBottom, footer.text);
  if (!tk.flags.MousePresent || pageCount == 1) return;
  const ui::ColourPair info = tk.palette.InUse(ui::Panel::kInfo);
  ui::SetColours(tk, tk.palette.white, info.background);
  for (const ClickTarget& target : kClickTargets) {
    ui::PutTextShifted(tk, target.firstColumn, target.row, target.shown);
  }
  // The pages are drawn after the footer and in the colours in use, so white must not stay set.
  ui::SetColours(tk, info);
}

}  // namespace

// Tries the places in order and returns the error of the last one when none has the file. The name
// is joined directly to the directory, which must therefore carry its own trailing separator.
uint16_t LoadFromHelpPath(ui::Toolkit& tk, const HelpDirectories& dirs, std::string_view name,
                          formats::HelpFile* file) {
  const std::array<std::string_view, 3> places = {dirs.help, "", dirs.program};
  uint16_t error = 0;
  for (std::string_view dir : places) {
    error = formats::LoadHelpFile(tk, std::string(dir) + std::string(name), file);
    // Lack of memory ends the search too; otherwise a later place without the file would turn "too
    // large" into "missing".
    if (error == 0 || error == ui::kNoMemory) return error;
  }
  return error;
}

// Turning wraps at both ends: with 5 pages, PgUp on page 1 gives 5 and PgDn on page 5 gives 1. Any
// other key keeps the page.
int TurnHelpPage(int page, int pageCount, uint8_t key) {
  switch (key) {
    case ui::kKeyPgUp:
    case ui::kKeyUp:
    case ui::kKeyLeft:
      return page <= 1 ? pageCount : page - 1;
    case ui::kKeyPgDn:
    case ui::kKeyDown:
    case ui::kKeyRight:
      return page >= pageCount ? 1 : page + 1;
    case ui::kKeyHome:
      return 1;
    case ui::kKeyEnd:
      return pageCount;
    default:
      return page;
  }
}

uint8_t HelpClickKey(int column, int row) {
  for (const ClickTarget& target : kClickTargets) {
    if (row == target.row && column >= target.firstColumn && column <= target.lastColumn) {
      return target.key;
    }
  }
  return 0;
}

HelpFooter HelpFooterFor(int pageCount) {
  // Starting at column 5, this text has its ESC at columns 34 to 36 too, so the same click target
  // serves both footers.
  if (pageCount == 1) return {5, "Pour quitter la page d'aide: ESC"};
  return {4, "PgUp,PgDn,\x18,\x19,\x1B,\x1A,Home,End OU Esc"};
}

std::string_view BannerWord(HelpFailure failure) {
  switch (failure) {
    case HelpFailure::kMissing:
      return "INTROUVE";
    case HelpFailure::kTooLarge:
      return "TROP GROS";
    case HelpFailure::kNoPages:
      return "SANS PAGE";
  }
  return {};
}

// *page is clamped to the file's pages before the first drawing, so a remembered page 7 opens a
// file of 3 pages at page 3. When the file cannot be shown, *page is left as it was.
void ShowHelpFile(ui::Toolkit& tk, const HelpDirectories& dirs, std::string_view name, int* page) {
  // The state is saved before the pointer, cursor and colours change, and the box before the frame
  // covers it; both are restored at the end on every path.
  const ui::ScreenState saved = ui::SaveScreenState(tk);
  ui::HidePointer(tk);
  ui::SetCursorSize(tk, 5);
  const ui::SavedArea area = ui::SaveBox(tk, kLeft, kTop, kRight, kBottom);
  ui::SetColours(tk, tk.palette.InUse(ui::Panel::kInfo));
  ui::DrawFrame(tk, kLeft, kTop, kRight, kBottom, ui::kSingleFrame, ui::Placement::kShifted);
  ClearWindow(tk);

  formats::HelpFile file;
  const uint16_t error = LoadFromHelpPath(tk, dirs, name, &file);
  const int pageCount = error == 0 ? formats::HelpPageCount(file.image) : 0;
  if (error != 0) {
    ShowFailure(tk, name, error == ui::kNoMemory ? HelpFailure::kTooLarge : HelpFailure::kMissing);
  } else if (pageCount == 0) {
    ShowFailure(tk, name, HelpFailure::kNoPages);
  } else {
    *page = std::clamp(*page, 1, pageCount);
    DrawFooter(tk, pageCount);
    if (tk.flags.MousePresent) {
      // The limits take in column 40 and row 21, where the click targets are, and the pointer
      // starts on Esc.
      ui::SetColumnLimits(tk, 2, 40);
      ui::SetRowLimits(tk, 7, 21);
      ui::SetMousePosition(tk, 35, 21);
    }
    for (;;) {
      DrawPage(tk, file.image, *page, pageCount);
      // The pointer is visible only during the wait, so pages are drawn with it hidden.
      ui::ShowPointer(tk);
      const uint8_t key = NextKey(tk);
      ui::HidePointer(tk);
      if (key == 0 || key == ui::kKeyEsc) break;
      *page = TurnHelpPage(*page, pageCount, key);
    }
  }

  ui::RestoreBox(tk, area);
  ui::RestoreScreenState(tk, saved);
  // The Esc that closed the help is used up here, so the caller does not find it still flagged.
  tk.flags.EscapePressed = false;
}

}  // namespace help
