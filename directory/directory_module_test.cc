// The directory's files as the user meets them: what opening the window reads, the save with
// its questions, and a save that fails leaving the old file and the name as they were.
#include "directory/directory_module.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "directory/directory_test_support.h"
#include "platform/devices/speaker.h"

namespace directory {
namespace {

using testing::DirectoryTest;

// One entry, number 3: name FILE, no prefix, number 3615, no service and no configuration. A colon
// stands for an empty field, and the byte 1A ends the file.
const std::string kFile = "#\r\n3\r\nFILE\r\n:\r\n3615\r\n:\r\n:\r\n\x1A";

TEST_F(DirectoryTest, WhatOpeningTheWindowReads) {
  struct Case {
    const char* what;
    std::string configured;
    bool connected;
    std::string expectedName;       // of entry 1
    std::vector<std::string> keys;  // to close the boxes and the window
    const char* message;            // the box shown, or nothing
  };
  // The number of Esc keys follows the boxes. A refused opening shows only its box, so one Esc is
  // enough; after a failed read the first Esc closes the error box and the second the window.
  const Case cases[] = {
      {"no file configured: what was typed stays", "*.ANR", false, "TYPED", {"Esc"}, nullptr},
      {"refused while connected",
       "C:\\TEL",
       true,
       "TYPED",
       {"Esc"},
       "║ Terminal déjà connecté !! ║"},
      {"a configured file that does not open empties the entries",
       "C:\\NONE",
       false,
       "",
       {"Esc", "Esc"},
       "Erreur d'accès au(x) .ANR"},
  };
  for (const Case& k : cases) {
    // Written straight into the entries, without MarkModified, so no save question comes before
    // the read.
    directory.Entries() = {};
    directory.Entries()[0].name = "TYPED";
    directory.SetDirectoryFileName(k.configured);
    state.connected = k.connected;
    std::string screen;
    // Taken before the first key arrives, while a box is still on the screen.
    At(200, [&] { screen = ScreenText(); });
    Keys(k.keys, 400);
    directory.OpenDirectory();
    EXPECT_EQ(directory.Entries()[0].name, k.expectedName) << k.what;
    // Checked in both directions: the box must appear when connected and must stay away in the
    // other cases.
    EXPECT_EQ(screen.find("║ Terminal déjà connecté !! ║") != std::string::npos, k.connected)
        << k.what << "\n"
        << screen;
    if (k.message) {
      EXPECT_NE(screen.find(k.message), std::string::npos) << k.what << "\n" << screen;
    }
  }
}

TEST_F(DirectoryTest, AChangedDirectoryIsOfferedForSavingBeforeTheConfiguredOneIsRead) {
  PutHostFile("TEL.ANR", kFile);
  Typed();
  directory.SetDirectoryFileName("C:\\TEL");
  std::string question;
  // The picture is taken while the question waits; the N that answers it comes later.
  At(300, [&] { question = ScreenText(); });
  // N drops the changes and lets the read go on, and Esc then closes the window.
  Keys({"N", "Esc"}, 500);
  directory.OpenDirectory();
  EXPECT_NE(question.find("Anr modifié:sauver? (O/N)"), std::string::npos) << question;
  EXPECT_EQ(directory.Entries()[2].name, "FILE");
  // The read replaces the whole directory, so the entry typed at 1 is gone although the file sets
  // only entry 3.
  EXPECT_TRUE(directory.Entries()[0].Empty());
  // It is the completed read that clears the flag; answering N leaves it set.
  EXPECT_FALSE(directory.DirectoryModified());
  // The configured name has no extension, and the file name kept after the read has it added.
  EXPECT_EQ(directory.FileName(), "C:\\TEL.ANR");
  // Opened again, the same file is not read over what was typed since.
  Typed();
  // One Esc is enough: the configured name equals the one last loaded, so neither the save
  // question nor a read comes before the window.
  Keys({"Esc"});
  directory.OpenDirectory();
  EXPECT_EQ(directory.Entries()[0].name, "TYPED");
}

// L reads another file. Reopened, the window reads the configuration's file again when it names
// one (it differs from the file L read), and keeps what L read when it names none.
TEST_F(DirectoryTest, ReopeningTheWindowAfterL) {
  PutHostFile("TEL.ANR", kFile);
  PutHostFile("OTHER.ANR", "#\r\n5\r\nOTHER\r\n:\r\n5\r\n:\r\n:\r\n\x1A");
  struct Case {
    const char* what;
    std::string configured;
    size_t entry;  // the one set, 1..40
    std::string name;
    std::string fileName;
  };
  // In both cases L leaves C:\OTHER.ANR as the name last loaded. The mask names no file, so
  // nothing is read and entry 5 stays. C:\TEL differs from the loaded name, so TEL.ANR is read
  // again and entry 3 is the one set.
  const Case cases[] = {
      {"no configured file: what L read stays", "*.ANR", 5, "OTHER", "C:\\OTHER.ANR"},
      {"the configured file is read again", "C:\\TEL", 3, "FILE", "C:\\TEL.ANR"},
  };
  for (const Case& k : cases) {
    directory.Entries() = {};
    directory.SetDirectoryFileName(k.configured);
    std::string box;
    // Falls between the L that opens the box and the first letter of the name.
    At(500, [&] { box = ScreenText(); });
    Keys({"L"}, 300);
    Keys({"C", ":", "\\", "O", "T", "H", "E", "R", "Enter", "Esc"}, 800);
    directory.OpenDirectory();
    EXPECT_NE(box.find("Anr à lire: "), std::string::npos) << k.what << "\n" << box;
    // Stops the test here if L read nothing, since reopening would then show nothing about what L
    // left.
    ASSERT_EQ(directory.Entries()[4].name, "OTHER") << k.what;
    Keys({"Esc"});
    directory.OpenDirectory();
    // The forty entries are checked one by one, so anything left over from the other file would
    // show.
    for (size_t i = 0; i < formats::anr::kEntryCount; ++i) {
      EXPECT_EQ(directory.Entries()[i].Empty(), i + 1 != k.entry) << k.what << ": entry " << i + 1;
    }
    EXPECT_EQ(directory.Entries()[k.entry - 1].name, k.name) << k.what;
    EXPECT_EQ(directory.FileName(), k.fileName) << k.what;
    // Reading a file, by L or on opening, does not count as a change.
    EXPECT_FALSE(directory.DirectoryModified()) << k.what;
  }
}

TEST_F(DirectoryTest, TheSaveAtExitWritesAndEmpties) {
  Typed();
  // O answers the save question and the rest fills in the name, typed without the extension that
  // the file gets.
  Keys({"O", "C", ":", "\\", "T", "Enter"}, 300);
  directory.AskSaveDirectory();
  // The start of the file is enough: entry 1 with its four empty fields written as colons, then
  // the beginning of entry 2.
  EXPECT_TRUE(HostBytes("T.ANR").starts_with("#\r\n1\r\nTYPED\r\n:\r\n:\r\n:\r\n:\r\n#\r\n2\r\n"));
  EXPECT_FALSE(directory.DirectoryModified());
  // The call without an argument saves with thenClear, so a completed save empties the entries and
  // puts the mask back as the name.
  EXPECT_TRUE(directory.Entries()[0].Empty());
  EXPECT_EQ(directory.FileName(), "*.ANR");
}

TEST_F(DirectoryTest, AnExistingFileIsReplacedOnlyOnYes) {
  PutHostFile("T.ANR", kFile);
  Typed();
  std::string question;
  // Taken while the overwrite question waits, before the N reaches it.
  At(900, [&] { question = ScreenText(); });
  Keys({"O", "C", ":", "\\", "T", "Enter", "N"}, 300);
  directory.AskSaveDirectory();
  EXPECT_NE(question.find("Écraser l'ancien ?  (O/N)"), std::string::npos) << question;
  // The refusal ends the whole save: SaveDirectory returns 0 and the loop in AskSaveDirectory does
  // not ask again. The old bytes stay and the changes still count as unsaved.
  EXPECT_EQ(HostBytes("T.ANR"), kFile);
  EXPECT_TRUE(directory.DirectoryModified());
}

TEST_F(DirectoryTest, TheWindow) {
  // The file sets entries 1 and 17. The second lies just below the sixteen rows shown, so BOB must
  // not appear in the first picture.
  PutHostFile("TEL.ANR",
              "#\r\n1\r\nULLA\r\n0\r\n3615123456\r\nULLA\r\nHAYES\r\n"
              "#\r\n17\r\nBOB\r\n:\r\n12\r\n:\r\n:\r\n\x1A");
  directory.SetDirectoryFileName("C:\\TEL");
  std::string drawn, paged;
  At(300, [&] { drawn = ScreenText(); });
  // Right turns to the second page of command words, which the second picture must show.
  Keys({"Right"}, 400);
  At(600, [&] { paged = ScreenText(); });
  Keys({"Esc"}, 700);
  directory.OpenDirectory();
  // The number has ten digits and its column holds eight, so the row ends at 36151234. The prefix
  // is not in the row: it stands in the border under the list.
  const std::string kDrawn =
      "                                        \n"
      "┌─────────ANNUAIRE TELEPHONIQUE────────┐\n"
      "╞══════════════════════════════════════╡\n"
      "│Fichier annuaire édité =   TEL.ANR    │\n"
      "│ N° │ Nom │ Numéro │ Service │Conf.CNF│\n"
      "│────┼─────┼────────┼─────────┼────────│\n"
      "│  1 │ULLA │36151234│ULLA     │HAYES   │\n"
      "│  2 │     │        │         │        │\n"
      "│  3 │     │        │         │        │\n"
      "│  4 │     │        │         │        │\n"
      "│  5 │     │        │         │        │\n"
      "│  6 │     │        │         │        │\n"
      "│  7 │     │        │         │        │\n"
      "│  8 │     │        │         │        │\n"
      "│  9 │     │        │         │        │\n"
      "│ 10 │     │        │         │        │\n"
      "│ 11 │     │        │         │        │\n"
      "│ 12 │     │        │         │        │\n"
      "│ 13 │     │        │         │        │\n"
      "│ 14 │     │        │         │        │\n"
      "│ 15 │     │        │         │        │\n"
      "│ 16 │     │        │         │        │\n"
      "├──────────Pré-code = 0────────────────┤\n"
      "│↑↓ ◄► HOME END INS DEL Lit Ecr Clr Esc│\n"
      "└─←──────────────────────────────────→─┘\n";
  EXPECT_EQ(drawn, kDrawn);
  // The words change from column 8 on, while the arrows before them and Esc at the end keep their
  // places.
  EXPECT_NE(paged.find("│↑↓ ◄► Nettoye Trie Imprime Précode Esc│"), std::string::npos) << paged;
}

// Entries typed in the window: the fields one after another (Esc keeps a field and goes on),
// then what Ins, Del, sorting and move mode make of them.
TEST_F(DirectoryTest, KeysInTheWindow) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::vector<std::string> names;  // entries 1..4
    std::string number1;
  };
  // The window keeps its selection from one opening to the next: Home first.
  const std::vector<std::string> typeTwo = {"Home", "Enter", "B",   "O",   "B",    "Enter", "1",
                                            "2",    "Enter", "Esc", "Esc", "Down", "Enter", "A",
                                            "L",    "Enter", "Esc", "Esc", "Esc"};
  // Puts a case's own keys after the two typed entries and adds the Esc that closes the window.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> keys = typeTwo;
    keys.insert(keys.end(), more.begin(), more.end());
    keys.push_back("Esc");
    return keys;
  };
  // After the typing the selection is on AL, entry 2. That is why D and two steps down take AL to
  // entry 4, past two empty entries, while BOB stays first with its number 12. AL was typed
  // without a number, so number1 is empty where AL comes first. After Ins it is empty because the
  // new first entry is.
  const Case cases[] = {
      {"two entries typed", with({}), {"BOB", "AL", "", ""}, "12"},
      {"Ins opens a gap", with({"Home", "Ins"}), {"", "BOB", "AL", ""}, ""},
      {"Del closes it", with({"Home", "Del"}), {"AL", "", "", ""}, ""},
      {"sorted by name", with({"Right", "T"}), {"AL", "BOB", "", ""}, ""},
      {"move mode carries an entry",
       with({"D", "Down", "Down", "Enter"}),
       {"BOB", "", "", "AL"},
       "12"},
  };
  for (const Case& k : cases) {
    // The entries start empty for each case, so the names compared come from its own keys.
    directory.Entries() = {};
    Keys(k.keys, 300);
    directory.OpenDirectory();
    std::vector<std::string> names;
    for (size_t i = 0; i < 4; ++i) names.push_back(directory.Entries()[i].name);
    EXPECT_EQ(names, k.names) << k.what;
    EXPECT_EQ(directory.Entries()[0].number, k.number1) << k.what;
    EXPECT_TRUE(directory.DirectoryModified()) << k.what;
  }
}

