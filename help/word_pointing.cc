/*
 * Finds the word around a cell in a row of CP437 characters and translates such a word into a
 * Minitel function key. WordAt scans left to the word's start and then collects to the right, with
 * IsWordCharacter as its one test for where a word ends. FunctionKeyFor brings a word to
 * unaccented capitals and looks for the whole of it in a fixed table. Neither keeps any state
 * between calls.
 */
#include "help/word_pointing.h"

#include <algorithm>
#include <array>

#include "ui/keys.h"

namespace help {

namespace {

struct Entry {
  std::string_view spelling;
  FunctionKeyWord key;
};

// The extended keys' codes as the key reader gives them and EncodeKey takes them (Backspace, Tab,
// Esc and Enter are plain characters).
constexpr uint8_t kScanF1 = ui::kKeyF1, kScanF2 = ui::kKeyF1 + 1, kScanF3 = ui::kKeyF1 + 2,
                  kScanDel = ui::kKeyDel;
constexpr int kConnectionEndCommand = 15;

// Each abbreviation has its own row carrying the full name, so a match on "SOMM" yields
// "SOMMAIRE".
constexpr std::array<Entry, 15> kWords = {{
    {"CORRECTION", {"CORRECTION", ui::kKeyBackspace, 0, 0}},
    {"CORREC", {"CORRECTION", ui::kKeyBackspace, 0, 0}},
    {"SUITE", {"SUITE", ui::kKeyTab, 0, 0}},
    {"RETOUR", {"RETOUR", ui::kKeyEsc, 0, 0}},
    {"RTOUR", {"RETOUR", ui::kKeyEsc, 0, 0}},
    {"ENVOI", {"ENVOI", ui::kKeyEnter, 0, 0}},
    {"GUIDE", {"GUIDE", 0, kScanF1, 0}},
    {"SOMMAIRE", {"SOMMAIRE", 0, kScanF2, 0}},
    {"SOMM", {"SOMMAIRE", 0, kScanF2, 0}},
    {"SOMMR", {"SOMMAIRE", 0, kScanF2, 0}},
    {"REPETITION", {"REPETITION", 0, kScanF3, 0}},
    {"REPET", {"REPETITION", 0, kScanF3, 0}},
    {"CX/FIN", {"CX/FIN", 0, 0, kConnectionEndCommand}},
    {"ANNULATION", {"ANNULATION", 0, kScanDel, 0}},
    {"ANNUL", {"ANNULATION", 0, kScanDel, 0}},
}};
static_assert(kWords.size() == 15);

}  // namespace

bool IsWordCharacter(uint8_t c) {
  return c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 128 && c <= 154) || (c >= 160 && c <= 165);
}

std::string WordAt(std::string_view row, int column, int lastColumn) {
  const int last = std::min<int>(lastColumn, int(row.size()));
  // An empty row must leave here, since clamp needs a lower bound no greater than the upper one.
  if (last < 1) return {};
  int at = std::clamp(column, 1, last);
  auto cell = [&row](int c) { return uint8_t(row[size_t(c - 1)]); };
  bool moved = false;
  while (at >= 2 && IsWordCharacter(cell(at))) {
    --at;
    moved = true;
  }
  // The scan may have stopped on the separator before the word: from column 10 of "Tapez 3615" it
  // reaches the blank at 6 and steps forward to 7.
  if (moved && !IsWordCharacter(cell(at))) ++at;
  std::string word;
  for (; at <= last && word.size() < kMaxPointedWord && IsWordCharacter(cell(at)); ++at) {
    word += char(cell(at));
  }
  return word;
}

std::optional<FunctionKeyWord> FunctionKeyFor(std::string_view word) {
  std::string normal;
  for (char c : word) {
    const uint8_t u = uint8_t(c);
    // These are é, ê and è in CP437; other accented letters stay as they are.
    if (u == 130 || u == 136 || u == 138) {
      normal += 'E';
    } else {
      normal += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
  }
  for (const Entry& entry : kWords) {
    // The whole word must match, so "SUITES" is not taken for "SUITE".
    if (entry.spelling == normal) return entry.key;
  }
  return std::nullopt;
}

}  // namespace help
