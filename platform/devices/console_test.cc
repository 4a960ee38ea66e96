#include "platform/devices/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/machine.h"

namespace pc {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() : m_(Settings::ForTest()), con_(m_.console()) {}

  // The characters of a screen row (1-based), trailing blanks removed.
  std::string Row(int row) {
    std::string s;
    const uint8_t* cells = m_.VideoMemory();
    for (int col = 0; col < m_.ScreenColumns(); ++col) {
      s.push_back(char(cells[((row - 1) * m_.ScreenColumns() + col) * 2]));
    }
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  uint8_t Attribute(int column, int row) {
    return m_.VideoMemory()[((row - 1) * m_.ScreenColumns() + column - 1) * 2 + 1];
  }
  // The BIOS cursor, absolute and 1-based.
  std::pair<int, int> Cursor() {
    const bios::CursorInfo c = bios::GetCursor(m_);
    return {c.column + 1, c.row + 1};
  }

  Machine m_;
  Console& con_;
};

TEST_F(ConsoleTest, WritesWithTheTextAttributeAndMovesTheBiosCursor) {
  con_.textAttr = 0x1E;
  con_.Write("Bonjour");
  EXPECT_EQ(Row(1), "Bonjour");
  EXPECT_EQ(Attribute(1, 1), 0x1E);
  EXPECT_EQ(Cursor(), std::make_pair(8, 1));
  con_.Write(
      "\r\nab\x08"
      "c");
  EXPECT_EQ(Row(2), "ac");
  EXPECT_EQ(con_.WhereX(), 3);
  EXPECT_EQ(con_.WhereY(), 2);
  con_.Write("\n");  // a line feed alone keeps the column
  EXPECT_EQ(con_.WhereX(), 3);
  EXPECT_EQ(con_.WhereY(), 3);
}

TEST_F(ConsoleTest, WritingTheLastCellOfTheScreenScrolls) {
  con_.WriteLine("premier");
  con_.GotoXY(80, 25);
  con_.textAttr = 0x4F;
  con_.Put('Z');
  EXPECT_EQ(Row(1), "") << "the first row scrolled away";
  EXPECT_EQ(Row(24), std::string(79, ' ') + "Z");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(Attribute(1, 25), 0x4F) << "the new row is blank in the text attribute";
  EXPECT_EQ(Cursor(), std::make_pair(1, 25));
}

TEST_F(ConsoleTest, WindowWrapsAtItsRightEdgeAndScrollsOnlyItself) {
  con_.Write("dehors");
  con_.Window(10, 5, 20, 7);
  EXPECT_EQ(con_.WhereX(), 1);
  EXPECT_EQ(con_.WhereY(), 1);
  EXPECT_EQ(Cursor(), std::make_pair(10, 5));
  con_.Write("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");  // 36 characters, 11 a row
  EXPECT_EQ(Row(1), "dehors") << "outside the window nothing moves";
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(Row(5), std::string(9, ' ') + "LMNOPQRSTUV");
  EXPECT_EQ(Row(6), std::string(9, ' ') + "WXYZ0123456");
  EXPECT_EQ(Row(7), std::string(9, ' ') + "789");
  EXPECT_EQ(Row(8), "");
  EXPECT_EQ(con_.WhereX(), 4);
  EXPECT_EQ(con_.WhereY(), 3);
}

TEST_F(ConsoleTest, PositionsAreWindowRelativeAndOutsideOnesIgnored) {
  con_.Window(5, 3, 15, 10);
  con_.GotoXY(3, 2);
  EXPECT_EQ(Cursor(), std::make_pair(7, 4));
  con_.GotoXY(12, 1);  // column 16: outside the window
  con_.GotoXY(0, 1);
  con_.GotoXY(1, 9);
  EXPECT_EQ(Cursor(), std::make_pair(7, 4));
  con_.Window(0, 1, 10, 10);  // refused
  con_.Window(1, 1, 81, 25);  // refused
  con_.Window(10, 1, 9, 25);  // refused
  EXPECT_EQ(con_.windowLeft(), 5);
  EXPECT_EQ(con_.windowRight(), 15);
}

TEST_F(ConsoleTest, ClearScreenAndEndOfLineStayInsideTheWindow) {
  for (int i = 0; i < 25; ++i) con_.Write(std::string(80, 'x'));
  con_.Window(3, 2, 6, 3);
  con_.textAttr = 0x70;
  con_.ClrScr();
  EXPECT_EQ(Row(2), "xx    " + std::string(74, 'x'));
  EXPECT_EQ(Attribute(3, 2), 0x70);
  EXPECT_EQ(Attribute(7, 2), 0x07);
  EXPECT_EQ(con_.WhereX(), 1);
  EXPECT_EQ(con_.WhereY(), 1);
  con_.Window(1, 1, 80, 25);
  con_.GotoXY(70, 5);
  con_.ClrEol();
  EXPECT_EQ(Row(5), std::string(69, 'x'));
  EXPECT_EQ(Cursor(), std::make_pair(70, 5));
}

TEST_F(ConsoleTest, AModeSetGivesTheWholeNarrowerScreen) {
  con_.Window(10, 10, 70, 20);
  bios::SetVideoMode(m_, 1);
  EXPECT_EQ(con_.windowLeft(), 1);
  EXPECT_EQ(con_.windowRight(), 40);
  con_.GotoXY(40, 1);
  con_.Write("ab");
  EXPECT_EQ(Row(1), std::string(39, ' ') + "a");
  EXPECT_EQ(Row(2), "b");
}

}  // namespace
}  // namespace pc