// Ins needs entry 40 free: in use, a low long beep and nothing moves.
TEST_F(DirectoryTest, InsWithEntryFortyInUse) {
  struct Case {
    const char* what;
    bool fortyUsed;
    size_t tones;
    std::string second;  // entry 2's name after Ins on entry 1
  };
  // The refused case first: the modified flag stays from one case to the next.
  const Case cases[] = {{"entry 40 in use", true, 1, "TWO"}, {"entry 40 free", false, 0, "ONE"}};
  for (const Case& k : cases) {
    // Filled in directly, which leaves the modified flag alone; only an Ins that is carried out
    // may set it.
    directory.Entries() = {};
    directory.Entries()[0] = {"ONE", "", "1", "", ""};
    directory.Entries()[1] = {"TWO", "", "2", "", ""};
    if (k.fortyUsed) directory.Entries()[39] = {"LAST", "", "40", "", ""};
    // The speaker's list grows from case to case, so the tones are counted from here.
    const size_t before = machine.speaker().tones().size();
    Keys({"Home", "Ins", "Esc"}, 200);
    directory.OpenDirectory();
    const auto& tones = machine.speaker().tones();
    ASSERT_EQ(tones.size() - before, k.tones) << k.what;
    if (k.tones != 0) {
      // The pitch may be off by 5 Hz, while the length is compared in whole milliseconds.
      EXPECT_NEAR(tones.back().hertz, 500, 5) << k.what;
      EXPECT_EQ((tones.back().end - tones.back().start) / pc::kNsPerMs, 500) << k.what;
    }
    // A refused Ins leaves TWO at entry 2; one carried out moves ONE there from entry 1.
    EXPECT_EQ(directory.Entries()[1].name, k.second) << k.what;
    EXPECT_EQ(directory.DirectoryModified(), !k.fortyUsed) << k.what;
  }
}

