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
  std::ifstream in(drive.path() + "/LPT1.PRN", std::ios::binary);
  const std::string printed((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(printed.size(), 2u * 25 * 42);
  const std::string partial = printed.substr(42, 40);
  const std::string whole = printed.substr(25 * 42 + 42, 40);
  EXPECT_EQ(whole, "ABCDEFGHIJ" + std::string(30, ' '));
  EXPECT_LT(partial.find_last_not_of(' '), 9u) << "printed while the page was being drawn";
  EXPECT_EQ(partial.substr(0, 1), "A");
}

}  // namespace
}  // namespace pageprint
