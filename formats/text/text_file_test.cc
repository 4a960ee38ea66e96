// Text lines as every family's files hold them, split and joined, and written and read back
// through the file services on a drive: one Ctrl-Z at the end, written over by an append.
#include "formats/text/text_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ui/ui_test_support.h"

namespace formats {
namespace {

using Lines = std::vector<std::string>;

// The cases cover each way a line or the text can end, and bytes that must pass through unchanged.
// The NUL case gives its length explicitly, since a plain literal would stop at the NUL.
TEST(TextLines, SplitAtEachLineEnd) {
  struct Case {
    const char* what;
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"CR LF lines", "ABC\r\nDE\r\n", {"ABC", "DE"}},
      {"a last line without its end", "ABC\r\nDE", {"ABC", "DE"}},
      {"empty lines kept", "\r\n\r\nX\r\n", {"", "", "X"}},
      {"bare LF", "A\nB\r\nC\n", {"A", "B", "C"}},
      {"a CR alone stays in the line", "A\rB\r\n", {"A\rB"}},
      {"ends at the first Ctrl-Z",
       "A\r\nB\x1A"
       "C\r\n",
       {"A", "B"}},
      {"nothing after a Ctrl-Z at the end", "A\r\n\x1A", {"A"}},
      {"CP437 bytes kept", "caf\x82\r\n\xC9\xCD\xBB\r\n", {"caf\x82", "\xC9\xCD\xBB"}},
      {"a NUL is a character", std::string("A\0B\r\n", 5), {std::string("A\0B", 3)}},
  };
  for (const Case& k : cases) EXPECT_EQ(SplitLines(k.text), k.lines) << k.what;
}

TEST(TextLines, JoinEndsEveryLineWithCrLf) {
  // No lines give an empty text, not a lone CR LF.
  EXPECT_EQ(JoinLines(Lines{}), "");
  EXPECT_EQ(JoinLines(Lines{"A", "", "B"}), "A\r\n\r\nB\r\n");
  const Lines lines{"_MODEM=1", "", "caf\x82"};
  EXPECT_EQ(SplitLines(JoinLines(lines)), lines) << "what is written reads back the same";
}

// DriveHolder is listed first because bases are constructed in that order, and the drive's path is
// needed to set up ToolkitTest.
class TextFileTest : public ui::testing::DriveHolder, public ui::testing::ToolkitTest {
 protected:
  TextFileTest() : ToolkitTest(ui::testing::WithDrive(drive.path())) {}
  // Reads the file from the host side, past the toolkit, in binary mode so that CR, LF and Ctrl-Z
  // arrive as stored. A file that cannot be opened gives an empty string.
  std::string HostBytes(const std::string& name) {
    std::ifstream in(drive.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(TextFileTest, WrittenWithOneCtrlZThatAnAppendWritesOver) {
  ASSERT_EQ(WriteTextFile(tk, ui::WriteMode::kCreate, "C:\\LOG.INF", Lines{"UN", "DEUX"}), 0);
  EXPECT_EQ(HostBytes("LOG.INF"), "UN\r\nDEUX\r\n\x1A");
  // The Ctrl-Z after DEUX must give way to TROIS; left in place, it would end the text there for
  // SplitLines.
  ASSERT_EQ(WriteTextFile(tk, ui::WriteMode::kAppend, "C:\\LOG.INF", Lines{"TROIS"}), 0);
  EXPECT_EQ(HostBytes("LOG.INF"), "UN\r\nDEUX\r\nTROIS\r\n\x1A");
  ASSERT_EQ(WriteTextFile(tk, ui::WriteMode::kCreate, "C:\\LOG.INF", Lines{}), 0);
  EXPECT_EQ(HostBytes("LOG.INF"), "\x1A") << "an empty text is the end marker alone";
}

TEST_F(TextFileTest, ReadsTheLinesBack) {
  ASSERT_EQ(WriteTextFile(tk, ui::WriteMode::kCreate, "C:\\A.CNF", Lines{"_COM=2", "x"}), 0);
  // Starts with a line already in it to show that a read replaces the contents and does not add to
  // them.
  Lines lines{"stale"};
  ASSERT_EQ(ReadTextFile(tk, "C:\\A.CNF", &lines), 0);
  EXPECT_EQ(lines, (Lines{"_COM=2", "x"}));
  Lines untouched{"kept"};
  EXPECT_NE(ReadTextFile(tk, "C:\\NONE.CNF", &untouched), 0);
  EXPECT_EQ(untouched, Lines{"kept"}) << "a failed read leaves the lines alone";
}

}  // namespace
}  // namespace formats
