// NOVALUNE.EXE run as the user runs it, through the host contract: end lines and exit codes,
// pages as drawn, and files retyped by a key script compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_dir.h"

namespace helptool {
namespace {

// Launches the program on small help files built in a test directory and drives it with key
// scripts. In a script, "until" waits for a text on the screen before the next key, and "dump"
// keeps the screen for BoxRow. Most scripts are kOpen, the keys under test, then kLeave back
// through the file list. The results checked are the exit code, the console text, dumped rows and
// the bytes of the file, whose expected form Replaced derives from the original. This constant
// opens the expected console text.
const std::string kStart = "NOVALUNE version 1.3 pour QUILMAR\n";

// Exactly 38 characters, the width of a body line: Line(2, 3) is "P2L3 texte" and 28 blanks.
std::string Line(int page, int k) {
  std::string line = "P" + std::to_string(page) + "L" + std::to_string(k) + " texte";
  line.resize(38, ' ');
  return line;
}

// A help file of two pages whose body lines end in `lineEnd`, followed by `tail`.
std::string HelpFile(const std::string& lineEnd, const std::string& tail = "\x1A") {
  std::string file = "Aide de test #2\r\n";
  for (int n = 1; n <= 2; ++n) {
    std::string title = "Titre " + std::to_string(n);
    // The "#" filling is not part of the text: the title reads "Titre 1" on the screen, while its
    // field holds 30 characters.
    title.resize(30, '#');
    file += ".T" + std::to_string(n) + " \"" + title + "\"\r\n.P" + std::to_string(n) + " \"";
    // A line takes 38 characters, the "#" and the line end, so lines start 39, 40 or 41 bytes
    // apart depending on `lineEnd`.
    for (int k = 1; k <= 11; ++k) file += Line(n, k) + "#" + lineEnd;
    file += "\"\r\n";
  }
  return file + tail;
}

// `file` with `from` replaced by `to` of the same length, once.
std::string Replaced(std::string file, const std::string& from, const std::string& to) {
  // EXPECT rather than ASSERT, which cannot be used in a function returning a value. Equal sizes
  // matter because retyping in place must not move the rest of the file.
  EXPECT_EQ(from.size(), to.size());
  const size_t at = file.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) file.replace(at, from.size(), to);
  return file;
}

// Cuts a longer text too, so the result has exactly `width` bytes. Accents must be given as single
// CP437 bytes, not as UTF-8.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

class NovaluneExe : public ::testing::Test, protected suite_test::ProgramDir {
 protected:
  NovaluneExe() : ProgramDir("NOVALUNE.EXE", "novalune_e2e", "run") {}

