// The demonstration service as a terminal receives it: every page it ships, and everything it
// sends on a visit through every page with every key, decoded in the mode the terminal is then
// in, ends with nothing left open and nothing written outside the page. Its directory's answer
// pages hold their entries where the address capture reads them.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/host/demo/directory.h"
#include "platform/host/demo/pages.h"
#include "platform/host/demo/session.h"
#include "state/terminal_state.h"
#include "tools/page_check/page_check.h"
#include "videotex/test_terminal.h"

namespace page_check {
namespace {

using demo::Screen;

TEST(DemoPagesCheck, EveryShippedPageIsClean) {
  ASSERT_FALSE(demo::CompiledPages().empty());
  for (const demo::PageData& page : demo::CompiledPages()) {
    SCOPED_TRACE(std::string(page.name));
    const std::vector<std::string> problems = CheckPage(page.bytes, page.mode);
    EXPECT_TRUE(problems.empty()) << problems[0];
  }
}

std::string Key(char letter) {
  return std::string{0x13, letter};
}

// A visit in which every key is pressed on every page, typing in the fields on the way; each
// reply is checked alone, from the mode the terminal is in when it comes.
TEST(DemoPagesCheck, EveryReplyOfAVisitIsClean) {
  const std::string kKeys = "ABCDEFGH";
  const std::vector<std::string> kPaths = {
      "",
      Key('H'),
      Key('H') + "1" + Key('A'),
      Key('H') + "1" + Key('A') + Key('H'),
      Key('H') + "2" + Key('A') + "DU" + Key('H') + "L" + Key('A'),
      Key('H') + "2" + Key('A') + "MARTIN" + Key('H') + "PARIS" + Key('A'),
      Key('H') + "2" + Key('A') + "MARTIN" + Key('H') + "PARIS" + Key('A') + Key('H'),
      Key('H') + "2" + Key('A') +
          "LEF\x19\x42"
          "evre" +
          Key('H') + "MARSEILLE" + Key('A'),
      Key('H') + "3" + Key('A'),
      Key('H') + "3" + Key('A') + Key('H'),
      Key('H') + "3" + Key('A') + Key('H') + Key('H'),
  };
  for (const std::string& path : kPaths) {
    for (char key : kKeys) {
      demo::Session s;
      std::string typed = path + Key(key) + "7" + Key('G') + Key('E') + Key('I');
      demo::TerminalMode mode = s.terminalMode();
      std::vector<std::string> problems = CheckPage(s.Start(), mode);
      for (size_t i = 0; i < typed.size() && problems.empty(); ++i) {
        mode = s.terminalMode();
        const std::string reply = s.Feed(uint8_t(typed[i]));
        problems = CheckPage(reply, mode);
        if (!problems.empty()) problems[0] += " après " + std::to_string(i) + " octets";
      }
      EXPECT_TRUE(problems.empty()) << "path " << path << " key " << key << ": " << problems[0];
    }
  }
}

// Whatever a terminal sends (the service takes the bytes of any client of demo-service), every
// reply stays a clean page: keys, digits, letters, SS2, escapes and any byte thrown at it in any
// order, from a fixed seed.
TEST(DemoPagesCheck, AnyBytesFromTheTerminalGiveCleanReplies) {
  // What a terminal sends, in pieces: keys most often, then what is typed, then the rest.
  const std::vector<std::string> kPieces = {Key('A'),
                                            Key('B'),
                                            Key('C'),
                                            Key('D'),
                                            Key('E'),
                                            Key('F'),
                                            Key('G'),
                                            Key('H'),
                                            Key('H'),
                                            Key('A'),
                                            Key('I'),
                                            "\x1BOn",
                                            "\x1BOR",
                                            "\x1BOM",
                                            "1",
                                            "2",
                                            "3",
                                            "4",
                                            "9",
                                            "M",
                                            "A",
                                            "R",
                                            "P",
                                            "\x19\x42"
                                            "e",
                                            "\x19",
                                            "\x1B\x39",
                                            "\x1B[",
                                            "\x1F\x41"};
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  std::set<Screen> reached;
  for (int visit = 0; visit < 40; ++visit) {
    demo::Session s;
    demo::TerminalMode mode = s.terminalMode();
    std::vector<std::string> problems = CheckPage(s.Start(), mode);
    for (int i = 0; i < 150 && problems.empty() && !s.ended(); ++i) {
      const std::string piece =
          next() % 10 == 0 ? std::string(1, char(next() & 0xFF)) : kPieces[next() % kPieces.size()];
      for (size_t k = 0; k < piece.size() && problems.empty(); ++k) {
        mode = s.terminalMode();
        problems = CheckPage(s.Feed(uint8_t(piece[k])), mode);
      }
      reached.insert(s.screen());
    }
    EXPECT_TRUE(problems.empty()) << "visit " << visit << ": " << problems[0];
  }
  for (Screen screen : {Screen::kSommaire, Screen::kNews1, Screen::kDirectory, Screen::kModes,
                        Screen::kMixte, Screen::kGuide, Screen::kGoodbye}) {
    EXPECT_TRUE(reached.count(screen)) << "the bytes thrown never reached " << int(screen);
  }
}

// The cells the address capture reads, 0-based as it counts them: row r, column c of a screen W
// wide is cell r * W + c.
struct Capture {
  videotex::testing::TestTerminal& tt;
  int width;
  uint8_t At(int row, int column) { return tt.At(column + 1, row + 1).ch; }
  std::string Text(int row, int from, int to) {
    std::string s;
    for (int c = from; c <= to; ++c) s += char(At(row, c));
    return s;
  }
};

std::string Padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

// CP437 as the screen holds it (the directory's texts are UTF-8).
std::string Cp437(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = utf8[i];
    if (c == 0xC3 && i + 1 < utf8.size()) {
      const unsigned char d = utf8[++i];
      out += d == 0xA9 ? char(130) : d == 0xA8 ? char(138) : d == 0x89 ? char(144) : '?';
    } else {
      out += char(c);
    }
  }
  return out;
}

TEST(DemoPagesCheck, AnswerPagesHoldTheirEntriesWhereTheAddressCaptureReadsThem) {
  const demo::PageData* frame = demo::FindPage("answers");
  ASSERT_NE(frame, nullptr);
  const std::vector<const demo::Subscriber*> answers = demo::Search("MARTIN", "PARIS");
  ASSERT_EQ(demo::AnswerPageCount(answers.size()), 2) << "several pages, through Suite";
  for (uint8_t columns : {uint8_t(40), uint8_t(80)}) {
    for (int page = 0; page < 2; ++page) {
      SCOPED_TRACE("page " + std::to_string(page) + " on " + std::to_string(columns));
      videotex::testing::TestTerminal tt(state::kVideoTex, columns);
      tt.Feed(demo::AnswerPage(frame->bytes, answers, page));
      Capture cap{tt, columns};
      // The heading: the first row from row 1 whose column 4 holds a digit.
      int heading = 0;
      for (int row = 1; row * columns + 4 <= 250 && !heading; ++row) {
        if (cap.At(row, 4) >= '0' && cap.At(row, 4) <= '9') heading = row;
      }
      ASSERT_EQ(heading, 2);
      EXPECT_EQ(cap.Text(heading, 4, 11), "75 PARIS");
      int row = heading;
      for (int n = 1;; ++n) {
        const size_t index = size_t(page * demo::kEntriesPerPage + n - 1);
        int found = 0;
        for (int r = row + 1; r * columns + 2 <= 2000 && r < 25 && !found; ++r) {
          if (cap.At(r, 2) == '0' + n) found = r;
        }
        if (index >= answers.size() || n > demo::kEntriesPerPage) {
          EXPECT_EQ(found, 0) << "no entry " << n;
          break;
        }
        ASSERT_NE(found, 0) << "entry " << n;
        ASSERT_LT(found + 2, 22) << "entries above row 22";
        const demo::Subscriber& s = *answers[index];
        EXPECT_EQ(cap.Text(found, 4, 24), Padded(Cp437(s.name), 21));
        EXPECT_EQ(cap.Text(found, 25, 39), Padded(std::string(s.number), 15));
        EXPECT_EQ(cap.Text(found + 1, 4, 38), Padded(Cp437(s.street), 35));
        const std::string third = std::string(s.postcode) + " " + std::string(s.town) + " ";
        EXPECT_EQ(cap.Text(found + 2, 4, 3 + int(third.size())), third);
        EXPECT_EQ(cap.At(found + 2, 4 + int(third.size())), 196) << "ended by a rule";
        row = found;
      }
    }
  }
}

}  // namespace
}  // namespace page_check
