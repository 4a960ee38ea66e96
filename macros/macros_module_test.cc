// The macros as the user meets them: what a macro types in each mode and when, loading and
// saving MAC files with their questions, the save at exit, and the editor window.
#include "macros/macros_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/host/cp437.h"
#include "platform/host/key_script.h"
#include "tests/support/temp_dir.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/ui_test_support.h"

namespace macros {
namespace {

using state::kMixte;
using state::kTeleInfo40;
using state::kTeleInfo80;
using state::kVideoTex;

MacroStep Char(char c) {
  return MacroStep{.ch = uint8_t(c)};
}
MacroStep Ext(uint8_t code) {
  return MacroStep{.ext = code};
}
const MacroStep kPause{.pause = true};

TEST(MacroSteps, EachEscapeInEachMode) {
  struct Case {
    const char* text;
    uint8_t mode;
    std::vector<MacroStep> steps;
  };
  const Case cases[] = {
      {"3615", kVideoTex, {Char('3'), Char('6'), Char('1'), Char('5')}},
      {"%%%^", kVideoTex, {Char('%'), Char('^')}},
      {"%E%C%R%S", kMixte, {Char(13), Char(8), Char(27), Char(9)}},
      {"%A%G%M%P", kVideoTex, {Ext(183), Ext(159), Ext(160), Ext(161)}},
      {"%X%N%F", kTeleInfo80, {Ext(163), Ext(164), Ext(165)}},
      {"%G^%E", kVideoTex, {Ext(159), kPause, Char(13)}},
      {"^^", kVideoTex, {kPause, kPause}},
      {"%5", kVideoTex, {}},
      {"%5", kMixte, {}},
      {"%5", kTeleInfo40, {Ext(198)}},
      {"%1%9%0", kTeleInfo80, {Ext(194), Ext(202), Ext(203)}},
      {"%1%9%0", kVideoTex, {}},
      {"%Z%e", kVideoTex, {}},  // unknown escapes, lower case included, send nothing
      {"AB%", kVideoTex, {Char('A'), Char('B')}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(MacroSteps(k.text, k.mode), k.steps) << k.text << " in mode " << int(k.mode);
  }
}

// The keystrokes a macro gives the keyboard, with the machine time of each.
struct TypedKey {
  uint8_t ch, ext;
  bool shiftHeld;
  pc::Nanos at;
  friend bool operator==(const TypedKey&, const TypedKey&) = default;
};
struct KeyRecorder : MacrosPeers {
  explicit KeyRecorder(pc::Machine& m) : machine(m) {}
  void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) override {
    keys.push_back({ch, ext, shiftHeld, machine.Now()});
  }
  pc::Machine& machine;
  std::vector<TypedKey> keys;
};

struct DriveHolder {
  suite_test::TempDir drive{"macros"};
};

class MacrosTest : public DriveHolder, public ::testing::Test, public ui::testing::ScriptedInput {
 protected:
  explicit MacrosTest(std::optional<unsigned long long> freeBytes = {})
      : ScriptedInput(machine),
        machine(Settings(drive.path(), freeBytes)),
        toolkit(machine, state),
        macros(machine, state, toolkit),
        recorder(machine) {
    ui::InitToolkit(toolkit);
    macros.SetPeers(recorder);
    machine.scheduler().At(3600 * pc::kNsPerSecond, [this] {
      ADD_FAILURE() << "a dialog was still waiting after an hour of machine time";
      state.QuitRequested = true;
    });
  }
  static pc::Settings Settings(const std::string& path, std::optional<unsigned long long> free) {
    pc::Settings settings = pc::Settings::ForTest();
    settings.drives[2] = path;
    settings.driveFreeBytes[2] = free;
    return settings;
  }
  std::string HostPath(const std::string& name) { return drive.path() + "/" + name; }
  void PutHostFile(const std::string& name, const std::string& bytes) {
    std::ofstream(HostPath(name), std::ios::binary) << bytes;
  }
  std::string HostBytes(const std::string& name) {
    std::ifstream in(HostPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool HostExists(const std::string& name) { return std::filesystem::exists(HostPath(name)); }

  std::string RowText(int row, int first = 1, int last = 40) {
    std::string cp437;
    for (int column = first; column <= last; ++column) {
      cp437.push_back(char(ui::CellAt(toolkit, column, row) & 0xFF));
    }
    return pc::Cp437StringToUtf8(cp437);
  }
  std::string ScreenText() {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += RowText(row) + "\n";
    return text;
  }

  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit toolkit;
  MacrosModule macros;
  KeyRecorder recorder;
};

const std::string kFile =
    ">>> Fichier de macros-commandes pour QUILMAR <<<\r\n\r\n"
    "CTRLS1=%G^%E\r\n"
    "CTRLS2=%C\r\n"
    "CTRLS0=3615\r\n\x1A";

TEST_F(MacrosTest, AMacroTypesWithoutShiftAndPausesOnTheClock) {
  PutHostFile("M.MAC", kFile);
  macros.LoadMacros("C:\\M");
  ASSERT_EQ(macros.MacroFileName(), "C:\\M.MAC");
  const pc::Nanos start = machine.Now();
  macros.SendMacro(1);
  macros.SendMacro(2);
  const pc::Nanos second = pc::Nanos{kPauseMs} * pc::kNsPerMs;
  const std::vector<TypedKey> expected = {
      {0, ui::kKeyF1, false, start},
      {13, 0, false, start + second},
      {8, 0, false, start + second},
  };
  EXPECT_EQ(recorder.keys, expected);
  recorder.keys.clear();
  macros.SendMacro(10);
  EXPECT_EQ(recorder.keys.size(), 4u) << "macro 10 is the file's CTRLS0";
}

// A configuration naming no macro file (the mask, or no line at all) or one that does not open
// brings up the "Macros cmdes: " box proposing that name (the last one when none): Esc keeps the
// macros, their file and their change; a readable file chosen there is loaded and the change
// cleared.
TEST_F(MacrosTest, AConfigurationsMaskOrUnreadableNameAsksWithTheBox) {
  struct Case {
    const char* name;
    const char* box;
  };
  const Case cases[] = {
      {"*.MAC", "Macros cmdes:  *.MAC"},
      {"C:\\*.MAC", "Macros cmdes:  C:\\*.MAC"},
      {"C:\\NONE", "Macros cmdes:  C:\\NONE.MAC"},
      {"", "Macros cmdes:  C:\\M.MAC"},
  };
  PutHostFile("N.MAC", ">>> Fichier de macros-commandes pour QUILMAR <<<\r\n\r\nCTRLS1=3617\r\n");
  for (const Case& k : cases) {
    PutHostFile("M.MAC", kFile);
    macros.LoadMacros("C:\\M.MAC");
    Keys({"Enter", "X", "Esc", "Esc"});
    macros.EditMacros();
    ASSERT_TRUE(macros.MacrosModified()) << k.name;
    const formats::mac::MacroTexts edited = macros.Macros();

    std::string box;
    At(300, [&] { box = ScreenText(); });
    Keys({"Esc"}, 500);
    macros.LoadMacros(k.name);
    EXPECT_NE(box.find(k.box), std::string::npos) << k.name << "\n" << box;
    EXPECT_EQ(macros.Macros(), edited) << k.name;
    EXPECT_EQ(macros.MacroFileName(), "C:\\M.MAC") << k.name;
    EXPECT_TRUE(macros.MacrosModified()) << k.name;

    Keys({"C", ":", "\\", "N", "Enter"}, 300);
    macros.LoadMacros(k.name);
    EXPECT_EQ(macros.Macros()[0], "3617") << k.name;
    EXPECT_EQ(macros.Macros()[9], "") << k.name;
    EXPECT_EQ(macros.MacroFileName(), "C:\\N.MAC") << k.name;
    EXPECT_FALSE(macros.MacrosModified()) << k.name;
  }
}

// A name taken in the box that does not open either is the access error; the macros stay.
TEST_F(MacrosTest, ANameInTheBoxThatDoesNotOpenIsAnAccessError) {
  PutHostFile("M.MAC", kFile);
  macros.LoadMacros("C:\\M.MAC");
  const formats::mac::MacroTexts loaded = macros.Macros();
  EXPECT_EQ(loaded[0], "%G^%E");
  std::string error;
  Keys({"Enter"}, 300);
  At(800, [&] { error = ScreenText(); });
  Keys({"Esc"}, 1000);
  macros.LoadMacros("C:\\NONE");
  EXPECT_NE(error.find("Erreur d'accès au(x) .MAC"), std::string::npos) << error;
  EXPECT_EQ(macros.Macros(), loaded);
  EXPECT_EQ(macros.MacroFileName(), "C:\\M.MAC");
  EXPECT_FALSE(macros.MacrosModified());
}

TEST_F(MacrosTest, TheSaveAtExitWithAFileChosen) {
  PutHostFile("M.MAC", kFile);
  macros.LoadMacros("C:\\M.MAC");
  struct Case {
    const char* answer;
    bool written;
  };
  const Case cases[] = {{"N", false}, {"O", true}};
  for (const Case& k : cases) {
    PutHostFile("M.MAC", kFile);
    std::string question;
    At(300, [&] { question = ScreenText(); });
    Keys({k.answer}, 500);
    macros.SaveMacros();
    EXPECT_NE(question.find("Écraser ancien .MAC?(O/N)"), std::string::npos) << question;
    const std::string written =
        ">>> Fichier de macros-commandes pour QUILMAR <<<\r\n\r\n"
        "CTRLS1=%G^%E\r\nCTRLS2=%C\r\nCTRLS3=\r\nCTRLS4=\r\nCTRLS5=\r\nCTRLS6=\r\n"
        "CTRLS7=\r\nCTRLS8=\r\nCTRLS9=\r\nCTRLS0=3615\r\n\x1A";
    EXPECT_EQ(HostBytes("M.MAC"), k.written ? written : kFile) << k.answer;
  }
}

TEST_F(MacrosTest, TheSaveAtExitWithoutAFileAsksForTheName) {
  PutHostFile("M.MAC", kFile);
  macros.LoadMacros("C:\\M.MAC");
  macros.SetMacroFileName(kMacroMask);
  // Esc gives the macros up: nothing is written to the mask or anywhere.
  std::string box;
  At(300, [&] { box = ScreenText(); });
  Keys({"Esc"}, 500);
  macros.SaveMacros();
  EXPECT_NE(box.find("Nom: "), std::string::npos) << box;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.path()), {}), 1);
  // A name typed is saved to, MAC forced.
  Keys({"C", ":", "\\", "N", "E", "W", "Enter"}, 200);
  macros.SaveMacros();
  EXPECT_TRUE(HostExists("NEW.MAC"));
  EXPECT_EQ(macros.MacroFileName(), "C:\\NEW.MAC");
}

TEST_F(MacrosTest, TheEditorWindow) {
  PutHostFile("M.MAC", "CTRLS1=" + std::string(30, 'A') + "\r\nCTRLS0=3615 ULLA\r\n");
  macros.LoadMacros("C:\\M.MAC");
  std::vector<std::string> drawing, edited;
  At(300, [&] {
    for (int row = 6; row <= 20; ++row) drawing.push_back(RowText(row));
  });
  // Down, Enter: macro 2 edited and the window marks the change.
  Keys({"Down", "Enter", "X", "Y", "Enter"}, 500);
  At(1200, [&] {
    for (int row = 6; row <= 20; ++row) edited.push_back(RowText(row));
  });
  Keys({"Esc"}, 1400);
  macros.EditMacros();
  const std::vector<std::string> kDrawing = {
      "╔══════════════════════════════════════╗", "║    DEFINITION DES MACRO-COMMANDES    ║",
      "╟──────────────────────────────────────╢", "║»CtrlS1:  AAAAAAAAAAAAAAAAAAAAAAAAA.. ║",
      "║ CtrlS2:                              ║", "║ CtrlS3:                              ║",
      "║ CtrlS4:                              ║", "║ CtrlS5:                              ║",
      "║ CtrlS6:                              ║", "║ CtrlS7:                              ║",
      "║ CtrlS8:                              ║", "║ CtrlS9:                              ║",
      "║ CtrlS0:  3615 ULLA                   ║", "║    r<E>stitue init.   sa<U>ve init.  ║",
      "╚══↑↓←→,Up,Dn,Hm,Ed;Choix:RC;Fin:Esc═══╝",
  };
  EXPECT_EQ(drawing, kDrawing);
  ASSERT_EQ(edited.size(), kDrawing.size());
  EXPECT_EQ(edited[1], "║    DEFINITION DES MACRO-COMMANDES *  ║");
  EXPECT_EQ(edited[3], "║ CtrlS1:  AAAAAAAAAAAAAAAAAAAAAAAAA.. ║");
  EXPECT_EQ(edited[4], "║»CtrlS2:  XY                          ║");
  EXPECT_EQ(macros.Macros()[1], "XY");
  EXPECT_TRUE(macros.MacrosModified());
}

TEST_F(MacrosTest, ACancelledEditStillMarksTheMacrosChanged) {
  Keys({"Enter", "X", "Esc", "Esc"});
  macros.EditMacros();
  EXPECT_EQ(macros.Macros()[0], "");
  EXPECT_TRUE(macros.MacrosModified());
}

TEST_F(MacrosTest, USavesFromTheEditor) {
  Keys({"Enter", "A", "Enter", "U", "C", ":", "\\", "E", "D", "Enter", "Esc"});
  macros.EditMacros();
  EXPECT_FALSE(macros.MacrosModified());
  EXPECT_TRUE(HostBytes("ED.MAC").find("\r\nCTRLS1=A\r\n") != std::string::npos);
}

class FullDriveMacrosTest : public MacrosTest {
 protected:
  FullDriveMacrosTest() : MacrosTest(100) {}
};

// A save that fails shows the file error, keeps the old file and the change, and puts the name
// back.
TEST_F(FullDriveMacrosTest, AFailedSaveKeepsTheOldFileAndTheName) {
  PutHostFile("M.MAC", kFile);
  macros.LoadMacros("C:\\M.MAC");
  std::string error;
  Keys({"Enter", "X", "Enter", "U", "C", ":", "\\", "N", "E", "W", "Enter"}, 200);
  At(1600, [&] { error = ScreenText(); });
  Keys({"Esc", "Esc", "Esc"}, 2000);
  macros.EditMacros();
  EXPECT_NE(error.find("Erreur en écriture."), std::string::npos) << error;
  EXPECT_FALSE(HostExists("NEW.MAC"));
  EXPECT_EQ(macros.MacroFileName(), "C:\\M.MAC");
  EXPECT_TRUE(macros.MacrosModified());
}

// With the Minitel first and a byte waiting on the line the editor does not open; without the
// byte it does.
TEST_F(MacrosTest, TheMinitelFirst) {
  state.MinitelPriority = true;
  bool waiting = true;
  toolkit.options.serialByteWaiting = [&waiting] { return waiting; };
  struct Case {
    bool byteWaiting;
    bool opened;
  };
  const Case cases[] = {{true, false}, {false, true}};
  for (const Case& k : cases) {
    waiting = k.byteWaiting;
    std::string shown;
    At(300, [&] { shown = RowText(7); });
    Keys({"Esc"}, 500);
    macros.EditMacros();
    machine.Delay(1000);
    EXPECT_EQ(shown.find("DEFINITION DES MACRO-COMMANDES") != std::string::npos, k.opened) << shown;
    // The Esc an editor that did not open left unread.
    for (bool got = true; got;) ui::PollKey(toolkit, &got);
  }
}

// Closed, the editor gives the pointer back where it was and the whole screen to move on.
TEST_F(MacrosTest, ThePointerBackWhereItWas) {
  pc::bios::SetVideoMode(machine, 1);
  ui::MouseInit(toolkit);
  ui::ShowPointer(toolkit);
  ui::SetMousePosition(toolkit, 10, 3);
  int insideColumn = 0, insideRow = 0;
  At(400, [&] {
    insideColumn = ui::MouseColumn(toolkit);
    insideRow = ui::MouseRow(toolkit);
  });
  Keys({"Esc"}, 600);
  macros.EditMacros();
  EXPECT_EQ(insideColumn, 35);
  EXPECT_EQ(insideRow, 20);
  EXPECT_EQ(ui::MouseColumn(toolkit), 10);
  EXPECT_EQ(ui::MouseRow(toolkit), 3);
  ui::SetMousePosition(toolkit, 1, 1);
  EXPECT_EQ(ui::MouseRow(toolkit), 1);
}

// E in the editor: changed macros are offered for saving first ("O" saves under the name typed),
// then the file chosen is read over them.
TEST_F(MacrosTest, RestoringOffersToSaveTheChangesFirst) {
  struct Case {
    const char* answer;
    bool saved;
  };
  const Case cases[] = {{"N", false}, {"O", true}};
  for (const Case& k : cases) {
    std::filesystem::remove(HostPath("SAVED.MAC"));
    PutHostFile("M.MAC", kFile);
    macros.LoadMacros("C:\\M.MAC");
    std::string question, chooser;
    Keys({"Enter", "X", "Enter", "E"}, 200);
    At(800, [&] { question = ScreenText(); });
    Keys({k.answer}, 1000);
    uint32_t t = 1200;
    if (k.saved) t = Keys({"C", ":", "\\", "S", "A", "V", "E", "D", "Enter"}, t);
    At(t + 300, [&] { chooser = ScreenText(); });
    Keys({"C", ":", "\\", "M", "Enter", "Esc"}, t + 500);
    macros.EditMacros();
    EXPECT_NE(question.find("Macros modif:sauver?(O/N)"), std::string::npos) << question;
    EXPECT_NE(chooser.find("Macros cmdes: "), std::string::npos) << chooser;
    EXPECT_EQ(HostExists("SAVED.MAC"), k.saved) << k.answer;
    if (k.saved) {
      EXPECT_NE(HostBytes("SAVED.MAC").find("\r\nCTRLS1=X\r\n"), std::string::npos);
    }
    EXPECT_EQ(macros.Macros()[0], "%G^%E") << k.answer;
    EXPECT_FALSE(macros.MacrosModified()) << k.answer;
    EXPECT_EQ(macros.MacroFileName(), "C:\\M.MAC") << k.answer;
  }
}

// Clicks do what the keys do: a macro row selects it (and edits it on its text or when already
// selected), the two commands of row 19, Esc on row 20.
TEST_F(MacrosTest, ClicksInTheEditor) {
  pc::bios::SetVideoMode(machine, 1);
  ui::MouseInit(toolkit);
  ui::ShowPointer(toolkit);
  auto click = [this](uint32_t afterMs, int column, int row) {
    At(afterMs, [this, column, row] {
      machine.mouse().HostMouse(pc::host::MouseEvent{column - 1, row - 1, 1});
    });
    At(afterMs + 150, [this, column, row] {
      machine.mouse().HostMouse(pc::host::MouseEvent{column - 1, row - 1, 0});
    });
  };
  std::string marked, saveBox;
  // Row 11 on its label: macro 3 selected, not edited; again: edited.
  click(200, 4, 11);
  At(500, [&] { marked = RowText(11); });
  click(600, 4, 11);
  Keys({"Q", "Enter"}, 900);
  // Macro 5 edited at once by a click on its text.
  click(1300, 20, 13);
  Keys({"R", "Enter"}, 1600);
  // sa<U>ve: the name asked for.
  click(2000, 30, 19);
  At(2400, [&] { saveBox = ScreenText(); });
  Keys({"C", ":", "\\", "K", "Enter"}, 2600);
  // Esc on row 20 closes.
  click(3400, 35, 20);
  macros.EditMacros();
  EXPECT_EQ(marked, "║»CtrlS3:                              ║");
  EXPECT_EQ(macros.Macros()[2], "Q");
  EXPECT_EQ(macros.Macros()[4], "R");
  EXPECT_NE(saveBox.find("Nom: "), std::string::npos) << saveBox;
  EXPECT_NE(HostBytes("K.MAC").find("\r\nCTRLS3=Q\r\nCTRLS4=\r\nCTRLS5=R\r\n"), std::string::npos);
  EXPECT_FALSE(macros.MacrosModified());
  EXPECT_LT(machine.Now(), 5 * pc::kNsPerSecond) << "closed by the click on Esc";
}

}  // namespace
}  // namespace macros