  // Row n of dump d, columns 21..60 (the box on 80 columns), as UTF-8.
  std::string BoxRow(size_t d, int n) const {
    // A missing dump or row gives an empty string, so the comparison fails instead of reading
    // outside the vectors. Rows count from 1 and cells from 0, so cell 20 is column 21.
    const std::vector<std::vector<std::string>> dumps = Dumps();
    if (d >= dumps.size() || n < 1 || size_t(n) > dumps[d].size()) return "";
    return Cells(dumps[d][size_t(n - 1)], 20, 40);
  }
};

const std::string kOpen = "until \"AIDE.HLP\"\nkey Enter\nuntil \"P1L1\"\n";
// Waits for the file list to be back, where Esc ends the program normally.
const std::string kLeave = "until \"AIDE.HLP\"\nkey Esc\n";

// An interruption also exits with 0 and differs from a normal end only in its last line; an empty
// directory has its own code, 18.
TEST_F(NovaluneExe, EndLinesAndExitCodes) {
  struct Case {
    const char* name;
    bool withFile;
    std::string keys;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {"an empty directory", false, "", 18, kStart + "\nAucun fichier \".HLP\" trouvé !...\n"},
      {"Esc in the list", true, "until \"AIDE.HLP\"\nkey Esc\n", 0,
       kStart + "\nFin normale de NOVALUNE.\n"},
      {"Ctrl-Break in the list", true, "until \"AIDE.HLP\"\nkey Ctrl-Break\n", 0,
       kStart + "\nInterruption du programme.\n"},
      {"Ctrl-Break on a page", true, kOpen + "key Ctrl-Break\n", 0,
       kStart + "\nInterruption du programme.\n"},
  };
  for (const Case& c : cases) {
    // The cases share one directory, so the file left by the case before must go, or the empty
    // directory would not be empty.
    std::filesystem::remove(path() + "/run/AIDE.HLP");
    if (c.withFile) Write("run/AIDE.HLP", HelpFile("\r\n"));
    const suite_test::ProgramResult r = Launch({}, c.keys);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
  }
}

// The file is only in the subdirectory, so it can be listed only if HELPATH is followed. The value
// has lower-case letters and a closing backslash, while the directory is named AIDE.
TEST_F(NovaluneExe, HelpathNamesTheDirectory) {
  std::filesystem::create_directories(path() + "/run/AIDE");
  const std::string before = HelpFile("\r\n");
  Write("run/AIDE/AIDE.HLP", before);
  // With insert mode off, "Q" replaces the "P" under the cursor, so nothing else on the line
  // moves.
  const std::string keys = kOpen + "key Home\ntext \"Q\"\nkey F10\nwait 300\nkey Esc\n" + kLeave;
  const suite_test::ProgramResult r = Launch({}, keys, {{"HELPATH", "c:\\aide\\"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Read("run/AIDE/AIDE.HLP"), Replaced(before, "P1L1", "Q1L1"));
}

TEST_F(NovaluneExe, UsageText) {
  // The transcript of the console leaves out the blanks that end two of the lines.
  const suite_test::ProgramResult r = Launch({"/?"});
  // The directory holds no help file, yet the code is 7 and not 18: the options are read before
  // files are looked for.
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.out, kStart +
                       "Syntaxe : NOVALUNE [/<options>]\n"
                       "          Options (ordre qcq., valeurs par défaut rappelées entre "
                       "parenthèses):\n"
                       "            /Visu     ou  /V  pour visualiser à l'écran uniquement.\n"
                       "            /Explose  ou  /X  pour avoir des menus \"explosants\" !...\n"
                       "Exemple : A>NOVALUNE /V\n"
                       "          Editera les fichiers d'aide de QUILMAR sans en autoriser la\n"
                       "          modification. Les \".HLP\" sont recherchés dans le répertoire\n"
                       "          éventuellement désigné par la variable DOS \"HELPATH\"...\n");
}

// Two pages are changed before a single F10, which shows that edits stay in the image across a
// page turn and are saved together.
TEST_F(NovaluneExe, LinesRetypedAtEachStride) {
  // Line 3 of page 2 gets " ok" at its end; the title of page 1 is shortened to "Aide".
  for (const std::string lineEnd : {"", "\r", "\n", "\r\n"}) {
    const std::string before = HelpFile(lineEnd);
    Write("run/AIDE.HLP", before);
    const std::string keys = kOpen +
                             "key Up\nkey Home\ntext \"Aide\"\nkey Del\nkey Del\nkey Del\n"
                             "key PgDn\nuntil \"P2L1\"\nkey Down\nkey Down\nkey End\n"
                             "text \" ok\"\nkey F10\nwait 300\nkey Esc\n" +
                             kLeave;
    const suite_test::ProgramResult r = Launch({}, keys);
    EXPECT_EQ(r.status, 0) << lineEnd.size();
    // The shortened title is filled with blanks to its 30 characters, which also replace the "#"
    // filling.
    std::string expected = Replaced(before, "Titre 1" + std::string(23, '#'), Padded("Aide", 30));
    expected = Replaced(expected, Line(2, 3), Padded("P2L3 texte ok", 38));
    EXPECT_EQ(Read("run/AIDE.HLP"), expected) << "line ends of " << lineEnd.size();
  }
}

// Up and Down keep the cursor's position in the line, so Home comes before each text that must
// start at the first character.
TEST_F(NovaluneExe, FieldEnds) {
  // Quote and "#" refused, accents kept; a title takes 30 characters, a line 38.
  const std::string before = HelpFile("\r\n");
  Write("run/AIDE.HLP", before);
  const std::string keys = kOpen +
                           "key End\ntext \"\\\"#é\"\n"
                           "key Up\nkey Home\ntext \"" +
                           std::string(35, 'T') +
                           "\"\n"
                           "key Down\nkey Down\nkey Home\ntext \"" +
                           std::string(40, 'L') +
                           "\"\n"
                           "key F10\nwait 300\nkey Esc\n" +
                           kLeave;
  ASSERT_EQ(Launch({}, keys).status, 0);
  // The é typed as UTF-8 is stored as the single CP437 byte 0x82, so the line is still 38 bytes
  // long.
  std::string expected = Replaced(before, Line(1, 1), Padded("P1L1 texte\x82", 38));
  // Of 35 "T" typed, 30 are kept, and of 40 "L" below, 38; the surplus is dropped and does not run
  // into the next field.
  expected = Replaced(expected, "Titre 1" + std::string(23, '#'), std::string(30, 'T'));
  expected = Replaced(expected, Line(1, 2), std::string(38, 'L'));
  EXPECT_EQ(Read("run/AIDE.HLP"), expected);
}

TEST_F(NovaluneExe, AShortFieldFileKeepsItsDelimiters) {
  // A hand-made file: a five-character title, a body whose lines are short and whose last line
  // ends the file without its closing quote.
  const std::string before = "#1\r\n.T1 \"Court\"\r\n.P1 \"abc#\r\nde#\r\nfg";
  Write("run/AIDE.HLP", before);
  const std::string keys =
      "until \"AIDE.HLP\"\nkey Enter\nuntil \"abc\"\n"
      "key End\ntext \"XYZ\"\nkey Home\ntext \"X\"\n"
      "key Up\nkey End\ntext \"long\"\nkey Home\ntext \"K\"\n"
      "key Down\nkey Down\nkey Down\nkey End\ntext \"123\"\n"
      "key F10\nwait 300\nkey Esc\n" +
      kLeave;
  ASSERT_EQ(Launch({}, keys).status, 0);
  // Line 2 starts 41 bytes after line 1: past the image, so nothing is written for it.
  EXPECT_EQ(Read("run/AIDE.HLP"), "#1\r\n.T1 \"Kourt\"\r\n.P1 \"Xbc#\r\nde#\r\nfg");
}

// Pages are found by their number and not by their place in the file, so page 1 is shown first.
// Saving neither adds a Ctrl-Z nor removes one.
TEST_F(NovaluneExe, PagesOutOfOrderAndTheSizeKept) {
  // Page 2 stands before page 1; the file has no Ctrl-Z, or two.
  std::string page1 = ".T1 \"Premier                       \"\r\n.P1 \"" +
                      Padded("Ligne du premier", 38) + "#\"\r\n";
  std::string page2 = ".T2 \"Second                        \"\r\n.P2 \"" +
                      Padded("Ligne du second", 38) + "#\"\r\n";
  for (const std::string tail : {"", "\x1A\x1A"}) {
    const std::string before = "#2\r\n" + page2 + page1 + tail;
    Write("run/AIDE.HLP", before);
    // These pages hold no "P1L1", so the script waits for the page number instead of using kOpen.
    // The dump is taken before "!" is typed.
    const std::string keys =
        "until \"AIDE.HLP\"\nkey Enter\nuntil \"1/2\"\ndump\nkey End\n"
        "text \"!\"\nkey F10\nwait 300\nkey Esc\n" +
        kLeave;
    ASSERT_EQ(Launch({}, keys).status, 0);
    EXPECT_EQ(BoxRow(0, 7), "│Premier                        1/2    │");
    EXPECT_EQ(BoxRow(0, 9), "│Ligne du premier                      │");
    EXPECT_EQ(Read("run/AIDE.HLP"),
              Replaced(before, Padded("Ligne du premier", 38), Padded("Ligne du premier!", 38)))
        << tail.size();
  }
}

TEST_F(NovaluneExe, ACountAboveThePagesPresent) {
  // Three pages announced, two present: the third shows nothing and takes no typing.
  std::string before = HelpFile("\r\n");
  // The first "#2" is the count in the heading line, so only the announced number of pages
  // changes.
  before.replace(before.find("#2"), 2, "#3");
  Write("run/AIDE.HLP", before);
  // Typing is tried on a body line and, after Up, on the title. PgDn on the last page goes round
  // to the first, hence "1/3".
  const std::string keys = kOpen +
                           "key Ctrl-PgDn\nuntil \"3/3\"\ntext \"abc\"\nkey Up\n"
                           "text \"def\"\nkey F10\nwait 300\ndump\nkey PgDn\nuntil \"1/3\"\n"
                           "key Esc\n" +
                           kLeave;
  ASSERT_EQ(Launch({}, keys).status, 0);
  // F10 did write the file, so equal bytes show that the save itself changes nothing.
  EXPECT_EQ(Read("run/AIDE.HLP"), before);
  EXPECT_EQ(BoxRow(0, 7), "│                               3/3    │");
}

TEST_F(NovaluneExe, ProgramHelpPage) {
  Write("run/AIDE.HLP", HelpFile("\r\n"));
  // Waiting for "P1L1" after Esc checks that the page is back once the help closes.
  const std::string keys = kOpen +
                           "key F1\nuntil \"AIDE  SUR\"\ndump\nkey Esc\nuntil \"P1L1\"\n"
                           "key Esc\n" +
                           kLeave;
  ASSERT_EQ(Launch({}, keys).status, 0);
  EXPECT_EQ(BoxRow(0, 7), "│AIDE  SUR   N O V A L U N E  vers. 1.3│");
  EXPECT_EQ(BoxRow(0, 9), "│■ Mode d'écriture:INS(bascule curseur)│");
  // The insert line is on row 9 and the page keys on rows 10 to 12, so row 13 is the first line
  // about line keys and row 19 the last.
  EXPECT_EQ(BoxRow(0, 13), "│   ↑ ↓................ Autre Ligne    │");
  EXPECT_EQ(BoxRow(0, 19), "│   DEL................ Supprime carac.│");
  EXPECT_EQ(BoxRow(0, 21), "└───Pour quitter la page d'aide: ESC───┘");
}

// Letters and F10 have no effect, and Esc leaves with no question about saving, or the script
// would not get back to the list.
TEST_F(NovaluneExe, ViewOnly) {
  const std::string before = HelpFile("\r\n");
  Write("run/AIDE.HLP", before);
  const std::string keys =
      kOpen + "text \"zz\"\nkey F10\nkey PgDn\nuntil \"2/2\"\ndump\nkey Esc\n" + kLeave;
  const suite_test::ProgramResult r = Launch({"/V"}, keys);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kStart + "\nFin normale de NOVALUNE.\n");
  EXPECT_EQ(Read("run/AIDE.HLP"), before);
  EXPECT_EQ(BoxRow(0, 7), "│Titre 2                        2/2    │");
  EXPECT_EQ(BoxRow(0, 21), "└──F1:Aide ▓ ESC: pour autre fichier───┘");
}

// Each case makes the save fail in its own way. The old file must stay whole, and the program must
// still end normally once the changes are given up with "n".
TEST_F(NovaluneExe, FailedSaveKeepsTheOldFile) {
  struct Case {
    const char* name;
    bool readOnly;
    std::map<std::string, std::string> env;
  };
  const Case cases[] = {
      {"a read-only file", true, {}},
      {"a protected drive", false, {{"PC_DRIVE_C_PROTECT", "on"}}},
      {"a full drive", false, {{"PC_DRIVE_C_FREE", "100"}}},
  };
  // F10: the error box, the file stays open and modified. "O": the error box, and the question
  // again.
  const std::string keys = kOpen +
                           "text \"X\"\nkey F10\nuntil \"ERREUR EN SAUVEGARDE !\"\n"
                           "key Space\nkey Esc\nuntil \"SAUVEGARDER\"\ntext \"o\"\n"
                           "until \"ERREUR EN SAUVEGARDE !\"\nkey Space\nuntil \"SAUVEGARDER\"\n"
                           "text \"n\"\n" +
                           kLeave;
  const std::string before = HelpFile("\r\n");
  for (const Case& c : cases) {
    const std::string host = path() + "/run/AIDE.HLP";
    // The read-only case leaves the file at mode 0444, which would stop the next case from writing
    // it.
    if (std::filesystem::exists(host)) chmod(host.c_str(), 0644);
    Write("run/AIDE.HLP", before);
    if (c.readOnly) chmod(host.c_str(), 0444);
    const suite_test::ProgramResult r = Launch({}, keys, c.env);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out, kStart + "\nFin normale de NOVALUNE.\n") << c.name;
    EXPECT_EQ(Read("run/AIDE.HLP"), before) << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path() + "/run"),
                            std::filesystem::directory_iterator{}),
              1)
        << c.name << ": no temporary file left behind";
  }
}

// "#0" announces no pages; 65536 bytes is the first size that is refused. Both lead to a banner
// that waits for a key and then returns to the list.
TEST_F(NovaluneExe, FilesThatCannotBeShown) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;  // a text of the screen that says why
  };
  const Case cases[] = {
      {"no pages", "#0 rien", "Pour un autre fichier à éditer: ESC"},
      {"64 KB or more", std::string(65536, '#'), "Pressez une touche quelconque"},
  };
  for (const Case& c : cases) {
    Write("run/AIDE.HLP", c.bytes);
    // The footer is drawn before the banner, so the script also waits for the block letters; Space
    // then comes when the banner is on the screen.
    const std::string keys = "until \"AIDE.HLP\"\nkey Enter\nuntil \"" + c.shown +
                             "\"\nuntil \"███\"\nkey Space\n" + kLeave;
    const suite_test::ProgramResult r = Launch({}, keys);
    EXPECT_EQ(r.status, 0) << c.name;
    // A file that cannot be shown must not be changed either.
    EXPECT_EQ(Read("run/AIDE.HLP"), c.bytes) << c.name;
  }
}

}  // namespace
}  // namespace helptool
