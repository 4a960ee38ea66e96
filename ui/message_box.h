// Message boxes (errors on red, notices on green), the one-key question box and the file and
// program-start error boxes. Boxes do not nest: each saves what it covers and puts it back,
// with the cursor, the text attribute and the pointer, before it returns.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/palette.h"

namespace ui {

struct Toolkit;

inline constexpr int kMessageLength = 25;

// A framed message that stays MessageDelay x 1.5 s (a key or a click closes it sooner) or, with
// MessageDelay 0, until a key, a click or an interruption. EscapePressed is cleared on return.
void ShowError(Toolkit& tk, std::string_view text);
void ShowNotice(Toolkit& tk, std::string_view text);

// A one-line question at the bottom left: returns the first key other than a space,
// upper-cased, or 255 for a click (LastClickColumn and LastClickRow tell where).
uint8_t AskKey(Toolkit& tk, std::string_view prompt);
// A yes/no question ending in "(O/N)" or "(o/N)": yes for "O", or for a click on that "O".
bool AskYesNo(Toolkit& tk, std::string_view prompt);
// The companion editors' question box: a double-line box on rows 20..22 from shifted column 7 in
// `colours`, the question (25 characters at most) centred on row 21, cursor size 5. Waits for "O",
// "N" (letters upper-cased) or Esc and returns it; an interruption gives 0.
uint8_t AskAnswer(Toolkit& tk, std::string_view question, ColourPair colours);
// The column of the "O" of a prompt's final "(O/N)" in the question box, or 0 when it has none.
int YesColumn(std::string_view prompt);

// The texts of the DOS and run-time file errors and of the program-start errors, 25 characters.
std::string_view FileErrorText(uint16_t code);
std::string_view ExecErrorText(uint16_t code);
void ShowFileError(Toolkit& tk, uint16_t code);
void ShowExecError(Toolkit& tk, uint16_t code);

}  // namespace ui
