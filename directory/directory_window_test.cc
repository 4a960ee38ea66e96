// The directory window's command line and mouse: which word a click stands for, the words
// highlighted while their command runs (drawn with their colours), and clicks doing what keys do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directory/directory_command_line.h"
#include "directory/directory_editing.h"
#include "directory/directory_test_support.h"
#include "platform/bios/bios.h"
#include "ui/keys.h"

namespace directory {
namespace {

TEST(DirectoryCommandLine, WhatAClickStandsFor) {
  struct Case {
    int page, column, row;
    bool prefixShown;
    uint8_t key;
  };
  const Case cases[] = {
      // Page 1: every word from its first to its last column, nothing between them.
      {0, 8, 24, false, ui::kKeyHome},
      {0, 11, 24, false, ui::kKeyHome},
      {0, 12, 24, false, 0},
      {0, 13, 24, false, ui::kKeyEnd},
      {0, 15, 24, false, ui::kKeyEnd},
      {0, 17, 24, false, ui::kKeyIns},
      {0, 23, 24, false, ui::kKeyDel},
      {0, 25, 24, false, 'L'},
      {0, 31, 24, false, 'E'},
      {0, 33, 24, false, 'C'},
      {0, 35, 24, false, 'C'},
      {0, 36, 24, false, 0},
      // Page 2 and page 3.
      {1, 8, 24, false, 'N'},
      {1, 14, 24, false, 'N'},
      {1, 15, 24, false, 0},
      {1, 16, 24, false, 'T'},
      {1, 27, 24, false, 'I'},
      {1, 29, 24, false, 'P'},
      {1, 35, 24, false, 'P'},
      {2, 8, 24, false, 0},
      {2, 9, 24, false, 'D'},
      {2, 15, 24, false, 'D'},
      {2, 17, 24, false, 0},
      {2, 18, 24, false, 'A'},
      {2, 32, 24, false, 'A'},
      {2, 35, 24, false, 0},
      // A word of another page does nothing where it is not shown.
      {2, 33, 24, false, 0},
      {1, 28, 24, false, 0},
      {0, 9, 24, false, ui::kKeyHome},
      // Esc on every page, the arrows before the words.
      {0, 37, 24, false, ui::kKeyEsc},
      {1, 39, 24, false, ui::kKeyEsc},
      {2, 38, 24, false, ui::kKeyEsc},
      {0, 2, 24, false, ui::kKeyUp},
      {1, 3, 24, false, ui::kKeyDown},
      {2, 4, 24, false, 0},
      {0, 5, 24, false, ui::kKeyPgUp},
      {0, 6, 24, false, ui::kKeyPgDn},
      {0, 7, 24, false, 0},
      // The page arrows of the frame, the prefix only when it is shown.
      {0, 3, 25, false, ui::kKeyLeft},
      {1, 38, 25, false, ui::kKeyRight},
      {0, 20, 25, false, 0},
      {0, 23, 23, true, 'P'},
      {0, 30, 23, true, 'P'},
      {0, 31, 23, true, 0},
      {0, 22, 23, true, 0},
      {0, 25, 23, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClickKey(c.page, c.column, c.row, c.prefixShown), c.key)
        << "page " << c.page + 1 << " column " << c.column << " row " << c.row;
  }
}

TEST(DirectoryCommandLine, EveryWordIsWhereThePageWritesIt) {
  const std::vector<std::pair<uint8_t, std::string>> words[] = {
      {{ui::kKeyHome, "HOME"},
       {ui::kKeyEnd, "END"},
       {ui::kKeyIns, "INS"},
       {ui::kKeyDel, "DEL"},
       {'L', "Lit"},
       {'E', "Ecr"},
       {'C', "Clr"},
       {ui::kKeyEsc, "Esc"}},
      {{'N', "Nettoye"},
       {'T', "Trie"},
       {'I', "Imprime"},
       {'P', "Pr\202code"},
       {ui::kKeyEsc, "Esc"}},
      {{'D', "D\202place"}, {'A', "Appel_du_num\202ro"}, {ui::kKeyEsc, "Esc"}},
  };
  for (int page = 0; page < kPageCount; ++page) {
    for (const auto& [key, text] : words[page]) {
      const std::optional<CommandWord> word = WordOnPage(page, key);
      ASSERT_TRUE(word) << text;
      EXPECT_EQ(kPages[size_t(page)].substr(size_t(word->first - kPageColumn),
                                            size_t(word->last - word->first + 1)),
                text);
    }
  }
  EXPECT_FALSE(WordOnPage(0, 'A'));
  EXPECT_FALSE(WordOnPage(2, ui::kKeyHome));
}

TEST(DirectoryEditing, AClickedEntryIsSelectedOrCarried) {
  EXPECT_EQ(SelectEntry(View{1, 1}, 16), (View{16, 1}));
  EXPECT_EQ(SelectEntry(View{20, 10}, 5), (View{5, 5}));
  EXPECT_EQ(SelectEntry(View{20, 10}, 40), (View{40, 25}));
  formats::anr::Directory entries{};
  for (int n = 0; n < 5; ++n) entries[size_t(n)].name = std::string(1, char('A' + n));
  EXPECT_EQ(CarryEntryTo(entries, View{1, 1}, 4), (View{4, 1}));
  std::string names;
  for (int n = 0; n < 5; ++n) names += entries[size_t(n)].name;
  EXPECT_EQ(names, "BCDAE");
  CarryEntryTo(entries, View{4, 1}, 2);
  names.clear();
  for (int n = 0; n < 5; ++n) names += entries[size_t(n)].name;
  EXPECT_EQ(names, "BACDE");
}

using testing::DirectoryTest;

class DirectoryWindowTest : public DirectoryTest {
 protected:
  // Row 24 as drawn, and under it a mark per cell: "^" in the highlight (yellow on the panel's
  // cyan), " " in the panel's own colours, "?" otherwise.
  std::string CommandLine() {
    std::string text, marks;
    for (int column = 1; column <= 40; ++column) {
      text.push_back(char(ui::CellAt(toolkit, column, 24) & 0xFF));
      const uint8_t attr = AttrAt(column, 24);
      marks.push_back(attr == 0x3E ? '^' : attr == 0x30 ? ' ' : '?');
    }
    return pc::Cp437StringToUtf8(text) + "\n" + marks;
  }
  // Steps every 400 ms from 300 ms: a key name, or "click COLUMN ROW".
  uint32_t Steps(const std::vector<std::string>& steps) {
    uint32_t t = 300;
    for (const std::string& step : steps) {
      if (step.rfind("click ", 0) == 0) {
        int column = 0, row = 0;
        std::sscanf(step.c_str(), "click %d %d", &column, &row);
        ClickAt(t, column, row);
      } else {
        Keys({step}, t);
      }
      t += 400;
    }
    return t;
  }
  std::string Names(size_t count = 4) {
    std::string names;
    for (size_t i = 0; i < count; ++i) {
      names += directory.Entries()[i].name.empty() ? "-" : directory.Entries()[i].name;
      names += i + 1 < count ? "," : "";
    }
    return names;
  }
};

TEST_F(DirectoryWindowTest, AWordIsHighlightedWhileItsCommandRuns) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // one every 100 ms from 300 ms
    uint32_t lookAtMs;
    std::string line;
  };
  const std::string page1 = "│↑↓ ◄► HOME END INS DEL Lit Ecr Clr Esc│\n";
  const std::string page2 = "│↑↓ ◄► Nettoye Trie Imprime Précode Esc│\n";
  const std::string page3 = "│↑↓ ◄►  Déplace  Appel_du_numéro  | Esc│\n";
  // The page shown stays from one opening to the next: the cases go from page 1 to page 3.
  const Case cases[] = {
      {"nothing running", {}, 250, page1 + "                                        "},
      {"HOME for 200 ms", {"Home"}, 400, page1 + "       ^^^^                             "},
      {"and no longer", {"Home"}, 600, page1 + "                                        "},
      {"END", {"End"}, 400, page1 + "            ^^^                         "},
      // The question of a changed directory covers the word: it shows under the name box.
      {"Lit while a file is asked for",
       {"L", "N"},
       900,
       page1 + "                        ^^^             "},
      {"Clr while its question waits",
       {"C"},
       700,
       "│║ Anr modifié:sauver? (O/N) ║r Clr Esc│\n ?????????????????????????????  ^^^     "},
      {"Ecr while its name is asked",
       {"E"},
       700,
       page1 + "                            ^^^         "},
      {"Esc as the window closes",
       {"Esc"},
       350,
       page1 + "                                    ^^^ "},
      {"Imprime while its message shows",
       {"Right", "I"},
       900,
       page2 + "                    ^^^^^^^             "},
      {"Déplace for as long as move mode lasts",
       {"Right", "D", "Down", "Down"},
       1200,
       page3 + "        ^^^^^^^                         "},
      {"then no longer",
       {"D", "Down", "Enter"},
       1000,
       page3 + "                                        "},
  };
  for (const Case& k : cases) {
    directory.Entries() = {};
    Typed();
    uint32_t t = 300;
    for (const std::string& key : k.keys) t = Keys({key}, t);
    std::string seen;
    At(k.lookAtMs, [&] { seen = CommandLine(); });
    // Whatever is open is closed by Esc, the window last.
    Keys({"Esc", "Esc", "Esc", "Esc"}, std::max(t, k.lookAtMs) + 500);
    directory.OpenDirectory();
    EXPECT_EQ(seen, k.line) << k.what;
    machine.Delay(3000);
    DropKeys();
  }
}

