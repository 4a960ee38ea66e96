// The line editor and the labelled input box built on it.
//
// The editor is a pure state machine (EditorKey) that the screen loop (EditLine) feeds with the
// keys it reads, so its rules can be checked without a screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/character_set.h"

namespace ui {

struct Toolkit;

inline constexpr int kMaxEditLength = 80;

struct EditorRules {
  bool digitsOnly = false;
  const CharacterSet* characters = &kEditorCharacters;
  bool upperCase = false;  // the editor upper-cases letters itself
  bool wordMoves = true;   // Ctrl-Left and Ctrl-Right move by words
};

struct EditorState {
  std::string text;  // the working copy
  int maxLength = kMaxEditLength;
  int column = 1;  // screen column of the field's first cell
  int width = 1;   // field width in cells
  int p = 1;       // position in the text, 1-based
  int c = 1;       // screen column of the cursor
  int f = 1;       // first visible character, 1-based
  bool insert = true;
  bool firstKey = true;
};

enum class EditorAction : uint8_t { kContinue, kConfirm, kCancel, kClickedOut };

// A working copy of `text` for a field at `column`, `width` cells wide, with the cursor on
// `cursorColumn`. Lengths above 80 count as 80; the position is kept inside the text.
EditorState MakeEditorState(std::string_view text, int maxLength, int column, int width,
                            int cursorColumn);
// One key (extended: a two-byte key or a click, whose code is 255).
EditorAction EditorKey(EditorState& state, uint8_t key, bool extended, const EditorRules& rules);
// The confirmed text: spaces left out when dropSpaces.
std::string ConfirmedText(const EditorState& state, bool dropSpaces);

struct EditOutcome {
  bool confirmed = false;
  bool clickedOut = false;
  std::string working;  // the working copy as it was when the editor ended
};

// Edits `text` on the cursor's row, the field at `column` (absolute) `width` cells wide. On Enter
// the text is copied back (spaces left out with digitsOnly or dropSpaces); otherwise it is
// unchanged. Ends on Enter, Esc, an interruption, or a click (ClickedOut set).
EditOutcome EditLine(Toolkit& tk, std::string& text, int maxLength, int column, int width,
                     bool digitsOnly, bool dropSpaces);

// The labelled input box at (x, y) in 40-column coordinates. clickMode 0 lets a click on the
// field stand for "*" (choose from a list of files). Returns true when confirmed; `text` is
// unchanged when cancelled (EscapePressed set).
bool AskText(Toolkit& tk, std::string_view label, int x, int y, int clickMode, bool digitsOnly,
             int maxLength, std::string& text);

// Edits a 4-column digits-only field at the cursor and converts it. Nothing when cancelled or
// when the text is not a number (EscapePressed set).
std::optional<double> ReadNumber(Toolkit& tk, int maxLength);

}  // namespace ui
