// The line editor's rules, fed key by key without a screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/keys.h"
#include "ui/line_editor.h"

namespace ui {
namespace {

struct Key {
  uint8_t code;
  bool extended;
};

// Keys written as text: plain characters, and {Name} for the others ({x82} is the byte 82h).
std::vector<Key> ParseKeys(std::string_view script) {
  static const std::vector<std::pair<std::string, Key>> kNames = {
      {"Home", {kKeyHome, true}},     {"End", {kKeyEnd, true}},      {"Left", {kKeyLeft, true}},
      {"Right", {kKeyRight, true}},   {"Ins", {kKeyIns, true}},      {"Del", {kKeyDel, true}},
      {"CL", {kKeyCtrlLeft, true}},   {"CR", {kKeyCtrlRight, true}}, {"Up", {kKeyUp, true}},
      {"BS", {kKeyBackspace, false}}, {"Enter", {kKeyEnter, false}}, {"Esc", {kKeyEsc, false}},
      {"Tab", {kKeyTab, false}},      {"Click", {kKeyClick, true}},
  };
  std::vector<Key> keys;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      keys.push_back({static_cast<uint8_t>(script[i]), false});
      continue;
    }
    const size_t end = script.find('}', i);
    const std::string name(script.substr(i + 1, end - i - 1));
    i = end;
    if (name[0] == 'x') {
      keys.push_back({static_cast<uint8_t>(std::stoi(name.substr(1), nullptr, 16)), false});
      continue;
    }
    bool found = false;
    for (const auto& [n, k] : kNames) {
      if (n == name) {
        keys.push_back(k);
        found = true;
      }
    }
    EXPECT_TRUE(found) << name;
  }
  return keys;
}

struct EditCase {
  const char* what;
  const char* text;
  int maxLength;
  int width;
  const char* keys;
  EditorAction end;
  const char* result;  // the confirmed text (spaces kept), or the working copy otherwise
  bool digitsOnly = false;
};

const EditCase kCases[] = {
    {"a typed first key replaces the proposal", "TOTO", 80, 20, "AB{Enter}", EditorAction::kConfirm,
     "AB"},
    {"Enter first keeps the proposal", "TOTO", 80, 20, "{Enter}", EditorAction::kConfirm, "TOTO"},
    {"an arrow first, then typing, edits it", "TOTO", 80, 20, "{Right}X{Enter}",
     EditorAction::kConfirm, "TXOTO"},
    {"End then typing appends", "TOTO", 80, 20, "{End}X{Enter}", EditorAction::kConfirm, "TOTOX"},
    {"Backspace first keeps and edits", "TOTO", 80, 20, "{End}{BS}A{Enter}", EditorAction::kConfirm,
     "TOTA"},
    {"Backspace at the start does nothing", "AB", 80, 20, "{BS}{Enter}", EditorAction::kConfirm,
     "AB"},
    {"brackets, bar and accented letters are refused", "", 80, 20, "[]|{x82}{x7F}A{Enter}",
     EditorAction::kConfirm, "A"},
    {"a refused first key still clears the proposal", "TOTO", 80, 20, "[{Enter}",
     EditorAction::kConfirm, ""},
    {"digits only refuses letters and spaces", "12", 80, 20, "{End}A 3{Enter}",
     EditorAction::kConfirm, "123", true},
    {"the maximum length holds", "", 3, 20, "ABCDE{Enter}", EditorAction::kConfirm, "ABC"},
    {"overwrite replaces at the cursor", "ABCD", 80, 20, "{Home}{Ins}XY{Enter}",
     EditorAction::kConfirm, "XYCD"},
    {"overwrite at a full text still replaces", "ABC", 3, 20, "{Home}{Ins}Z{Enter}",
     EditorAction::kConfirm, "ZBC"},
    {"overwrite past the end appends", "ABC", 5, 20, "{End}{Ins}D{Enter}", EditorAction::kConfirm,
     "ABCD"},
    {"insert at a full text is refused", "ABC", 3, 20, "{Home}Z{Enter}", EditorAction::kConfirm,
     "ABC"},
    {"Del removes the character at the cursor", "ABCD", 80, 20, "{Home}{Del}{Enter}",
     EditorAction::kConfirm, "BCD"},
    {"Ctrl-Right stops on the next separator", "AB CD", 80, 20, "{Home}{CR}X{Enter}",
     EditorAction::kConfirm, "ABX CD"},
    {"Ctrl-Left stops on the separator before the word", "AB CD.EF", 80, 20, "{End}{CL}X{Enter}",
     EditorAction::kConfirm, "AB CDX.EF"},
    {"Ctrl-Left twice reaches the start", "AB CD", 80, 20, "{End}{CL}{CL}X{Enter}",
     EditorAction::kConfirm, "XAB CD"},
    {"Esc cancels", "TOTO", 80, 20, "AB{Esc}", EditorAction::kCancel, "AB"},
    {"a click leaves the editor", "TOTO", 80, 20, "{Click}", EditorAction::kClickedOut, "TOTO"},
    {"a long text scrolls and is edited at its end", "ABCDEF", 80, 3, "{End}G{Enter}",
     EditorAction::kConfirm, "ABCDEFG"},
};

