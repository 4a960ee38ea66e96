// QUILMAR printing its page as a user does it: Shift-PrtSc with the page of the line on the
// screen, the printer and the speaker seen through the host contract (PC_LPT1, PC_SPEAKER_LOG),
// the screen through the raw dumps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using suite_test::ReadFile;
using suite_test::WriteFile;

// A Videotex page: cleared, "BONJOUR" at the start of row 1 and "FIN" at column 5 of row 3.
const std::string kPage = std::string("\x0C") + "\x1F\x41\x41" + "BONJOUR" + "\x1F\x43\x45" + "FIN";

// What the printer receives for it: 40 cells a row, cleared cells as they are (FFh), every other
// row an empty line; the status row is not among them.
std::string PrintedPage() {
  const std::string blank(40, '\xFF');
  std::string text = "BONJOUR" + blank.substr(7) + "\r\n\r\n" + blank.substr(0, 4) + "FIN" +
                     blank.substr(7) + "\r\n";
  for (int i = 0; i < 21; ++i) text += "\r\n";
  return text;
}

struct Tone {
  long startMs, hertz, lengthMs;
};

std::vector<Tone> Tones(const std::string& log) {
  std::vector<Tone> tones;
  std::istringstream lines(log);
  Tone t{};
  while (lines >> t.startMs >> t.hertz >> t.lengthMs) tones.push_back(t);
  return tones;
}

// The video memory of each record of a raw dump file.
std::vector<std::string> RawScreens(const std::string& dumps) {
  std::vector<std::string> screens;
  size_t at = 0;
  while (at < dumps.size()) {
    const size_t eol = dumps.find('\n', at);
    if (eol == std::string::npos) break;
    std::istringstream header(dumps.substr(at, eol - at));
    std::string word;
    size_t columns = 0, rows = 0;
    header >> word >> columns >> rows;
    const size_t size = columns * rows * 2;
    screens.push_back(dumps.substr(eol + 1, size));
    at = eol + 1 + size;
  }
  return screens;
}

class PrintScreenE2e : public ::testing::Test {
 protected:
  suite_test::ProgramResult Launch(const std::string& printer, const std::string& keys,
                                   const std::string& page = kPage) {
    WriteFile(dir_ / "PAGE.VTX", page);
    WriteFile(dir_ / "keys", keys);
    suite_test::ProgramRun run;
    run.program = suite_test::DistPath("QUILPRT.EXE");
    run.args = {"/C-"};
    run.workingDirectory = dir_.path();
    run.env = {{"PC_CLOCK", "virtual"},      {"PC_TIMEOUT", "60"},
               {"PC_COM1", "file:PAGE.VTX"}, {"PC_LPT1", printer},
               {"PC_KEYS", dir_ / "keys"},   {"PC_SCREEN_RAW", dir_ / "screen.raw"},
               {"PC_SPEAKER_LOG", log_}};
    return suite_test::Run(run);
  }

  suite_test::TempDir dir_{"print_screen_e2e"};
  std::string log_ = dir_ / "speaker.log";
};

// One print for each printer: what it received, the beep it gave, and the screen before and
// after the print the same, status row included.
TEST_F(PrintScreenE2e, ShiftPrtScPrintsThePageOrBeeps) {
  struct Case {
    std::string printer;
    std::string printed;     // the bytes in the printer's file, when it has one
    std::vector<long> beep;  // hertz and milliseconds; empty when silent
  };
  const std::string file = dir_ / "lpt1.prn";
  const std::string piped = dir_ / "piped.prn";
  const Case cases[] = {
      {"file:" + file, PrintedPage(), {}},
      {"pipe:tee " + piped, PrintedPage(), {}},
      {"none", "", {300, 200}},
      {"busy", "", {300, 200}},
      {"paperout", "", {500, 500}},
      {"ioerror", "", {500, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    std::remove(file.c_str());
    std::remove(piped.c_str());
    WriteFile(log_, "");
    // The first dump once the timer has drawn the status row over the page's clearing.
    const suite_test::ProgramResult result = Launch(
        c.printer, "until \"FIN\"\nwait 1500\ndump\nkey Shift-PrtSc\nwait 1000\ndump\nkey Alt-X\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string printed = c.printer.rfind("pipe:", 0) == 0 ? piped : file;
    EXPECT_EQ(ReadFile(printed), c.printed);
    const std::vector<Tone> tones = Tones(ReadFile(log_));
    if (c.beep.empty()) {
      EXPECT_TRUE(tones.empty()) << ReadFile(log_);
    } else {
      ASSERT_EQ(tones.size(), 1u) << ReadFile(log_);
      EXPECT_EQ(tones[0].hertz, c.beep[0]);
      EXPECT_EQ(tones[0].lengthMs, c.beep[1]);
    }
    const std::vector<std::string> screens = RawScreens(ReadFile(dir_ / "screen.raw"));
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(screens[1], screens[0]) << "the screen after the print";
  }
}

// The stream asks for the print itself, with no key: the end of automatic printing (ESC : DEL)
// prints the page at once, and a form feed prints it while automatic printing is on (the page
// as it was before the form feed cleared it).
TEST_F(PrintScreenE2e, TheStreamAsksForThePrint) {
  struct Case {
    const char* name;
    std::string stream;
  };
  const Case cases[] = {
      {"automatic printing ends", kPage + "\x1B:\x7F\x7F"},
      {"form feed while printing automatically", kPage + "\x1B:|A\x0C"},
  };
  const std::string file = dir_ / "lpt1.prn";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(file.c_str());
    const suite_test::ProgramResult result =
        Launch("file:" + file, "until \"BONJOUR\"\nwait 2000\nkey Alt-X\n", c.stream);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(file), PrintedPage());
  }
}

// A print pipe whose program has ended reads as an I/O error: once it is gone, a print gives the
// short beep (the printer is off line) and nothing else.
TEST_F(PrintScreenE2e, AClosedPrintPipeBeeps) {
  WriteFile(log_, "");
  const suite_test::ProgramResult result =
      Launch("pipe:true",
             "until \"FIN\"\nkey Shift-PrtSc\nwait 1000\nkey Shift-PrtSc\nwait 1000\n"
             "key Alt-X\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<Tone> tones = Tones(ReadFile(log_));
  // The first print may find the program still there and give it the page, or find it gone.
  ASSERT_FALSE(tones.empty());
  EXPECT_LE(tones.size(), 2u) << ReadFile(log_);
  EXPECT_EQ(tones.back().hertz, 300);
  EXPECT_EQ(tones.back().lengthMs, 200);
}

}  // namespace
