// The editor's operations on small directories written as the names of their entries ("" for an
// empty one), and the printed listing byte for byte.
#include "directory/directory_editing.h"

#include <gtest/gtest.h>

#include <vector>

namespace directory {
namespace {

using formats::anr::Directory;
using Names = std::vector<std::string>;

// Entries named as given, each with a number so that a name alone does not make it empty.
Directory Named(const Names& names) {
  Directory d;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i].empty()) d[i] = {names[i], "", "1", "", ""};
  }
  return d;
}
// An entry in use but without a name also reads as "", so a test that must tell the two apart
// looks at another field.
Names NamesOf(const Directory& d, size_t count) {
  Names names;
  for (size_t i = 0; i < count; ++i) names.push_back(d[i].Empty() ? "" : d[i].name);
  return names;
}

TEST(DirectoryView, KeysMoveTheSelectionAndTheViewFollows) {
  struct Case {
    View from;
    Move move;
    View to;
  };
  // The cases sit at the limits. From 26/11 a page down passes both: 26 is above 40 - 15 and 11 is
  // above 25 - 15, which gives 40/25. End and Home set only the selection, and the view follows:
  // entry 40 needs first 25 to be the last of sixteen rows.
  const Case cases[] = {
      {{1, 1}, Move::kUp, {1, 1}},       {{40, 25}, Move::kDown, {40, 25}},
      {{16, 1}, Move::kDown, {17, 2}},   {{2, 2}, Move::kUp, {1, 1}},
      {{10, 1}, Move::kPgUp, {1, 1}},    {{30, 20}, Move::kPgUp, {15, 5}},
      {{16, 16}, Move::kPgUp, {1, 1}},   {{1, 1}, Move::kPgDn, {16, 16}},
      {{26, 11}, Move::kPgDn, {40, 25}}, {{20, 5}, Move::kPgDn, {35, 20}},
      {{5, 1}, Move::kEnd, {40, 25}},    {{40, 25}, Move::kHome, {1, 1}},
  };
  for (const Case& k : cases) {
    const View to = MoveView(k.from, k.move);
    EXPECT_EQ(to, k.to) << k.from.selected << "/" << k.from.first << " by " << int(k.move)
                        << " gave " << to.selected << "/" << to.first;
  }
}

TEST(DirectoryView, MoveModeCarriesTheEntry) {
  struct Case {
    View from;
    Move move;
    Names after;
  };
  const Case cases[] = {
      {{1, 1}, Move::kDown, {"B", "A", "C", "D"}},
      {{4, 1}, Move::kHome, {"D", "A", "B", "C"}},
      {{1, 1}, Move::kEnd, {"B", "C", "D", ""}},  // A went to entry 40
  };
  for (const Case& k : cases) {
    // Built anew for each case, because carrying changes the entries in place.
    Directory d = Named({"A", "B", "C", "D"});
    CarryEntry(d, k.from, k.move);
    EXPECT_EQ(NamesOf(d, 4), k.after);
  }
  // The table compares only the first four names, so the place A reached is checked here.
  Directory d = Named({"A", "B", "C", "D"});
  CarryEntry(d, {1, 1}, Move::kEnd);
  EXPECT_EQ(d[39].name, "A");
  d = Named({"A", "B", "C", "D"});
  // An empty entry is carried like any other: entry 20 goes up to 5, and since it passes none of
  // the first four they stay as they were.
  CarryEntry(d, {20, 5}, Move::kPgUp);
  EXPECT_EQ(NamesOf(d, 5), (Names{"A", "B", "C", "D", ""}));
}

TEST(DirectoryEntries, InsertAndDelete) {
  Directory d = Named({"A", "B", "C"});
  ASSERT_TRUE(InsertEntry(d, 2));
  EXPECT_EQ(NamesOf(d, 4), (Names{"A", "", "B", "C"}));
  // The entry deleted is A, so the gap opened before moves up to the first place.
  DeleteEntry(d, 1);
  EXPECT_EQ(NamesOf(d, 4), (Names{"", "B", "C", ""}));
  d[39] = {"LAST", "", "9", "", ""};
  const Directory full = d;
  EXPECT_FALSE(InsertEntry(d, 1)) << "entry 40 in use";
  EXPECT_EQ(d, full);
  // Nothing follows entry 40, so no entry moves and only the last one is emptied.
  DeleteEntry(d, 40);
  EXPECT_TRUE(d[39].Empty());
}

TEST(DirectoryEntries, CleaningRemovesGapsAndDuplicates) {
  struct Case {
    Names before;
    Names after;
  };
  // In the first case two gaps in a row need two deletions at the same place. In the second, the A
  // at 4 slides into place 3 when the A there goes, and has to be compared again. In the third,
  // the duplicates meet only once the gaps are gone.
  const Case cases[] = {
      {{"", "", "A", "", "B"}, {"A", "B", "", "", ""}},
      {{"A", "B", "A", "A", "C"}, {"A", "B", "C", "", ""}},
      {{"A", "", "A", "", "A"}, {"A", "", "", "", ""}},
  };
  for (const Case& k : cases) {
    Directory d = Named(k.before);
    CleanEntries(d);
    EXPECT_EQ(NamesOf(d, 5), k.after);
  }
  Directory d = Named({"A", "A"});
  d[1].service = "X";  // differs in one field: kept
  CleanEntries(d);
  EXPECT_EQ(NamesOf(d, 2), (Names{"A", "A"}));
}

TEST(DirectoryEntries, SortingByNameUpToTheLastUsed) {
  // The last entry in use is the fifth, so the sort covers five entries and the empty ones after Z
  // stay behind.
  Directory d = Named({"DD", "B", "", "AB", "Z", ""});
  d[2] = {"", "", "5", "", ""};  // an entry without a name sorts first
  SortEntries(d);
  EXPECT_EQ(d[0].number, "5");
  EXPECT_EQ(NamesOf(d, 6), (Names{"", "AB", "B", "DD", "Z", ""}));
}

TEST(DirectoryEntries, ThePrintedListing) {
  // Entry 2 stays empty and still gets a row, as the listing runs up to the last entry in use, the
  // third.
  Directory d;
  d[0] = {"ULLA", "0", "3615", "ULLA", "HAYES"};
  d[2] = {"BANK", "", "1234567890", "", ""};
  const std::string bar(50, '\262');
  EXPECT_EQ(PrintedListing(d),
            " Nom  \262 Pr\202fixe  \262 Num\202ro   \262    Code   \262  Config.\n\r" + bar +
                "\n\r"
                "ULLA  \262 0        \262 3615     \262 ULLA      \262 HAYES\n\r"
                // An empty field is spaces to its whole length: the number's ten shift the row.
                "      \262          \262            \262           \262         \n\r"
                "BANK  \262          \262 1234567890 \262           \262         \n\r"
                "\n\r");
}

}  // namespace
}  // namespace directory
