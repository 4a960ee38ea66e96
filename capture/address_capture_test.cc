// The address capture read from screens drawn cell by cell: which cells make the heading and
// each entry, where the scans stop, and the records of the four formats.
#include "capture/address_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace capture {
namespace {

constexpr char kRule = '\xC4';

// A screen of 25 rows of `width` blanks, written at 0-based columns and rows.
struct Drawing {
  explicit Drawing(int w) : width(w), cells(size_t(w) * 25, ' ') {}
  Drawing& Put(int row, int column, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      cells[size_t(row * width + column) + i] = uint8_t(text[i]);
    }
    return *this;
  }
  AddressPage Read() const { return ReadAddressPage(cells, width); }
  int width;
  std::vector<uint8_t> cells;
};

std::string Pad(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// An answer page as the directory draws it: the heading on row 2, entries at rows 4, 8, 12 and
// 16, each third line closed by a rule. Entry 2 has neither number nor street, entry 3 no name,
// entry 4 no third line.
Drawing AnswerPage(int width = 40) {
  Drawing d(width);
  d.Put(2, 4, "75 PARIS");
  d.Put(4, 2, "1").Put(4, 4, "MARTIN Jean").Put(4, 25, "01 43 22 17 05");
  d.Put(5, 4, "12 rue des Lilas");
  d.Put(6, 4, "75011 PARIS " + std::string(10, kRule));
  d.Put(8, 2, "2").Put(8, 4, "DURAND Anne");
  d.Put(10, 4, "69002 LYON " + std::string(3, kRule));
  d.Put(12, 2, "3").Put(12, 25, "04 00 00 00 00").Put(13, 4, "sans nom");
  d.Put(14, 4, "X" + std::string(3, kRule));
  d.Put(16, 2, "4").Put(16, 4, "BERNARD Louis").Put(16, 25, "05 56 44 70 19");
  d.Put(17, 4, "40 cours de l'Intendance").Put(18, 4, std::string(20, kRule));
  d.Put(22, 36, "1/1");
  return d;
}

TEST(AddressCapture, TheFieldsOfAnAnswerPageAtTheirCells) {
  for (const int width : {40, 80}) {
    const AddressPage page = AnswerPage(width).Read();
    EXPECT_EQ(page.heading, Pad("75 PARIS", 35)) << width;
    ASSERT_EQ(page.entries.size(), 4u) << width;
    EXPECT_EQ(page.entries[0], (AddressEntry{Pad("MARTIN Jean", 21), Pad("01 43 22 17 05", 15),
                                             Pad("12 rue des Lilas", 35), "75011 PARIS "}));
    EXPECT_EQ(page.entries[1],
              (AddressEntry{Pad("DURAND Anne", 21), Pad("", 15), Pad("", 35), "69002 LYON "}));
    EXPECT_EQ(page.entries[2].name, Pad("", 21));
    EXPECT_EQ(page.entries[3].third, "");
  }
}

TEST(AddressCapture, TheRecordsOfEachFormat) {
  const std::string n1 = Pad("MARTIN Jean", 21), r1 = Pad("01 43 22 17 05", 15),
                    s1 = Pad("12 rue des Lilas", 35), t1 = "75011 PARIS ";
  const std::string n2 = Pad("DURAND Anne", 21), t2 = "69002 LYON ";
  const std::string n4 = Pad("BERNARD Louis", 21), r4 = Pad("05 56 44 70 19", 15),
                    s4 = Pad("40 cours de l'Intendance", 35);
  const std::string h = Pad("75 PARIS", 35);
  const struct {
    AddressFormat format;
    std::string expected;  // entries 1, 2 and 4; entry 3 has no name and gives nothing
  } cases[] = {
      {AddressFormat::kLines,
       n1 + "\r\n" + s1 + "\r\n" + t1 + "\r\n" + h + "\r\n" + r1 + "\r\n\r\n" +  //
           n2 + "\r\n\r\n" + t2 + "\r\n" + h + "\r\n\r\n\r\n" +                  //
           n4 + "\r\n" + s4 + "\r\n" + h + "\r\n" + r4 + "\r\n\r\n"},
      {AddressFormat::kCommas, n1 + "," + s1 + "," + t1 + "," + h + "," + r1 + "\r\n" +  //
                                   n2 + ",," + t2 + "," + h + ",\r\n" +                  //
                                   n4 + "," + s4 + ",," + h + "," + r4 + "\r\n"},
      {AddressFormat::kBlank,
       n1 + s1 + t1 + h + r1 + "\r\n" + n2 + t2 + h + "\r\n" + n4 + s4 + h + r4 + "\r\n"},
      {AddressFormat::kQuoted,
       "\"" + n1 + "\",\"" + s1 + "\",\"" + r1 + "\",\"" + h + "\",\"0000\"\r\n" +  //
           "\"" + n2 + "\",,,\"" + h + "\",\"0000\"\r\n" +                          //
           "\"" + n4 + "\",\"" + s4 + "\",\"" + r4 + "\",\"" + h + "\",\"0000\"\r\n"},
  };
  const AddressPage page = AnswerPage().Read();
  for (const auto& c : cases) {
    EXPECT_EQ(AddressRecords(page, c.format), c.expected) << int(c.format);
  }
}

TEST(AddressCapture, ABlankHeadingIsAnEmptyField) {
  Drawing d(40);
  d.Put(7, 4, "75 PARIS");  // past the cells where a heading is looked for
  d.Put(9, 2, "1").Put(9, 4, "NOM").Put(10, 4, "RUE").Put(11, 4, "VILLE" + std::string(1, kRule));
  const AddressPage page = d.Read();
  EXPECT_EQ(page.heading, "");
  EXPECT_EQ(AddressRecords(page, AddressFormat::kCommas),
            Pad("NOM", 21) + "," + Pad("RUE", 35) + ",VILLE,,\r\n");
  EXPECT_EQ(AddressRecords(page, AddressFormat::kQuoted),
            "\"" + Pad("NOM", 21) + "\",\"" + Pad("RUE", 35) + "\",,,\"0000\"\r\n");
  // A 0 or 255 byte counts as a blank; any other byte is kept as it was read.
  d.Put(10, 4, std::string("\0\xFF", 2));
  d.Put(9, 25, "\x1A");
  EXPECT_EQ(AddressRecords(d.Read(), AddressFormat::kCommas),
            Pad("NOM", 21) + "," + Pad(std::string("\0\xFF", 2) + "E", 35) + ",VILLE,," +
                Pad("\x1A", 15) + "\r\n");
}

TEST(AddressCapture, WhereTheScansStop) {
  // The heading is looked for up to cell 250: row 6 of a 40-column screen, row 3 of 80.
  EXPECT_EQ(Drawing(40).Put(6, 4, "6").Read().heading, Pad("6", 35));
  EXPECT_EQ(Drawing(40).Put(7, 4, "7").Read().heading, "");
  EXPECT_EQ(Drawing(80).Put(3, 4, "3").Read().heading, Pad("3", 35));
  EXPECT_EQ(Drawing(80).Put(4, 4, "4").Read().heading, "");

  // Entries are looked for in their order, each after the last: a 1 below the 2 ends the page.
  const AddressPage swapped =
      Drawing(40).Put(4, 2, "2").Put(4, 4, "DEUX").Put(8, 2, "1").Put(8, 4, "UN").Read();
  ASSERT_EQ(swapped.entries.size(), 1u);
  EXPECT_EQ(swapped.entries[0].name, Pad("UN", 21));

  // An entry whose last line reaches row 22 is the last one taken.
  const AddressPage low = Drawing(40)
                              .Put(20, 2, "1")
                              .Put(20, 4, "UN")
                              .Put(22, 4, "A" + std::string(1, kRule))
                              .Put(23, 2, "2")
                              .Put(23, 4, "DEUX")
                              .Read();
  EXPECT_EQ(low.entries.size(), 1u);

  // A page of anything else has no entries.
  EXPECT_TRUE(Drawing(40).Put(1, 0, "BIENVENUE 12345").Put(5, 2, "x").Read().entries.empty());
}

TEST(AddressCapture, TheScansStayOnTheScreen) {
  // A third line without a rule runs to the screen's last cell, not past it; an entry on the
  // last row has no lines after it. The screen is exactly 25 rows: a read beyond would fail
  // under the sanitizers.
  for (const int width : {40, 80}) {
    Drawing open(width);
    open.Put(1, 2, "1").Put(1, 4, "OUVERT").Put(3, 4, "SANS FIN");
    const AddressPage page = open.Read();
    ASSERT_EQ(page.entries.size(), 1u);
    EXPECT_EQ(page.entries[0].third.size(), size_t(width * 22 - 4)) << width;
    EXPECT_TRUE(page.entries[0].third.starts_with("SANS FIN ")) << width;

    Drawing last(width);
    last.Put(24, 2, "1").Put(24, 4, "DERNIER");
    const AddressPage bottom = last.Read();
    ASSERT_EQ(bottom.entries.size(), 1u);
    EXPECT_EQ(bottom.entries[0].name, Pad("DERNIER", 21));
    EXPECT_EQ(bottom.entries[0].second, "");
    EXPECT_EQ(bottom.entries[0].third, "");
  }
  // A screen shorter than its rows reads its missing cells as blanks.
  const std::vector<uint8_t> shortScreen(100, '1');
  const AddressPage cut = ReadAddressPage(shortScreen, 40);
  EXPECT_EQ(cut.heading, std::string(35, '1'));
  ASSERT_EQ(cut.entries.size(), 1u);
  EXPECT_EQ(cut.entries[0].name, Pad(std::string(16, '1'), 21));
}

}  // namespace
}  // namespace capture
