// IMPRIME run inside a test machine, for what the host contract cannot arrange: a file that goes
// away between the search and the reading, and the interrupt vectors given back on every way out.
#include "pageprint/imprime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/bios/vectors.h"
#include "ui/ui_test_support.h"

namespace pageprint {
namespace {

pc::Settings WithPrinter(const std::string& drive) {
  pc::Settings s = ui::testing::WithDrive(drive);
  s.lpt[0] = "file:" + drive + "/LPT1.PRN";
  return s;
}

class ImprimeRun : public ui::testing::DriveHolder, public ui::testing::ToolkitTest {
 protected:
  ImprimeRun() : ToolkitTest(WithPrinter(drive.path())) {}
  void File(const std::string& name, const std::string& bytes) {
    std::ofstream(drive.path() + "/" + name, std::ios::binary) << bytes;
  }
  // The rows of the screen that hold something, as UTF-8.
  std::string ScreenLines() {
    std::string lines;
    for (int row = 1; row <= 25; ++row) {
      std::string text = ui::testing::RowText(tk, row);
      text.erase(text.find_last_not_of(' ') + 1);
      if (!text.empty()) lines += text + "\n";
    }
    return lines;
  }
};

TEST_F(ImprimeRun, AFileThatCannotBeReadIsReported) {
  File("PAGE.VTX", "\x0CPAGE\x1A");
  machine.dos().SetCommandTail(" PAGE /C /A");
  At(100, [this] { unlink((drive.path() + "/PAGE.VTX").c_str()); });
  Type("O", 200);
  Imprime imprime(machine);
  EXPECT_EQ(imprime.Run(), kFileError);
  // The question's line is cleared after "Oui"; the file's line takes its place.
  EXPECT_EQ(ScreenLines(), "Erreur d'acc\xC3\xA8s sur le fichier PAGE.VTX\n");
}

TEST_F(ImprimeRun, VectorsGivenBackOnEveryWayOut) {
  File("PAGE.VTX", "\x0CPAGE\x1A");
  struct Case {
    const char* tail;
    uint8_t result;
  };
  const Case cases[] = {
      {"", kUsage},
      {" PAGE /A", kDone},
      {" ABSENT /A", kNotFound},
      {" PA+GE", kIllegalName},
      {" PAGE /V /A", kDone},
  };
  const pc::FarPtr breakVector = machine.GetVector(pc::ivt::kCtrlBreak);
  const pc::FarPtr printVector = machine.GetVector(pc::ivt::kPrintScreen);
  for (const Case& k : cases) {
    machine.dos().SetCommandTail(k.tail);
    {
      Imprime imprime(machine);
      EXPECT_EQ(imprime.Run(), k.result) << k.tail;
    }
    EXPECT_EQ(machine.GetVector(pc::ivt::kCtrlBreak), breakVector) << k.tail;
    EXPECT_EQ(machine.GetVector(pc::ivt::kPrintScreen), printVector) << k.tail;
  }
}

TEST_F(ImprimeRun, PrintScreenPrintsThePageBeingDecoded) {
  // A slow page: Shift-PrtSc while it is drawn prints what is on the screen, then the whole
  // page is printed when it is complete.
  File("PAGE.VTX",
       "\x0C"
       "ABCDEFGHIJ\x1A");
  machine.dos().SetCommandTail(" PAGE /A /T=9 /E=0 /S");
  Keys({"Shift-PrtSc"}, 200);
  Imprime imprime(machine);
  EXPECT_EQ(imprime.Run(), kDone);
  machine.Delay(100);  // the printer's file follows the printing within that time
  std::ifstream in(drive.path() + "/LPT1.PRN", std::ios::binary);
  const std::string printed((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(printed.size(), 2u * 25 * 42);
  const std::string partial = printed.substr(42, 40);
  const std::string whole = printed.substr(25 * 42 + 42, 40);
  EXPECT_EQ(whole, "ABCDEFGHIJ" + std::string(30, ' '));
  EXPECT_LT(partial.find_last_not_of(' '), 9u) << "printed while the page was being drawn";
  EXPECT_EQ(partial.substr(0, 1), "A");
}

// The tempo and pause keys, measured in machine time: 100 bytes at tempo 9 take 9 s.
TEST_F(ImprimeRun, TempoAndPauseKeys) {
  File("PAGE.VTX", "\x0C" + std::string(99, 'x'));
  struct Case {
    const char* what;
    const char* tail;
    std::vector<std::string> keys;  // one every 100 ms from 100 ms; "" types nothing
    uint32_t atLeastMs, atMostMs;
  };
  const Case cases[] = {
      {"tempo 9", " PAGE /V /A /T=9", {}, 9000, 9500},
      {"'+' nine times: no delay left",
       " PAGE /V /A /T=9",
       {"+", "+", "+", "+", "+", "+", "+", "+", "+"},
       0,
       1500},
      {"'-' slows down", " PAGE /V /A /T=1", {"-", "-", "-", "-"}, 3000, 5100},
      // Paused from 100 ms to 3 s: the second of decoding ends after 3.9 s.
      {"another key pauses until the next",
       " PAGE /V /A /T=1",
       {"x", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
        "",  "", "", "", "", "", "", "", "", "", "", "", "", "", "Shift-F1"},
       3800,
       4100},
  };
  for (const Case& k : cases) {
    pc::Machine m(ui::testing::WithDrive(drive.path()));
    m.dos().SetCommandTail(k.tail);
    uint32_t t = 100;
    for (const std::string& name : k.keys) {
      if (name.empty()) {
        t += 100;
        continue;
      }
      std::vector<pc::host::KeyEvent> strokes;
      ASSERT_TRUE(pc::host::KeyStrokesForName(name, &strokes));
      m.scheduler().After(pc::Nanos{t} * pc::kNsPerMs, [&m, strokes] {
        for (const pc::host::KeyEvent& e : strokes) m.keyboard().HostKey(e);
      });
      t += 100;
    }
    const pc::Nanos start = m.Now();
    Imprime imprime(m);
    EXPECT_EQ(imprime.Run(), kDone) << k.what;
    const uint32_t ms = uint32_t((m.Now() - start) / pc::kNsPerMs);
    EXPECT_GE(ms, k.atLeastMs) << k.what;
    EXPECT_LE(ms, k.atMostMs) << k.what;
  }
}

}  // namespace
}  // namespace pageprint
