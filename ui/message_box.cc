#include "ui/message_box.h"

#include <array>
#include <string>

#include "platform/machine.h"
#include "platform/scheduler.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace ui {

namespace {

struct ErrorText {
  uint16_t code;
  std::string_view text;
};

// CP437 texts (octal escapes: \202 é, \212 è, \210 ê, \370 °).
constexpr std::array<ErrorText, 18> kFileErrors = {{
    {2, "Fich. non trouv\202 | absent"},
    {3, "  Chemin  non  valide.   "},
    {4, "Trop de fichiers ouverts."},
    {5, " Acc\212s au fichier refus\202."},
    {6, " \"File-Handler\" inconnu. "},
    {12, "Acc\212s par code non valide"},
    {15, "N\370 de lecteur non valide."},
    {16, "Effacement rep impossible"},
    {17, "Renommez sur 1 m\210me drive"},
    {18, "M\202moire centrale satur\202e."},
    {19, "Erreur d'acc\212s au floppy."},
    {100, "   Erreur en lecture.    "},
    {101, "  Erreur en \202criture.    "},
    {102, "  Fichier non d\202clar\202.   "},
    {103, "  Fichier non ouvert.    "},
    {104, "Fichier ferm\202 en lecture."},
    {105, "Fichier ferm\202 en \202criture"},
    {106, "Erreur  de  trans-typage."},
}};
static_assert(kFileErrors.size() == 18);
constexpr std::string_view kOtherFileError = "Erreur d'acc\212s au floppy.";

constexpr std::array<ErrorText, 8> kExecErrors = {{
    {2, "  Fichier  non  trouv\202.  "},
    {3, "  Chemin  non  valide.   "},
    {5, "Acc\212s au fichier refus\202."},
    {6, "  File Handler inconnu.  "},
    {8, "  M\202moire insuffisante.  "},
    {10, "Environnement NON valide."},
    {11, "   Format NON valide.    "},
    {18, "M\202moire centrale satur\202e."},
}};
static_assert(kExecErrors.size() == 8);

constexpr std::string_view kPressKey = "Pressez une touche";
constexpr std::string_view kOrClick = "ou cliquez la souris";

constexpr int kBoxWidth = 29;  // both borders and 27 cells

std::string BoxLine(uint8_t left, uint8_t fill, uint8_t right) {
  std::string line(kBoxWidth, static_cast<char>(fill));
  line.front() = static_cast<char>(left);
  line.back() = static_cast<char>(right);
  return line;
}

// Draws the three lines of a double-line box from (column, row).
void DrawBox(Toolkit& tk, int column, int row) {
  PutTextShifted(tk, column, row, BoxLine(201, 205, 187));
  PutTextShifted(tk, column, row + 1, BoxLine(186, ' ', 186));
  PutTextShifted(tk, column, row + 2, BoxLine(200, 205, 188));
}

// Waits up to `ms` of machine time for a key or a click; either one ends the wait early and is
// taken, as is an interruption.
void TimedWait(Toolkit& tk, uint32_t ms) {
  const pc::Nanos deadline = tk.machine.Now() + pc::Nanos{ms} * pc::kNsPerMs;
  while (tk.machine.Now() < deadline) {
    bool got = false;
    PollKey(tk, &got);
    if (got) return;
    if (tk.flags.MousePresent && ClickEvent(tk)) return;
    if (tk.flags.MinitelPriority && tk.options.serialByteWaiting &&
        tk.options.serialByteWaiting()) {
      tk.flags.Interrupted = true;
    }
    if (tk.flags.QuitRequested) tk.flags.Interrupted = true;
    if (tk.flags.Interrupted) return;
    tk.machine.IdleUntil(deadline);
  }
}

struct MessageLayout {
  int boxColumn;
  int boxRow;
  int textOffset;  // the text starts at (25 - length) div 2 + textOffset
  int pressColumn;
};

constexpr MessageLayout kErrorLayout{12, 20, 14, 18};
constexpr MessageLayout kNoticeLayout{8, 10, 10, 14};

void ShowMessage(Toolkit& tk, std::string_view text, const MessageLayout& layout,
                 uint8_t background) {
  text = text.substr(0, kMessageLength);
  const ScreenState state = SaveScreenState(tk);
  const SavedArea area = SaveBox(tk, layout.boxColumn, layout.boxRow,
                                 layout.boxColumn + kBoxWidth - 1, layout.boxRow + 2);
  SetCursorSize(tk, 7);
  HidePointer(tk);
  SetColours(tk, tk.palette.white, background);
  DrawBox(tk, layout.boxColumn, layout.boxRow);
  if (tk.flags.MessageDelay == 0) {
    if (tk.flags.MousePresent) {
      PutTextShifted(tk, layout.pressColumn, layout.boxRow, kPressKey);
      PutTextShifted(tk, layout.pressColumn - 1, layout.boxRow + 2, kOrClick);
    } else {
      PutTextShifted(tk, layout.pressColumn, layout.boxRow + 2, kPressKey);
    }
  }
  const int start = (kMessageLength - static_cast<int>(text.size())) / 2 + layout.textOffset;
  PutTextShifted(tk, start, layout.boxRow + 1, text);
  ShowPointer(tk);

  if (tk.flags.MessageDelay > 0) {
    TimedWait(tk, uint32_t{tk.flags.MessageDelay} * 1500);
  } else {
    for (;;) {
      const WaitResult r = WaitKeyOrClick(tk);
      if (r.end != WaitEnd::kMouseEvent) break;
    }
  }
  tk.flags.EscapePressed = false;
  RestoreBox(tk, area);
  RestoreScreenState(tk, state);
}

std::string_view FindText(const auto& table, uint16_t code, std::string_view otherwise) {
  for (const ErrorText& e : table) {
    if (e.code == code) return e.text;
  }
  return otherwise;
}

}  // namespace

