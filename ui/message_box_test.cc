#include "ui/message_box.h"

#include <gtest/gtest.h>

#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/ui_test_support.h"

namespace ui {
namespace {

using testing::AttrAt;
using testing::FillScreen;
using testing::RowText;
using testing::ScreenCells;

class MessageBoxTest : public testing::ToolkitTest {
 protected:
  // The rows of the screen as they were `afterMs` into the box.
  void SnapshotAt(uint32_t afterMs, int firstRow, int lastRow, int firstColumn, int lastColumn) {
    At(afterMs, [=, this] {
      shot_.clear();
      for (int row = firstRow; row <= lastRow; ++row) {
        shot_.push_back(RowText(tk, row, firstColumn, lastColumn));
      }
      shotAttr_ = AttrAt(tk, firstColumn, firstRow);
    });
  }
  std::vector<std::string> shot_;
  uint8_t shotAttr_ = 0;
};

TEST_F(MessageBoxTest, AnErrorStaysTheDelayThenPutsTheScreenBack) {
  Use40Columns();
  FillScreen(tk);
  const std::vector<uint16_t> before = ScreenCells(tk);
  pc::bios::SetCursorPosition(machine, 4, 7);
  flags.MessageDelay = 2;
  SnapshotAt(1000, 20, 22, 12, 40);
  const pc::Nanos start = machine.Now();
  ShowError(tk, "Fichier absent");
  EXPECT_EQ(machine.Now() - start, 3000 * pc::kNsPerMs);
  ASSERT_EQ(shot_.size(), 3u);
  EXPECT_EQ(shot_[0], "╔═══════════════════════════╗");
  EXPECT_EQ(shot_[1], "║      Fichier absent       ║");
  EXPECT_EQ(shot_[2], "╚═══════════════════════════╝");
  EXPECT_EQ(shotAttr_, 0x4F);  // white on red
  EXPECT_EQ(ScreenCells(tk), before);
  const pc::bios::CursorInfo cursor = pc::bios::GetCursor(machine);
  EXPECT_EQ(cursor.row, 4);
  EXPECT_EQ(cursor.column, 7);
}

TEST_F(MessageBoxTest, TheEditorsQuestionBoxWaitsForItsAnswers) {
  struct Case {
    std::vector<std::string> keys;
    uint8_t answer;
  };
  const Case cases[] = {
      {{"o"}, 'O'},
      {{"x", "Enter", "F1", "n"}, 'N'},
      {{"Space", "Esc"}, kKeyEsc},
  };
  for (const Case& c : cases) {
    Use40Columns();
    FillScreen(tk);
    const std::vector<uint16_t> before = ScreenCells(tk);
    SnapshotAt(50, 20, 22, 7, 35);
    Keys(c.keys, 100);
    EXPECT_EQ(AskAnswer(tk, "SAUVEGARDER LES MODIFS ?", ColourPair{0, 2}), c.answer);
    ASSERT_EQ(shot_.size(), 3u);
    EXPECT_EQ(shot_[1], "║ SAUVEGARDER LES MODIFS ?  ║");
    EXPECT_EQ(shotAttr_, 0x20);  // black on green
    EXPECT_EQ(ScreenCells(tk), before);
  }
  At(100, [this] { flags.QuitRequested = true; });
  EXPECT_EQ(AskAnswer(tk, "SAUVEGARDER LES MODIFS ?", ColourPair{0, 2}), 0);
  flags.QuitRequested = false;
}

TEST_F(MessageBoxTest, AKeyClosesATimedBoxSooner) {
  Use40Columns();
  flags.MessageDelay = 4;
  Keys({"Esc"}, 500);
  const pc::Nanos start = machine.Now();
  ShowNotice(tk, "Bonjour");
  EXPECT_LT(machine.Now() - start, 1000 * pc::kNsPerMs);
  EXPECT_FALSE(flags.EscapePressed);  // the key only closed the box
  bool got = true;
  PollKey(tk, &got);
  EXPECT_FALSE(got);
}

TEST_F(MessageBoxTest, WithoutDelayTheBoxWaitsForAKey) {
  Use40Columns();
  flags.MessageDelay = 0;
  SnapshotAt(5000, 10, 12, 8, 36);
  Keys({"Esc"}, 20000);
  const pc::Nanos start = machine.Now();
  ShowNotice(tk, "Sauvegarde faite");
  EXPECT_GE(machine.Now() - start, 20000 * pc::kNsPerMs);
  ASSERT_EQ(shot_.size(), 3u);
  EXPECT_EQ(shot_[0], "╔═══════════════════════════╗");
  EXPECT_EQ(shot_[1], "║     Sauvegarde faite      ║");
  EXPECT_EQ(shot_[2], "╚═════Pressez une touche════╝");  // no mouse: in the bottom border
  EXPECT_EQ(shotAttr_, 0x2F);  // white on green: a background counts modulo 8
  EXPECT_FALSE(flags.EscapePressed);
}

TEST_F(MessageBoxTest, WithAMouseTheBoxAsksForAKeyOrAClick) {
  ASSERT_TRUE(MouseInit(tk));  // 80 columns, boxes shifted by 40
  flags.MessageDelay = 0;
  SnapshotAt(5000, 20, 22, 52, 80);
  ClickAt(8000, 60, 21);
  const pc::Nanos start = machine.Now();
  ShowError(tk, "Erreur");
  EXPECT_GE(machine.Now() - start, 8000 * pc::kNsPerMs);
  ASSERT_EQ(shot_.size(), 3u);
  EXPECT_EQ(shot_[0], "╔═════Pressez une touche════╗");
  EXPECT_EQ(shot_[1], "║          Erreur           ║");
  EXPECT_EQ(shot_[2], "╚════ou cliquez la souris═══╝");
}

TEST_F(MessageBoxTest, ABoxTextIsCutTo25Characters) {
  Use40Columns();
  flags.MessageDelay = 1;
  SnapshotAt(100, 21, 21, 12, 40);
  ShowError(tk, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  ASSERT_EQ(shot_.size(), 1u);
  EXPECT_EQ(shot_[0], "║ ABCDEFGHIJKLMNOPQRSTUVWXY ║");
}

TEST_F(MessageBoxTest, AskKeyReturnsTheFirstKeyThatIsNotASpace) {
  Use40Columns();
  FillScreen(tk);
  const std::vector<uint16_t> before = ScreenCells(tk);
  SnapshotAt(50, 23, 25, 2, 30);
  Type(" o", 100);
  EXPECT_EQ(AskKey(tk, "Continuer ? (o/N)"), 'O');
  ASSERT_EQ(shot_.size(), 3u);
  EXPECT_EQ(shot_[1], "║     Continuer ? (o/N)     ║");
  EXPECT_EQ(shotAttr_ & 0xF0, 0x10);  // on the Menus background (blue)
  EXPECT_EQ(ScreenCells(tk), before);
}

TEST_F(MessageBoxTest, AYesNoClickCountsOnlyOnTheO) {
  ASSERT_TRUE(MouseInit(tk));
  const char* prompt = "Ecraser l'ancien ?  (O/N)";
  ASSERT_EQ(YesColumn(prompt), 25);
  ClickAt(100, 40 + 25, 24);
  EXPECT_TRUE(AskYesNo(tk, prompt));
  machine.Delay(500);  // the first click's release
  ClickAt(100, 40 + 20, 24);
  EXPECT_FALSE(AskYesNo(tk, prompt));
  machine.Delay(500);
  Type("n", 100);
  EXPECT_FALSE(AskYesNo(tk, prompt));
  Type("o", 100);
  EXPECT_TRUE(AskYesNo(tk, prompt));
  EXPECT_EQ(YesColumn("Pas de question"), 0);
}

TEST(ErrorTexts, TableOfDosAndRuntimeErrors) {
  for (uint16_t code : {2, 3, 4, 5, 6, 12, 15, 16, 17, 18, 19, 100, 101, 102, 103, 104, 105, 106}) {
    EXPECT_EQ(FileErrorText(code).size(), 25u) << code;
  }
  EXPECT_EQ(FileErrorText(2), "Fich. non trouv\x82 | absent");
  EXPECT_EQ(FileErrorText(18),
            "M\x82moire centrale satur\x82"
            "e.");
  EXPECT_EQ(FileErrorText(7), "Erreur d'acc\x8As au floppy.");
  EXPECT_EQ(FileErrorText(999), FileErrorText(19));
  EXPECT_EQ(ExecErrorText(8), "  M\x82moire insuffisante.  ");
  EXPECT_EQ(ExecErrorText(4), "");
}

TEST_F(MessageBoxTest, FileErrorsShowTheirText) {
  Use40Columns();
  flags.MessageDelay = 1;
  SnapshotAt(100, 21, 21, 13, 39);
  ShowFileError(tk, 5);
  ASSERT_EQ(shot_.size(), 1u);
  EXPECT_EQ(shot_[0], "  Accès au fichier refusé. ");
}

}  // namespace
}  // namespace ui