TEST(EditorKey, KeySequences) {
  for (const EditCase& t : kCases) {
    SCOPED_TRACE(t.what);
    EditorState s = MakeEditorState(t.text, t.maxLength, 10, t.width, 10);
    const EditorRules rules{t.digitsOnly, &kEditorCharacters, false};
    EditorAction end = EditorAction::kContinue;
    for (const Key& k : ParseKeys(t.keys)) {
      end = EditorKey(s, k.code, k.extended, rules);
      if (end != EditorAction::kContinue) break;
      // The cursor column always matches the position within the visible part.
      ASSERT_EQ(s.c - s.column, s.p - s.f);
      ASSERT_GE(s.c, s.column);
      ASSERT_LE(s.c, s.column + s.width - 1);
      ASSERT_LE(s.p, static_cast<int>(s.text.size()) + 1);
    }
    EXPECT_EQ(end, t.end);
    EXPECT_EQ(s.text, t.result);
  }
}

TEST(EditorKey, ScrollingKeepsTheCursorInsideTheField) {
  // A 3-cell field over a 6-character text.
  EditorState s = MakeEditorState("ABCDEF", 80, 10, 3, 10);
  const EditorRules rules;
  EditorKey(s, kKeyEnd, true, rules);
  EXPECT_EQ(s.p, 7);
  EXPECT_EQ(s.c, 12);
  EXPECT_EQ(s.f, 5);
  EditorKey(s, kKeyHome, true, rules);
  EXPECT_EQ(s.p, 1);
  EXPECT_EQ(s.f, 1);
  for (int i = 0; i < 3; ++i) EditorKey(s, kKeyRight, true, rules);
  EXPECT_EQ(s.p, 4);
  EXPECT_EQ(s.c, 12);
  EXPECT_EQ(s.f, 2);
  EditorKey(s, kKeyBackspace, false, rules);
  EXPECT_EQ(s.text, "ABDEF");
  EXPECT_EQ(s.p, 3);
  EXPECT_EQ(s.f, 1);
  EXPECT_EQ(s.c, 12);
}

TEST(EditorKey, StartsAtTheCursorColumnInsideTheText) {
  EXPECT_EQ(MakeEditorState("ABC", 80, 10, 20, 12).p, 3);
  // A cursor past the text or left of the field is pulled into it.
  EXPECT_EQ(MakeEditorState("ABC", 80, 10, 20, 30).p, 4);
  EXPECT_EQ(MakeEditorState("ABC", 80, 10, 20, 2).p, 1);
  // The working copy never exceeds 80 characters nor the maximum length.
  EXPECT_EQ(MakeEditorState(std::string(100, 'A'), 200, 1, 20, 1).text.size(), 80u);
  EXPECT_EQ(MakeEditorState("ABCDEF", 4, 1, 20, 1).text, "ABCD");
}

TEST(EditorKey, TheEditorCanUpperCaseAndUseAnotherCharacterSet) {
  EditorState s = MakeEditorState("", 80, 1, 20, 1);
  EditorKey(s, 'a', false, EditorRules{false, &kEditorCharacters, true});
  EditorKey(s, 0x82, false, EditorRules{false, &kHelpEditorCharacters, false});
  EditorKey(s, '"', false, EditorRules{false, &kHelpEditorCharacters, false});
  EXPECT_EQ(s.text, "A\x82");
}

TEST(EditorKey, WordMovesCanBeLeftOut) {
  EditorRules rules;
  rules.wordMoves = false;
  EditorState s = MakeEditorState("AB CD", 80, 1, 20, 6);
  EditorKey(s, kKeyCtrlLeft, true, rules);
  EXPECT_EQ(s.p, 6);
  EditorKey(s, kKeyHome, true, rules);
  EditorKey(s, kKeyCtrlRight, true, rules);
  EXPECT_EQ(s.p, 1);
  rules.wordMoves = true;
  EditorKey(s, kKeyCtrlRight, true, rules);
  EXPECT_EQ(s.p, 3);
}

TEST(ConfirmedText, DropsSpacesOnlyWhenAsked) {
  EditorState s = MakeEditorState("A B C", 80, 1, 20, 1);
  EXPECT_EQ(ConfirmedText(s, false), "A B C");
  EXPECT_EQ(ConfirmedText(s, true), "ABC");
}

}  // namespace
}  // namespace ui