TEST_F(DirectoryWindowTest, TheMoveModeCursorIsABlockOnTheCarriedEntry) {
  int startLine = 0, column = 0, row = 0;
  At(700, [&] {
    startLine = ui::GetCursorShape(toolkit).start;
    ui::ScreenState s = ui::SaveScreenState(toolkit);
    column = s.cursorColumn + 1;
    row = s.cursorRow + 1;
  });
  Keys({"Right", "Right", "D", "Down"}, 300);
  Keys({"Enter", "Esc"}, 1000);
  directory.OpenDirectory();
  EXPECT_EQ(startLine, 0);
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 8);
}

// Inside the window the pointer is held to its cells; closed, the window gives the pointer back
// where it was and the whole screen to move on.
TEST_F(DirectoryWindowTest, ThePointerBackWhereItWas) {
  UseMouse();
  ui::SetMousePosition(toolkit, 10, 3);
  int insideColumn = 0, insideRow = 0;
  At(400, [&] {
    insideColumn = ui::MouseColumn(toolkit);
    insideRow = ui::MouseRow(toolkit);
  });
  Keys({"Esc"}, 600);
  directory.OpenDirectory();
  EXPECT_EQ(insideColumn, 38);
  EXPECT_EQ(insideRow, 24);
  EXPECT_EQ(ui::MouseColumn(toolkit), 10);
  EXPECT_EQ(ui::MouseRow(toolkit), 3);
  ui::SetMousePosition(toolkit, 1, 1);
  EXPECT_EQ(ui::MouseColumn(toolkit), 1);
  EXPECT_EQ(ui::MouseRow(toolkit), 1);
}