TEST_F(DirectoryTest, APrefixNeedsANumber) {
  std::string error;
  // Taken after P and long before the first Esc, while the error box is open.
  At(400, [&] { error = ScreenText(); });
  // The directory is still empty, so P meets a selected entry without a number.
  Keys({"Right", "P"}, 100);
  // The first Esc closes the box, the second the window.
  Keys({"Esc", "Esc"}, 2000);
  directory.OpenDirectory();
  EXPECT_NE(error.find("Abonné désigné VIDE !"), std::string::npos) << error;
}

// What a call asks of the modem and the keyboard, with the machine time of each.
struct CallRecorder : DirectoryPeers {
  explicit CallRecorder(pc::Machine& m) : machine(m) {}
  void ModemCommand(int command, std::string_view text) override {
    // The number and the text are joined by a space, so a command with an empty text is recorded
    // with a space at its end, as in "14 ".
    events.push_back(std::to_string(command) + " " + std::string(text));
  }
  void ShowHelp(std::string_view fileName, int* page) override {
    events.push_back("help " + std::string(fileName) + " " + std::to_string(*page));
  }
  void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) override {
    // The time is cut to whole seconds of machine time, counted from the machine's start; the test
    // makes it relative to its case.
    events.push_back("key " + std::to_string(ch) + "/" + std::to_string(ext) +
                     (shiftHeld ? " shift" : "") + " at " +
                     std::to_string(machine.Now() / pc::kNsPerMs / 1000) + " s");
  }
  pc::Machine& machine;
  std::vector<std::string> events;
};

