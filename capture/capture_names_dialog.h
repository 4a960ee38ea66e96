// The dialog of the six capture names: where its rows, labels and buttons stand (40-column
// coordinates, moved right on an 80-column screen), and which rows a key or a click reaches.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "capture/capture_port.h"

namespace capture {

inline constexpr int kNamesLeft = 1, kNamesTop = 4, kNamesRight = 40, kNamesBottom = 16;
inline constexpr int kNamesFirstRow = 5;  // rows 5, 7 .. 15, one a name
inline constexpr int kNamesPointerColumn = 2;
inline constexpr int kNamesLabelColumn = 4;
inline constexpr int kNamesNameColumn = 26;
inline constexpr int kNamesShownLength = 12;
inline constexpr int kNamesFieldWidth = 11;
inline constexpr int kNamesClickLastColumn = 36;  // a click on columns 26..36 edits the name
inline constexpr char kNamesCommands[] = "<N>om standard;<R>appel noms standards";
inline constexpr int kNamesCommandsColumn = 2;
inline constexpr int kNamesDefaultColumn = 3;       // the "N"
inline constexpr int kNamesAllDefaultsColumn = 18;  // the "R"
inline constexpr char kNamesEscape[] = "Escape";
inline constexpr int kNamesEscapeColumn = 18;

// CP437 (\202 é, \220 É): in the order of CaptureSettings::names.
inline constexpr std::array<std::string_view, CaptureSettings::kNameCount> kNameLabels = {
    "M\202mo courante  ASCII:", "M\202m courant Vid\202oTex:", "M\202mo courante ADRESS:",
    "Sauvegardes en ASCII:",    "Sauvegardes Vid\202oTex:",    "Sauvegardes ADRESSES:"};
static_assert(kNameLabels.size() == CaptureSettings::kNameCount);

// The rows of the ASCII names, the only ones outside VideoTex mode.
inline constexpr bool AsciiNameRow(int row) {
  return row == 0 || row == 3;
}

// What a key or a click asks of the dialog.
enum class NamesAction : uint8_t {
  kNone,
  kPrevious,
  kNext,
  kFirst,
  kLast,
  kSelect,  // the clicked row becomes the current one
  kEdit,    // the current row's name (a clicked row is made current first)
  kDefault,
  kAllDefaults,
  kClose,
};
struct NamesChoice {
  NamesAction action = NamesAction::kNone;
  int row = 0;  // the row a click chose
};
// A key as the key reader gives it (`extended`: a two-byte key).
NamesAction NamesKeyAction(uint8_t key, bool extended);
// A click at a 40-column cell, `current` the current row; "Escape" is there only with a mouse.
NamesChoice NamesClickAction(int column, int row, int current, bool asciiOnly);

// The row `step` rows on (negative: back), wrapping, skipping the rows that cannot be chosen.
int StepNameRow(int row, int step, bool asciiOnly);
// The first and the last row that can be chosen.
int FirstNameRow(bool asciiOnly);
int LastNameRow(bool asciiOnly);
// The name row on a screen row, if it holds one that can be chosen.
std::optional<int> NameRowAt(int screenRow, bool asciiOnly);

}  // namespace capture
