// NOVALUNE's fixed texts and pure decisions: the command line, the file pattern, the page keys,
// the footers, the end lines and its own field editor with its word moves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace helptool {

inline constexpr std::string_view kVersionLine = "NOVALUNE version 1.3 pour QUILMAR";

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 7;
inline constexpr int kExitNoFile = 18;

// Extended keys the help-file editor uses beyond the toolkit's (scan code + 100).
inline constexpr uint8_t kKeyCtrlEnd = 217;
inline constexpr uint8_t kKeyCtrlPgDn = 218;
inline constexpr uint8_t kKeyCtrlHome = 219;
inline constexpr uint8_t kKeyCtrlPgUp = 232;

struct NovaluneOptions {
  bool usage = false;
  bool viewOnly = false;
  bool exploding = false;
};
NovaluneOptions ParseNovaluneOptions(const std::vector<std::string>& arguments);

// The page a page key leads to (1..count), or 0 for a key that does not turn pages.
int TurnPage(int page, int count, uint8_t key);

// The footer of the file screen.
std::string_view Footer(bool viewOnly, int pageCount);

std::vector<std::string> EndLines(int code, bool interrupted);

// The field editor: a working copy of one field, its position and the keys that end it.
struct FieldEditor {
  std::string text;
  size_t maxLength = 0;
  int p = 1;  // 1-based, at most one after the text
  bool changed = false;
};

// A working copy of a field's characters, their trailing blanks dropped, with the cursor on
// position p when that lies within the text, else just after it.
FieldEditor MakeFieldEditor(std::string_view field, size_t maxLength, int p);
// One key; true when it ends the editor (Enter, F1, F10, Up, Down, PgUp, PgDn, Ctrl-Home,
// Ctrl-End, Ctrl-PgUp, Ctrl-PgDn, Esc). Ins toggles *insert.
bool FieldKey(FieldEditor& editor, uint8_t key, bool extended, bool* insert);

// The word moves of this editor, from position p (1-based) in text.
int WordLeft(std::string_view text, int p);
int WordRight(std::string_view text, int p);

}  // namespace helptool