TEST_F(DirectoryTest, CallingAnEntry) {
  struct Case {
    const char* what;
    uint8_t modemControl;
    formats::anr::DirectoryEntry entry;
    int connectAtMs;                // 0: the carrier never comes
    std::vector<std::string> keys;  // after "A"
    std::vector<std::string> events;
  };
  // Command 12 carries the text to dial, prefix first: 0 and 3615 give "12 03615". Esc during the
  // wait adds command 14, while Space ends the wait without it; in both cases the last Esc closes
  // the window. Where the carrier comes no key is given, so the window has to close by itself.
  // With a service, key 13 follows ten seconds after the connection: 2 s + 10 s is the 12 s
  // expected.
  const Case cases[] = {
      {"no number", state::kHayesControl, {"X", "", "", "", ""}, 0, {"Esc"}, {}},
      {"no Hayes modem", state::kMinitelControl, {"X", "", "3615", "", ""}, 0, {"Esc"}, {}},
      {"Esc abandons with the hang-up",
       state::kHayesControl,
       {"X", "0", "3615", "", ""},
       0,
       {"Esc", "Esc"},
       {"12 03615", "14 "}},
      {"another key lets the call go on",
       state::kHayesControl,
       {"X", "", "3615", "", ""},
       0,
       {"Space", "Esc"},
       {"12 3615"}},
      {"connected: the service text, then Envoi 10 s later",
       state::kHayesControl,
       {"X", "", "3615", "ULLA", ""},
       2000,
       {},
       {"12 3615", "key 13/0 at 12 s"}},
      {"connected without a service: the window closes",
       state::kHayesControl,
       {"X", "", "3615", "", ""},
       2000,
       {},
       {"12 3615"}},
      {"F1 is the directory's help page",
       state::kHayesControl,
       {"X", "", "", "", ""},
       0,
       {"F1", "Esc"},
       {"help ANNUAIRE.HLP 1"}},
  };
  for (const Case& k : cases) {
    // A new recorder for each case, handed over before the window opens, so the list holds only
    // that case's events.
    CallRecorder recorder(machine);
    directory.SetPeers(recorder);
    directory.Entries() = {};
    directory.Entries()[0] = k.entry;
    state.modemControl = k.modemControl;
    // OpenDirectory refuses to open while connected, so a case has to begin offline.
    state.connected = false;
    // The machine's clock runs on from case to case, so the start is kept to be subtracted below.
    const pc::Nanos start = machine.Now();
    // Home makes entry 1 the one called, wherever the case before left the selection.
    Keys({"Home", "Right", "Right", "A"}, 100);
    Keys(k.keys, 1000);
    // The test plays the modem here: setting the flag is what the waiting call sees as the
    // carrier.
    if (k.connectAtMs != 0) At(uint32_t(k.connectAtMs), [this] { state.connected = true; });
    directory.OpenDirectory();
    for (std::string& e : recorder.events) {
      // Times from the start of the case.
      const size_t at = e.find(" at ");
      if (at != std::string::npos) {
        // Both times are cut to whole seconds before subtracting: a case started at 37.2 s with a
        // key at 49.3 s gives 49 - 37 = 12.
        const int64_t seconds = std::stoll(e.substr(at + 4)) - start / pc::kNsPerSecond;
        e = e.substr(0, at) + " at " + std::to_string(seconds) + " s";
      }
    }
    EXPECT_EQ(recorder.events, k.events) << k.what;
    state.connected = false;
    machine.Delay(500);
  }
}

