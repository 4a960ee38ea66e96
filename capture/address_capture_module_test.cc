// The address capture as the module takes it from the terminal's screen: the file written once
// or continuously at every written page, the notices the user reads, and the pages it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "capture/capture_test_rig.h"
#include "ui/ui_test_support.h"
#include "videotex/videotex_decoder.h"

namespace capture {
namespace {

class AddressCaptureTest : public testing::CaptureRig {
 protected:
  AddressCaptureTest() {
    module.settings.names = {"C:\\SCREEN.ASC",  "C:\\SCREEN.VTX",  "C:\\ADRESS.ADR",
                             "C:\\CONTINU.ASC", "C:\\CONTINU.VTX", "C:\\CONTINU.ADR"};
  }
  // Text straight into the cells, at a 0-based column and row as the capture counts them.
  void Put(int column, int row, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      videotex::WriteCellAt(terminal, column + int(i) + 1, row + 1, uint8_t(text[i]), 0x07);
    }
  }
  static std::string Pad(const std::string& text, size_t width) {
    return text + std::string(width - text.size(), ' ');
  }
  // One entry under a heading, as the directory draws it: each field filled with blanks (the
  // cells of a cleared page hold 255, which a field keeps as it was read).
  void AnswerPage(const std::string& name) {
    Put(4, 2, Pad("13 MARSEILLE", 35));
    Put(2, 4, "1");
    Put(4, 4, Pad(name, 21));
    Put(25, 4, Pad("04 91 54 27 88", 15));
    Put(4, 5, Pad("2 rue du Panier", 35));
    Put(4, 6, "13002 MARSEILLE\xC4\xC4");
  }
  std::string Record(const std::string& name) const {
    return Pad(name, 21) + "," + Pad("2 rue du Panier", 35) + ",13002 MARSEILLE," +
           Pad("13 MARSEILLE", 35) + "," + Pad("04 91 54 27 88", 15) + "\r\n";
  }
  bool Exists(const std::string& name) {
    return std::filesystem::exists(drive.path() + "/" + name);
  }
  // The text of the notice box (row 11, 1-based) 100 ms after `action` began, while a notice
  // waits; without one, the row as the action left it.
  template <typename F>
  std::string NoticeOf(F action) {
    auto seen = std::make_shared<std::optional<std::string>>();
    machine.scheduler().After(100 * pc::kNsPerMs,
                              [this, seen] { *seen = ui::testing::RowText(toolkit, 11, 1, 40); });
    action();
    if (!seen->has_value()) machine.Delay(200);
    const std::string row = seen->value_or("?");
    const size_t first = row.find_first_not_of(" \xE2\x95\x91\xE2\x94\x82");
    const size_t last = row.find_last_not_of(" \xE2\x95\x91\xE2\x94\x82");
    return first == std::string::npos ? std::string() : row.substr(first, last - first + 1);
  }
};

TEST_F(AddressCaptureTest, OnceOnCommandTheRecordsAreAppendedAndReported) {
  module.settings.addressFormat = 2;
  AnswerPage("LEFEVRE Chantal");
  EXPECT_EQ(NoticeOf([&] { module.CaptureAddresses(false); }), "Données bien mémorisées.");
  AnswerPage("PIERRE Luc");
  module.CaptureAddresses(false);
  EXPECT_EQ(HostBytes("ADRESS.ADR"), Record("LEFEVRE Chantal") + Record("PIERRE Luc") + "\x1A");
  EXPECT_FALSE(Exists("CONTINU.ADR"));
}

TEST_F(AddressCaptureTest, PagesThatAreNotAnswersWriteNothing) {
  Put(0, 3, "BIENVENUE SUR LE 3615");
  EXPECT_EQ(NoticeOf([&] { module.CaptureAddresses(false); }), "Impropre à capture adrs");
  EXPECT_EQ(NoticeOf([&] { module.CaptureAddresses(true); }), "Impropre à capture adrs");
  AnswerPage("LEFEVRE Chantal");
  state.ModePanelShown = true;
  EXPECT_EQ(NoticeOf([&] { module.CaptureAddresses(false); }), "La page est VIDE !");
  EXPECT_EQ(NoticeOf([&] { module.CaptureAddresses(true); }), "") << "nothing shown";
  EXPECT_FALSE(Exists("ADRESS.ADR"));
  EXPECT_FALSE(Exists("CONTINU.ADR"));
}

TEST_F(AddressCaptureTest, TheContinuousCaptureTakesEachWrittenPageAndALastOneWhenStopped) {
  module.settings.addressFormat = 2;
  state.ContinuousAddresses = true;
  videotex::WriteCellAt(terminal, 27, 1, 'S', 0x70);
  AnswerPage("LEFEVRE Chantal");
  terminal.pageFinished = false;           // the page came from the line
  videotex::DispatchByte(terminal, 0x0C);  // the next page begins
  EXPECT_EQ(HostBytes("CONTINU.ADR"), Record("LEFEVRE Chantal") + "\x1A");
  AnswerPage("LEFEVRE Chantal");  // drawn by the program, not received: not a written page
  videotex::DispatchByte(terminal, 0x0C);
  EXPECT_EQ(HostBytes("CONTINU.ADR"), Record("LEFEVRE Chantal") + "\x1A");
  AnswerPage("PIERRE Luc");
  EXPECT_EQ(NoticeOf([&] { module.StopContinuous(3); }), "Capture Adrs désactivée");
  EXPECT_FALSE(state.ContinuousAddresses);
  EXPECT_EQ(videotex::ReadCell(terminal, 27, 1), 0x0720) << "its mark cleared";
  EXPECT_EQ(HostBytes("CONTINU.ADR"), Record("LEFEVRE Chantal") + Record("PIERRE Luc") + "\x1A");
  EXPECT_FALSE(Exists("ADRESS.ADR"));
}

}  // namespace
}  // namespace capture
