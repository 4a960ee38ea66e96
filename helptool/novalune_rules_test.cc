// NOVALUNE's decisions without a screen: its field editor and word moves, the page keys, the
// footers, the command line and the end lines.
#include "helptool/novalune_rules.h"

#include <gtest/gtest.h>

#include "ui/keys.h"

namespace helptool {
namespace {

// Each row checks both moves from one position. WordLeft from 7 steps over the "." at 6, walks to
// the blank at 3 and moves on to 4; WordRight from 7 finds no separator and ends at 9, one past
// the text.
TEST(NovaluneWordMoves, StepsOfThisEditor) {
  struct Case {
    const char* text;
    int from;
    int left;
    int right;
  };
  // Positions are 1-based; "AB CD.EF" has separators at 3 (blank) and 6 (".").
  const Case cases[] = {
      {"AB CD.EF", 9, 6, 9},  // from the end: back onto the "."
      {"AB CD.EF", 7, 4, 9},  // after the ".": over it to the word before
      {"AB CD.EF", 6, 4, 9},  // on the "." itself
      {"AB CD.EF", 4, 1, 7},  // a word's first letter: back to the start; on past the "."
      {"AB CD.EF", 1, 1, 4},  // from the start: just after the blank
      {"AB CD.EF", 3, 1, 7},  // on the blank
      {"ABC", 2, 1, 4},       // no separator at all
      {"A  B", 4, 2, 5},      // two blanks: a blank followed by a blank is no word start
      {"", 1, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordLeft(c.text, c.from), c.left) << c.text << " from " << c.from;
    EXPECT_EQ(WordRight(c.text, c.from), c.right) << c.text << " from " << c.from;
  }
}

// A code means nothing without its flag: FieldKey reads the number as a character or as an
// extended key depending on it.
struct Key {
  uint8_t code;
  bool extended;
};

// The field, maxLength and p go to MakeFieldEditor; text, endP and changed are what must be left
// after the keys.
struct EditCase {
  const char* what;
  std::string field;
  size_t maxLength;
  // Only a wish: 20 asked in a text of five characters gives 6.
  int p;
  std::vector<Key> keys;
  std::string text;
  int endP;
  bool changed;
};

TEST(NovaluneFieldEditor, Keys) {
  constexpr Key kIns{ui::kKeyIns, true}, kHome{ui::kKeyHome, true}, kEnd{ui::kKeyEnd, true},
      kLeft{ui::kKeyLeft, true}, kRight{ui::kKeyRight, true}, kDel{ui::kKeyDel, true},
      kBs{ui::kKeyBackspace, false};
  // The cases start in overwrite mode, so those that insert send Ins first. In "Home, Right, Del"
  // the cursor goes 4, 1, 2 and the character at 2 is erased, which leaves "ac" with the cursor
  // still on 2. In "End, Left, Backspace" it goes 1, 4, 3, and erasing the character before it
  // brings it to 2.
  const EditCase cases[] = {
      {"trailing blanks dropped, cursor after the text", "Titre   ", 30, 20, {}, "Titre", 6, false},
      {"cursor kept inside the text", "Titre", 30, 3, {}, "Titre", 3, false},
      {"overwrite at the start", "Titre", 30, 1, {{'t', false}}, "titre", 2, true},
      {"insert", "Titre", 30, 1, {kIns, {'X', false}}, "XTitre", 2, true},
      {"double quote and # refused", "ab", 30, 3, {{'"', false}, {'#', false}}, "ab", 3, false},
      {"255 and control codes refused", "ab", 30, 3, {{255, false}, {1, false}}, "ab", 3, false},
      {"accents kept", "ab", 30, 3, {{0x82, false}, {0x85, false}}, "ab\x82\x85", 5, true},
      {"overwrite stops at the limit", "abcde", 5, 6, {{'z', false}}, "abcde", 6, false},
      {"overwrite replaces up to the limit",
       "abcde",
       5,
       5,
       {{'z', false}, {'y', false}},
       "abcdz",
       6,
       true},
      {"insert stops at the limit", "abcde", 5, 1, {kIns, {'z', false}}, "abcde", 1, false},
      {"title limit 30",
       std::string(30, 'x'),
       30,
       31,
       {{'y', false}},
       std::string(30, 'x'),
       31,
       false},
      {"Home, Right, Del", "abc", 38, 4, {kHome, kRight, kDel}, "ac", 2, true},
      {"End, Left, Backspace", "abc", 38, 1, {kEnd, kLeft, kBs}, "ac", 2, true},
      {"Right stops after the text", "ab", 38, 1, {kRight, kRight, kRight, kRight}, "ab", 3, false},
      {"Backspace at the start", "ab", 38, 1, {kBs}, "ab", 1, false},
  };
  for (const EditCase& c : cases) {
    FieldEditor editor = MakeFieldEditor(c.field, c.maxLength, c.p);
    // Declared inside the loop, so an Ins in one case does not reach the next.
    bool insert = false;
    for (const Key& k : c.keys)
      EXPECT_FALSE(FieldKey(editor, k.code, k.extended, &insert)) << c.what;
    EXPECT_EQ(editor.text, c.text) << c.what;
    EXPECT_EQ(editor.p, c.endP) << c.what;
    // Moving the cursor or having a key refused must not mark the field as changed.
    EXPECT_EQ(editor.changed, c.changed) << c.what;
  }
}

TEST(NovaluneFieldEditor, KeysThatEndIt) {
  const Key ending[] = {{ui::kKeyEnter, false}, {ui::kKeyEsc, false}, {ui::kKeyF1, true},
                        {ui::kKeyF10, true},    {ui::kKeyUp, true},   {ui::kKeyDown, true},
                        {ui::kKeyPgUp, true},   {ui::kKeyPgDn, true}, {kKeyCtrlHome, true},
                        {kKeyCtrlEnd, true},    {kKeyCtrlPgUp, true}, {kKeyCtrlPgDn, true}};
  for (const Key& k : ending) {
    FieldEditor editor = MakeFieldEditor("abc", 38, 1);
    bool insert = false;
    // The cast makes the message show a number, since a uint8_t would print as a character.
    EXPECT_TRUE(FieldKey(editor, k.code, k.extended, &insert)) << int(k.code);
    // An ending key is not stored in the text; what it then does is up to the caller.
    EXPECT_EQ(editor.text, "abc");
  }
  // A character, an extended code outside the ending list and a word move all keep the editor
  // open.
  const Key going[] = {{'a', false}, {163, true}, {ui::kKeyCtrlLeft, true}};
  for (const Key& k : going) {
    FieldEditor editor = MakeFieldEditor("abc", 38, 1);
    bool insert = false;
    EXPECT_FALSE(FieldKey(editor, k.code, k.extended, &insert)) << int(k.code);
  }
}

TEST(NovalunePages, KeysAndFooters) {
  struct Case {
    int page, count;
    uint8_t key;
    int next;
  };
  // Pages go round: back from 1 gives 5 of 5 and on from 5 gives 1, so a single page leads to
  // itself. F1 turns nothing and gives 0.
  const Case cases[] = {
      {1, 5, ui::kKeyPgUp, 5}, {3, 5, ui::kKeyPgUp, 2}, {5, 5, ui::kKeyPgDn, 1},
      {3, 5, ui::kKeyPgDn, 4}, {3, 5, kKeyCtrlPgUp, 1}, {3, 5, kKeyCtrlPgDn, 5},
      {1, 1, ui::kKeyPgDn, 1}, {1, 1, ui::kKeyPgUp, 1}, {3, 5, ui::kKeyF1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TurnPage(c.page, c.count, c.key), c.next) << c.page << " " << int(c.key);
  }
  EXPECT_EQ(Footer(true, 1), "Pour un autre fichier \205 \202diter: ESC");
  EXPECT_EQ(Footer(true, 2), "F1:Aide \262 ESC: pour autre fichier");
  // With editing allowed the page count plays no part; in view-only mode it picks between two
  // texts.
  EXPECT_EQ(Footer(false, 1), "F1:Aide \262 F10:Sauve \262 Esc:Abandon");
}

TEST(NovaluneCommandLine, OptionsPatternsAndEndLines) {
  struct Case {
    std::vector<std::string> args;
    bool usage, viewOnly, exploding;
  };
  // One argument may hold two options, case does not matter, and "?" without its slash is no
  // option.
  const Case cases[] = {
      {{}, false, false, false},          {{"/?"}, true, false, false},
      {{"/v"}, false, true, false},       {{"/Visu/X"}, false, true, true},
      {{"/EXPLOSE"}, false, false, true}, {{"?"}, false, false, false},
  };
  for (const Case& c : cases) {
    const NovaluneOptions o = ParseNovaluneOptions(c.args);
    // The empty list has no first argument to index.
    const std::string what = c.args.empty() ? "" : c.args[0];
    EXPECT_EQ(o.usage, c.usage) << what;
    EXPECT_EQ(o.viewOnly, c.viewOnly) << what;
    EXPECT_EQ(o.exploding, c.exploding) << what;
  }
  EXPECT_EQ(EndLines(0, false), std::vector<std::string>{"Fin normale de NOVALUNE."});
  EXPECT_EQ(EndLines(0, true), std::vector<std::string>{"Interruption du programme."});
  EXPECT_EQ(EndLines(18, false), std::vector<std::string>{"Aucun fichier \".HLP\" trouv\202 !..."});
  // 5 has no text of its own, so the number itself is shown.
  EXPECT_EQ(EndLines(5, false), std::vector<std::string>{"Erreur n\370 5."});
}

}  // namespace
}  // namespace helptool