// Lets a derived fixture choose what is attached as the printer, and shares the run of keys that
// prints.
class PrinterDirectoryTest : public DirectoryTest {
 protected:
  explicit PrinterDirectoryTest(const std::string& lpt) : DirectoryTest({}, lpt) {}
  std::string Printed(const std::vector<std::string>& keys) {
    std::string screen;
    // Taken between the keys that print and the late Esc, so a message box is still open in the
    // picture returned.
    At(500, [&] { screen = ScreenText(); });
    Keys(keys, 200);
    // Closes the message box if there is one, else the window.
    Keys({"Esc"}, 3000);
    directory.OpenDirectory();
    return screen;
  }
};

// The printer's folder is made before the machine that prints into it.
struct PrinterHolder {
  suite_test::TempDir printer{"lpt"};
};

// PrinterHolder has to stay first in the list: bases are built in that order and destroyed in
// reverse, so the folder is there when the constructor below uses its path and is removed only
// after the machine is gone.
class FilePrinterTest : public PrinterHolder, public PrinterDirectoryTest {
 protected:
  FilePrinterTest() : PrinterDirectoryTest("file:" + printer.path() + "/printed") {}
  std::string PrintedBytes() {
    // Binary, so the line ends and code page 437 bytes are compared as they were written.
    std::ifstream in(printer.path() + "/printed", std::ios::binary);
    // A file that does not exist reads as an empty string, so "nothing printed" needs no case of
    // its own.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(FilePrinterTest, TheListingByteForByte) {
  // Entry 1 stays empty, and its blank row must come out because entry 2 after it is in use.
  directory.Entries()[1] = {"BANK", "0", "1234567890", "CODE", "HAYES"};
  const std::string screen = Printed({"Right", "I"});
  const std::string bar(50, '\262');
  EXPECT_EQ(PrintedBytes(),
            " Nom  \262 Pr\202fixe  \262 Num\202ro   \262    Code   \262  Config.\n\r" + bar +
                "\n\r"
                "      \262          \262            \262           \262         \n\r"
                "BANK  \262 0        \262 1234567890 \262 CODE      \262 HAYES\n\r"
                "\n\r")
      << screen;
}

TEST_F(FilePrinterTest, NothingToPrint) {
  const std::string screen = Printed({"Right", "I"});
  EXPECT_NE(screen.find("RIEN à imprimer !"), std::string::npos) << screen;
  // Not even the heading goes out, although PrintedListing gives one for an empty directory: the
  // check has to come before the printing.
  EXPECT_EQ(PrintedBytes(), "");
}

class NoPrinterTest : public PrinterDirectoryTest {
 protected:
  NoPrinterTest() : PrinterDirectoryTest("none") {}
};

TEST_F(NoPrinterTest, ThePrinterIsOutOfReach) {
  // Gives the listing something to print, so the box is about the printer and not about an empty
  // directory.
  directory.Entries()[0].name = "A";
  const std::string screen = Printed({"Right", "I"});
  EXPECT_NE(screen.find("Imprimante inaccessible !"), std::string::npos) << screen;
}

// A printer that faults once the listing has begun (selected and not busy, so it passes for
// ready, but every byte comes back with the I/O error bit).
class FaultyPrinterTest : public PrinterDirectoryTest {
 protected:
  FaultyPrinterTest() : PrinterDirectoryTest("ioerror") {}
};

TEST_F(FaultyPrinterTest, AFaultDuringTheListing) {
  directory.Entries()[0].name = "A";
  const std::string screen = Printed({"Right", "I"});
  EXPECT_NE(screen.find("Erreur d'impression !"), std::string::npos) << screen;
  // The second check matters as much as the first: this printer must pass the test for being ready
  // and fail only while bytes are being sent.
  EXPECT_EQ(screen.find("Imprimante inaccessible !"), std::string::npos) << screen;
}

class FullDriveDirectoryTest : public DirectoryTest {
 protected:
  FullDriveDirectoryTest() : DirectoryTest(100) {}
};

TEST_F(FullDriveDirectoryTest, AFailedSaveKeepsTheOldFileAndPutsTheNameBack) {
  PutHostFile("TEL.ANR", kFile);
  directory.SetDirectoryFileName("C:\\TEL");
  // Opening and closing the window reads TEL.ANR, which makes C:\TEL.ANR the name the save
  // proposes.
  Keys({"Esc"});
  directory.OpenDirectory();
  Typed();
  // Enter keeps the proposed name, O replaces the file, the error box, then Esc at the box again.
  Keys({"Enter", "O"}, 300);
  Keys({"Esc"}, 6000);
  // Called directly and not through AskSaveDirectory, which would go on asking after a failure, so
  // that the error of the one write can be checked.
  EXPECT_NE(directory.SaveDirectory(false), 0);
  // The failed write must not have cut short or replaced the file it was meant to overwrite.
  EXPECT_EQ(HostBytes("TEL.ANR"), kFile);
  EXPECT_EQ(directory.FileName(), "C:\\TEL.ANR");
  // The changes are not on the disk, so the flag stays set and a later save is still offered.
  EXPECT_TRUE(directory.DirectoryModified());
}

}  // namespace
}  // namespace directory