void ShowError(Toolkit& tk, std::string_view text) {
  if (tk.options.unblankScreen) tk.options.unblankScreen();
  ShowMessage(tk, text, kErrorLayout, tk.palette.errorBackground);
}

void ShowNotice(Toolkit& tk, std::string_view text) {
  ShowMessage(tk, text, kNoticeLayout, tk.palette.noticeBackground);
}

uint8_t AskKey(Toolkit& tk, std::string_view prompt) {
  prompt = prompt.substr(0, kMessageLength);
  const ScreenState state = SaveScreenState(tk);
  SetColumnLimits(tk, 3, 29);
  SetRowLimits(tk, 24, 24);
  SetMousePosition(tk, 26, 24);
  const SavedArea area = SaveBox(tk, 2, 23, 2 + kBoxWidth - 1, 25);
  SetCursorSize(tk, 7);
  HidePointer(tk);
  const ColourPair menus = tk.palette.InUse(Panel::kMenus);
  SetColours(tk, tk.flags.MousePresent ? tk.palette.white : menus.text, menus.background);
  DrawBox(tk, 2, 23);
  PutTextShifted(tk, (kMessageLength - static_cast<int>(prompt.size())) / 2 + 4, 24, prompt);
  ShowPointer(tk);
  uint8_t key = kKeySpace;
  for (;;) {
    const WaitResult r = WaitKeyOrClick(tk);
    if (r.end == WaitEnd::kInterrupted) break;
    if (r.end == WaitEnd::kMouseEvent) continue;
    key = r.key;
    if (key != kKeySpace) break;
  }
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 32);
  RestoreBox(tk, area);
  RestoreScreenState(tk, state);
  return key;
}

uint8_t AskAnswer(Toolkit& tk, std::string_view question, ColourPair colours) {
  question = question.substr(0, kMessageLength);
  constexpr int kColumn = 7;
  constexpr int kRow = 20;
  const ScreenState state = SaveScreenState(tk);
  const SavedArea area = SaveBox(tk, kColumn, kRow, kColumn + kBoxWidth - 1, kRow + 2);
  SetColours(tk, colours);
  DrawBox(tk, kColumn, kRow);
  const int start = (kMessageLength - static_cast<int>(question.size())) / 2 + kColumn + 2;
  PutTextShifted(tk, start, kRow + 1, question);
  SetCursorSize(tk, 5);
  uint8_t answer = 0;
  while (answer == 0) {
    const WaitResult r = WaitKeyOrClick(tk);
    if (r.end == WaitEnd::kInterrupted) break;
    if (r.end != WaitEnd::kKey || tk.flags.ExtendedKey) continue;
    const uint8_t key = r.key >= 'a' && r.key <= 'z' ? static_cast<uint8_t>(r.key - 32) : r.key;
    if (key == 'O' || key == 'N' || key == kKeyEsc) answer = key;
  }
  RestoreBox(tk, area);
  RestoreScreenState(tk, state);
  return answer;
}

int YesColumn(std::string_view prompt) {
  prompt = prompt.substr(0, kMessageLength);
  const size_t slash = prompt.rfind("/N)");
  if (slash == std::string_view::npos || slash < 2) return 0;
  const char yes = prompt[slash - 1];
  if ((yes != 'O' && yes != 'o') || prompt[slash - 2] != '(') return 0;
  const int start = (kMessageLength - static_cast<int>(prompt.size())) / 2 + 4;
  return start + static_cast<int>(slash - 1);
}

bool AskYesNo(Toolkit& tk, std::string_view prompt) {
  const uint8_t key = AskKey(tk, prompt);
  if (key == 'O') return true;
  if (key != kKeyClick || tk.flags.Interrupted) return false;
  const int column = YesColumn(prompt);
  return column != 0 && tk.mouse.LastClickColumn == column && tk.mouse.LastClickRow == 24;
}

std::string_view FileErrorText(uint16_t code) {
  return FindText(kFileErrors, code, kOtherFileError);
}

std::string_view ExecErrorText(uint16_t code) {
  return FindText(kExecErrors, code, "");
}

void ShowFileError(Toolkit& tk, uint16_t code) {
  ShowError(tk, FileErrorText(code));
}

void ShowExecError(Toolkit& tk, uint16_t code) {
  ShowError(tk, ExecErrorText(code));
}

}  // namespace ui