// Clicks do what the keys do; the window's selection is whatever the last case left, so each
// starts with a click on entry 1.
TEST_F(DirectoryWindowTest, ClicksInTheWindow) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    std::string names;
    std::string prefix2;
  };
  const Case cases[] = {
      {"a click selects: Ins opens the gap there", {"click 3 9", "Ins", "Esc"}, "A,B,-,C", "0"},
      {"the arrows of the command line",
       {"click 3 24", "click 3 24", "click 2 24", "Del", "Esc"},
       "A,C,-,-",
       ""},
      {"beyond column 6 a click edits the entry",
       {"click 10 8", "Z", "Enter", "Esc", "Esc", "Esc", "Esc"},
       "A,Z,C,-",
       "0"},
      {"the page arrows and the words of the page",
       {"click 38 25", "click 3 25", "click 21 24", "Esc"},
       "B,C,-,-",
       ""},
      {"Déplace then a click carries the entry",
       {"click 38 25", "click 38 25", "click 9 24", "click 3 9", "Enter", "Esc"},
       "B,C,A,-",
       ""},
      {"the prefix shown acts as P",
       {"click 3 8", "click 25 23", "9", "Enter", "Esc"},
       "A,B,C,-",
       "9"},
      {"Esc on the command line closes", {"click 38 24"}, "A,B,C,-", "0"},
  };
  UseMouse();
  for (const Case& k : cases) {
    directory.Entries() = {};
    directory.Entries()[0] = {"A", "", "1", "", ""};
    directory.Entries()[1] = {"B", "0", "2", "", ""};
    directory.Entries()[2] = {"C", "", "3", "", ""};
    std::vector<std::string> steps = {"click 3 7"};
    steps.insert(steps.end(), k.steps.begin(), k.steps.end());
    const uint32_t end = Steps(steps);
    const pc::Nanos start = machine.Now();
    directory.OpenDirectory();
    EXPECT_EQ(Names(), k.names) << k.what;
    EXPECT_EQ(directory.Entries()[1].prefix, k.prefix2) << k.what;
    EXPECT_LT(machine.Now() - start, pc::Nanos{end + 1000} * pc::kNsPerMs)
        << k.what << ": the window closed by the last step";
    machine.Delay(1000);
    DropKeys();
  }
}

// On an 80-column screen the window stands ColumnOffset columns to the right, and so do its
// clicks.
TEST_F(DirectoryWindowTest, ClicksOnAnEightyColumnScreen) {
  pc::bios::SetVideoMode(machine, 3);
  ui::MouseInit(toolkit);
  ui::ShowPointer(toolkit);
  state.ColumnOffset = 20;
  directory.Entries()[0] = {"A", "", "1", "", ""};
  directory.Entries()[1] = {"B", "", "2", "", ""};
  std::string row8;
  uint8_t selectedAttr = 0;
  At(500, [&] {
    for (int column = 21; column <= 60; ++column) {
      row8.push_back(char(ui::CellAt(toolkit, column, 8) & 0xFF));
    }
    selectedAttr = AttrAt(27, 8);
  });
  // Entry 2, then DEL on the command line.
  Steps({"click 23 8", "click 41 24", "click 58 24"});
  directory.OpenDirectory();
  EXPECT_EQ(pc::Cp437StringToUtf8(row8), "│  2 │B    │2       │         │        │");
  EXPECT_EQ(selectedAttr, 0x03) << "entry 2 selected, inverted";
  EXPECT_EQ(Names(), "A,-,-,-");
}

}  // namespace
}  // namespace directory
