// IMPRIME.EXE run as a user runs it, through the host contract: captures written byte for byte in
// a drive, a printer that is a file (or a program), a key script, and what the run leaves: the
// printed bytes, the screen dumps, the lines in the terminal and the exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace pageprint {
namespace {

using suite_test::ReadFile;
using suite_test::WriteFile;

// A page as the printer gets it: 25 lines of 40 characters (the rows given, blanks elsewhere),
// each ended by CR LF, then the spacing lines.
std::string Printed(const std::map<int, std::string>& rows, int spacing = 3) {
  // A full page is 25 × 42 = 1050 bytes, plus 2 for each spacing line, so 1056 with the default 3.
  // Tests that pass /E=0 must give spacing 0 here, or the comparison fails on the trailing CR LF
  // pairs.
  std::string out;
  for (int row = 1; row <= 25; ++row) {
    std::string line = rows.count(row) ? rows.at(row) : "";
    // Pads a short row with blanks, and would equally cut a row given longer than 40. Lengths
    // count bytes, which works because the printer gets an accented letter as one code page byte.
    line.resize(40, ' ');
    out += line + "\r\n";
  }
  for (int i = 0; i < spacing; ++i) out += "\r\n";
  return out;
}

// One capture as QUILMAR writes it: the page's bytes after the form feed, then the end mark.
std::string Capture(const std::string& page) {
  // Neither byte reaches the printer: the form feed starts the page at row 2 and the end mark
  // closes the file. Tests of files lacking either byte write their content directly.
  return "\x0C" + page + "\x1A";
}

// 1Fh is followed by the row and the column, each plus 40h: 45h 41h is row 5, column 1. 19h 42h
// before "e" makes the acute accent. The literals are split because a hex escape swallows every
// hex digit after it, so "\x1BA" or "\x42e" in one piece would be a different character.
const std::string kPageOne = Capture(
    "\x1B"
    "ABONJOUR\x1F\x45\x41Ligne 5 \x19\x42"
    "e");
const std::map<int, std::string> kPageOneRows = {{2, "BONJOUR"}, {6, "Ligne 5 \x82"}};

// GoogleTest builds a new fixture for each test, so each test has its own drive directory. The
// cases looped over inside one test share it, which is why those loops remove the printer file
// before running.
class ImprimeExe : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = suite_test::DistPath("IMPRIME.EXE");
    // A fatal failure in SetUp keeps the test body from running, so a program that is not built
    // gives this message instead of a string of misleading mismatches.
    ASSERT_EQ(access(exe_.c_str(), X_OK), 0) << exe_ << " is not built";
  }

  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
  void File(const std::string& name, const std::string& bytes) { WriteFile(Path(name), bytes); }

  // Runs in the drive C: of the test directory, on the virtual clock, printer LPT1 a file.
  suite_test::ProgramResult Run(const std::vector<std::string>& args,
                                std::map<std::string, std::string> env = {},
                                const std::string& keys = "") {
    // emplace leaves an existing entry alone, so whatever a test passes in env wins over these
    // defaults: {"PC_LPT1", "none"} takes the printer away and {"PC_CLOCK", "real"} replaces the
    // virtual clock.
    env.emplace("PC_CLOCK", "virtual");
    env.emplace("PC_TIMEOUT", "20");
    env.emplace("PC_DRIVE_C", dir_.path());
    env.emplace("PC_LPT1", "file:" + Path("lpt1.prn"));
    env.emplace("PC_SCREEN_TEXT", Path("screen.txt"));
    env.emplace("PC_SCREEN_RAW", Path("screen.raw"));
    if (!keys.empty()) {
      // The script lands in the same directory as the captures. It does not disturb the tests that
      // run on "*", because that pattern picks up .VTX files.
      File("keys.txt", keys);
      env["PC_KEYS"] = Path("keys.txt");
    }
    suite_test::ProgramRun run;
    run.program = exe_;
    run.args = args;
    run.env = env;
    run.workingDirectory = dir_.path();
    return suite_test::Run(run);
  }

  std::string Printer(const std::string& name = "lpt1.prn") const { return ReadFile(Path(name)); }

  // The screen dumps of the run, each record's rows without its header.
  std::vector<std::vector<std::string>> Screens() const {
    // The "--- screen" line is kept as element 0 of its record, so element n is screen row n,
    // counted from 1. Lines ahead of the first such line are dropped.
    std::vector<std::vector<std::string>> screens;
    const std::string text = ReadFile(Path("screen.txt"));
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      // A last line without a newline is still taken: substr stops at the end of the text, and
      // moving to text.size() ends the loop.
      at = end == std::string::npos ? text.size() : end + 1;
      if (line.rfind("--- screen", 0) == 0) {
        screens.emplace_back();
        screens.back().push_back(line);
      } else if (!screens.empty()) {
        screens.back().push_back(line);
      }
    }
    return screens;
  }

  std::string exe_;
  suite_test::TempDir dir_{"imprime_e2e"};
};

TEST_F(ImprimeExe, PrintsEachPageAs25LinesOf40Characters) {
  // 58h 41h is row 24, column 1, the last printed line. 0Eh switches to mosaics and 0Fh back to
  // text; the mosaic 21h between them is expected on the printer as D9h.
  const std::string twoPages =
      "\x0C"
      "PREMIERE\x0C"
      "\x1F\x58\x41"
      "DERNIERE LIGNE\x0E\x21\x0F\x1A";
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> args;
    std::string printed;
    std::string line;
  };
  // The last case shows that just the closing 1Ah acts as an end mark; the one between the two Z
  // is drawn, as DBh. The blank page case still ends with "1 fois", since the line counts copies
  // of the file and not printed pages.
  const Case cases[] = {
      {"one page",
       kPageOne,
       {"PAGE", "/A"},
       Printed(kPageOneRows),
       "PAGE.VTX imprim\xC3\xA9 1 fois."},
      {"two pages, no spacing",
       twoPages,
       {"PAGE", "/A", "/E=0"},
       Printed({{2, "PREMIERE"}}, 0) + Printed({{25, "DERNIERE LIGNE\xD9"}}, 0),
       "PAGE.VTX imprim\xC3\xA9 1 fois."},
      {"two copies",
       kPageOne,
       {"PAGE", "/A", "/C=2"},
       Printed(kPageOneRows) + Printed(kPageOneRows),
       "PAGE.VTX imprim\xC3\xA9 2 fois."},
      {"spacing above 90 gives 90",
       kPageOne,
       {"PAGE", "/A", "/ESPACES=120"},
       Printed(kPageOneRows, 90),
       "PAGE.VTX imprim\xC3\xA9 1 fois."},
      {"the extension typed gives way to .VTX",
       kPageOne,
       {"page.txt", "/a"},
       Printed(kPageOneRows),
       "PAGE.VTX imprim\xC3\xA9 1 fois."},
      {"a file ending with a form feed has no extra page",
       Capture("FIN\x0C"),
       {"PAGE", "/A", "/E=0"},
       Printed({{2, "FIN"}}, 0),
       "PAGE.VTX imprim\xC3\xA9 1 fois."},
      {"a blank page is not printed",
       Capture("\x0C\x0C"),
       {"PAGE", "/A"},
       "",
       "PAGE.VTX imprim\xC3\xA9 1 fois."},
      {"a Ctrl-Z inside is decoded",
       "\x0CZ\x1A"
       "Z\x1A",
       {"PAGE", "/A", "/E=0"},
       Printed({{2, "Z\xDBZ"}}, 0),
       "PAGE.VTX imprim\xC3\xA9 1 fois."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    File("PAGE.VTX", k.file);
    // Without this, the case that prints nothing could read the pages left by the case before it.
    unlink(Path("lpt1.prn").c_str());
    const suite_test::ProgramResult r = Run(k.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Printer(), k.printed);
    // The whole terminal output is compared: one line per file however many copies, then the
    // closing line. It is UTF-8, so é is C3h A9h here but 82h on the printer.
    EXPECT_EQ(r.out, k.line + "\nFin du travail d'impression.\n");
  }
}

TEST_F(ImprimeExe, PortChoosesThePrinterOnATwoPrinterMachine) {
  File("PAGE.VTX", kPageOne);
  struct Case {
    const char* option;
    const char* printer;
  };
  // A port the machine does not have, such as 5 with two printers, falls back to LPT1 and the run
  // still succeeds.
  const Case cases[] = {{"/P=2", "lpt2.prn"}, {"/PORT=2", "lpt2.prn"}, {"/P=5", "lpt1.prn"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.option);
    unlink(Path("lpt1.prn").c_str());
    unlink(Path("lpt2.prn").c_str());
    const auto r = Run({"PAGE", "/A", k.option},
                       {{"PC_MACHINE", "at,vga,lpt=2"}, {"PC_LPT2", "file:" + Path("lpt2.prn")}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Printer(k.printer), Printed(kPageOneRows));
    // The other printer must stay empty, so output sent to both ports would fail too.
    EXPECT_EQ(Printer(std::string(k.printer) == "lpt1.prn" ? "lpt2.prn" : "lpt1.prn"), "");
  }
}

TEST_F(ImprimeExe, FailuresEndWithTheirLineAndCode) {
  File("PAGE.VTX", kPageOne);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    int status;
    std::string lastLines;
  };
  const Case cases[] = {
      {"printer not ready",
       {"PAGE", "/A"},
       {{"PC_LPT1", "none"}},
       2,
       "Connectez votre imprimante...\n"},
      {"illegal character",
       {"PA+GE", "/A"},
       {},
       3,
       "PA+GE.VTX est un nom de fichier(s) ill\xC3\xA9gal.\n"},
      {"name longer than 8",
       {"C:\\PAGES\\NEUFLETTR", "/V"},
       {},
       3,
       "C:\\PAGES\\NEUFLETTR.VTX est un nom de fichier(s) ill\xC3\xA9gal.\n"},
      {"no matching file",
       {"ABSENT", "/V", "/A"},
       {},
       4,
       "ABSENT.VTX, fichier(s) non trouv\xC3\xA9(s).\n"},
      {"a device name is dropped",
       {"NUL", "/V", "/A"},
       {},
       0,
       "PAGE.VTX visualis\xC3\xA9 1 fois.\nFin de la visualisation.\n"},
      {"a directory gets its pattern",
       {"C:\\", "/V", "/A"},
       {},
       0,
       "C:\\PAGE.VTX visualis\xC3\xA9 1 fois.\nFin de la visualisation.\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const auto r = Run(k.args, k.env);
    EXPECT_EQ(r.status, k.status);
    // Despite the field's name this is the entire output, so a failed run must not add a closing
    // line.
    EXPECT_EQ(r.out, k.lastLines);
  }
}

TEST_F(ImprimeExe, UsageForNoArgumentOrQuestionMark) {
  // The three ways to the usage text: no argument, /? alone, and /? joined to another option
  // behind a valid file name. Each ends with code 7.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"/?"}, {"PAGE", "/V/?"}}) {
    const auto r = Run(args);
    EXPECT_EQ(r.status, 7);
    // rfind with position 0 can match just at the start, so this tests a prefix without searching
    // the rest of the text.
    EXPECT_EQ(r.out.rfind("Syntaxe : IMPRIME [<unit\xC3\xA9>:][<chemin>][<nom>] [/<options>]\n", 0),
              0u);
    EXPECT_NE(r.out.find("          \"+\"|\"-\": Vitesse du d\xC3\xA9"
                         "codage;<autres_tchs>:arr\xC3\xAAt/"
                         "reprise du d\xC3\xA9"
                         "codage.\n"),
              std::string::npos);
  }
}

TEST_F(ImprimeExe, FilesOfAPatternInTheirOrder) {
  // Written in reverse order, so that A before B in the output cannot come from the order of
  // creation. NOTE.TXT holds a valid page and must be left out because of its extension.
  File("B.VTX", Capture("DEUX"));
  File("A.VTX", Capture("UN"));
  File("NOTE.TXT", Capture("PAS MOI"));
  const auto r = Run({"*", "/A", "/E=0", "/S"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Printer(), Printed({{2, "UN"}}, 0) + Printed({{2, "DEUX"}}, 0));
  EXPECT_EQ(r.out,
            "A.VTX imprim\xC3\xA9 1 fois.\nB.VTX imprim\xC3\xA9 1 fois.\n"
            "Fin du travail d'impression.\n");
}

TEST_F(ImprimeExe, PageQuestionAnswers) {
  File("PAGE.VTX",
       "\x0C"
       "UN\x0C"
       "DEUX\x0C"
       "TROIS\x1A");
  // Each answer waits for its question to be on the screen, so a key cannot arrive while the page
  // is still being decoded.
  const std::string ask = "until \"Voulez-vous imprimer cette page (O/N) ?\"\n";
  struct Case {
    const char* what;
    std::string keys;
    int status;
    std::string printed;
    std::string out;
  };
  // N skips one page and the file still counts as done. Esc as an answer ends the run with the
  // INTERROMPU line. Ctrl-Break also interrupts the file, but the run closes with the ordinary
  // "Fin du travail" line. All three exit with 0.
  const Case cases[] = {
      {"O, N, O", ask + "text \"o\"\n" + ask + "text \"N\"\n" + ask + "text \"O\"\n", 0,
       Printed({{2, "UN"}}, 0) + Printed({{2, "TROIS"}}, 0),
       "PAGE.VTX imprim\xC3\xA9 1 fois.\nFin du travail d'impression.\n"},
      {"Space hides and shows the question, other keys wait",
       ask + "key Space\nkey Space\ntext \"x\"\ntext \"O\"\n" + ask + "key Esc\n", 0,
       Printed({{2, "UN"}}, 0),
       "Impression de PAGE.VTX interrompue.\n"
       "Travail d'impression INTERROMPU par l'utilisateur.\n"},
      {"Ctrl-Break ends the run after the step", ask + "key Ctrl-Break\n", 0, "",
       "Impression de PAGE.VTX interrompue.\nFin du travail d'impression.\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    unlink(Path("lpt1.prn").c_str());
    const auto r = Run({"PAGE", "/E=0"}, {}, k.keys);
    EXPECT_EQ(r.status, k.status);
    EXPECT_EQ(Printer(), k.printed);
    EXPECT_EQ(r.out, k.out);
  }
}

TEST_F(ImprimeExe, SpaceRestoresRowOneUnderTheQuestion) {
  // 40h 41h is row 0, column 1: the top line, where the question will be drawn. The line feed then
  // brings writing back to column 1 of row 2, where the form feed had left it, so PAGE does not
  // start under the end of STATUT.
  File("PAGE.VTX", Capture("\x1F\x40\x41STATUT\x0A"
                           "PAGE"));
  const auto r = Run({"PAGE", "/V"}, {},
                     "until \"Voulez-vous la page suivante (O/Esc) ?\"\ndump\nkey Space\nwait 100\n"
                     "dump\nkey Space\nwait 100\ndump\ntext \"O\"\nuntil \"Frappez\"\ndump\n"
                     "text \"z\"\n");
  EXPECT_EQ(r.status, 0);
  const auto screens = Screens();
  // Fatal, because the lines below index four records. More are accepted than the four the script
  // asks for.
  ASSERT_GE(screens.size(), 4u);
  const std::string blank(40, ' ');
  // The cursor is just after PAGE, at column 5 of row 2: drawing the question on row 1 must not
  // move it.
  EXPECT_EQ(screens[0][0], "--- screen 40x25 mode 1 cursor 5,2");
  EXPECT_EQ(screens[0][1], "Voulez-vous la page suivante (O/Esc) ?  ");
  EXPECT_EQ(screens[0][2], "PAGE" + blank.substr(4));
  EXPECT_EQ(screens[1][1], "STATUT" + blank.substr(6));
  EXPECT_EQ(screens[2][1], screens[0][1]);
  EXPECT_EQ(screens[3][1], " Frappez \"ESPACE\" ou toute autre touche ");
  EXPECT_EQ(r.out, "PAGE.VTX visualis\xC3\xA9 1 fois.\nFin de la visualisation.\n");
  EXPECT_EQ(Printer(), "") << "/V prints nothing";
}

TEST_F(ImprimeExe, DiscretAsksWithoutShowingTheQuestion) {
  File("PAGE.VTX", Capture("\x1F\x40\x41STATUT\x0A"
                           "PAGE"));
  // No question appears with /D, so the script has no text to wait for and lets a fixed time pass
  // before the dump. The O is still needed for the page to be printed.
  const auto r = Run({"PAGE", "/D", "/E=0"}, {}, "wait 2000\ndump\ntext \"O\"\n");
  EXPECT_EQ(r.status, 0);
  const auto screens = Screens();
  ASSERT_GE(screens.size(), 1u);
  EXPECT_EQ(screens[0][1], "STATUT" + std::string(34, ' '));
  EXPECT_EQ(Printer(), Printed({{1, "STATUT"}, {2, "PAGE"}}, 0));
}

TEST_F(ImprimeExe, ConfirmAsksBeforeEachFile) {
  File("A.VTX", Capture("UN"));
  File("B.VTX", Capture("DEUX"));
  File("C.VTX", Capture("TROIS"));
  // /C without a value asks about each file; with a value it sets the copies, as the next test
  // checks.
  const auto r = Run({"*", "/C", "/A", "/E=0"}, {},
                     "until \"Impression du fichier A.VTX ? \"\ntext \"n\"\n"
                     "until \"Impression du fichier B.VTX ? \"\ntext \"O\"\n"
                     "until \"Impression du fichier C.VTX ? \"\nkey Esc\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Printer(), Printed({{2, "DEUX"}}, 0));
  // A refused file keeps its question with the answer behind it, while for an accepted one the
  // result line takes the question's place. Esc at C.VTX ends the whole run.
  EXPECT_EQ(r.out,
            "Impression du fichier A.VTX ? Non\nB.VTX imprim\xC3\xA9 1 fois.\n"
            "Impression du fichier C.VTX ? Esc\n"
            "Travail d'impression INTERROMPU par l'utilisateur.\n");
}

TEST_F(ImprimeExe, ConfirmWithCopiesValueIsCopies) {
  File("PAGE.VTX", kPageOne);
  const auto r = Run({"PAGE", "/C=2", "/A"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Printer(), Printed(kPageOneRows) + Printed(kPageOneRows));
}

TEST_F(ImprimeExe, APipePrinterThatClosesIsDisconnected) {
  File("PAGE.VTX", kPageOne);
  // The reader quits after 100 bytes, less than a tenth of one 1056-byte copy. A hundred copies
  // make 105,600 bytes, more than the usual 64 KB pipe buffer, so the program is bound to write
  // into a closed pipe instead of finishing first.
  const auto r = Run({"PAGE", "/A", "/C=100"}, {{"PC_LPT1", "pipe:head -c 100"}});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out,
            "L'imprimante vient d'\xC3\xAAtre d\xC3\xA9"
            "connect\xC3\xA9"
            "e !\n"
            "Connectez votre imprimante...\n");
}

TEST_F(ImprimeExe, MonoDrawsOnAttribute7InMode0) {
  // Colour and inverse sequences that would change the attributes on a colour screen; with /M each
  // cell must stay at 07h.
  File("PAGE.VTX", Capture("\x1B\x41\x1B\x54 ROUGE\x1B\x5D"
                           "INV"));
  const auto r = Run({"PAGE", "/V", "/M"}, {}, "until \"ROUGE\"\ndump\ntext \"O\"\ntext \"z\"\n");
  EXPECT_EQ(r.status, 0);
  const std::string raw = ReadFile(Path("screen.raw"));
  ASSERT_GE(raw.size(), 20u);
  const size_t header = raw.find('\n');
  ASSERT_NE(header, std::string::npos);
  EXPECT_EQ(raw.substr(0, header), "VRAM 40 25 0 10 2");
  // The cells follow the header line as pairs of character and attribute, 40 × 25 × 2 = 2000
  // bytes.
  const std::string cells = raw.substr(header + 1, 40 * 25 * 2);
  ASSERT_EQ(cells.size(), 40u * 25 * 2);
  for (int column = 1; column <= 12; ++column) {
    // Row 2 starts at cell 40, so column 1 has its attribute at byte 81 and column 12 at byte 103.
    EXPECT_EQ(uint8_t(cells[size_t((40 + column - 1) * 2 + 1)]), 0x07) << "column " << column;
  }
  // Twelve cells from byte 80. The explicit lengths are needed because the first character is a
  // zero byte, which would otherwise end the string at once; 18 covers nine cells and 6 the three
  // FFh cells after them.
  EXPECT_EQ(cells.substr(80, 24), std::string("\0\x07R\x07O\x07U\x07G\x07"
                                              "E\x07I\x07N\x07V\x07",
                                              18) +
                                      std::string("\xFF\x07\xFF\x07\xFF\x07", 6));
}

TEST_F(ImprimeExe, EndlessDisplayStopsOnEscWithNoPrinter) {
  File("PAGE.VTX", kPageOne);
  // Exit code 0 with the printer set to "none" shows that a display run does not require one.
  const auto r = Run({"PAGE", "/B", "/T=1"}, {{"PC_LPT1", "none"}}, "wait 3000\nkey Esc\n");
  EXPECT_EQ(r.status, 0);
  // Each pass over the files writes its line; Esc ends the pass in hand and the display.
  const std::string last =
      "Visualisation de PAGE.VTX interrompue.\n"
      "Visualisation INTERROMPUE par l'utilisateur.\n";
  ASSERT_GE(r.out.size(), last.size());
  EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
  const std::string pass = "PAGE.VTX visualis\xC3\xA9 1 fois.\n";
  // What precedes the closing lines must divide exactly into whole pass lines; a partial line at
  // the end would fail the comparison in the loop.
  const std::string passes = r.out.substr(0, r.out.size() - last.size());
  EXPECT_GE(passes.size(), 2 * pass.size()) << "the display started again";
  for (size_t at = 0; at < passes.size(); at += pass.size()) {
    EXPECT_EQ(passes.substr(at, pass.size()), pass);
  }
}

TEST_F(ImprimeExe, BadFilesDecodeWithinTheScreen) {
  struct Case {
    const char* what;
    std::string file;
    std::string printed;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"only form feeds", "\x0C\x0C\x0C", ""},
      {"cut inside an escape", "\x0CVU\x1B", Printed({{2, "VU"}}, 0)},
      {"cut inside a position", "\x0CVU\x1F\x45", Printed({{2, "VU"}}, 0)},
      {"cut inside a repetition", "\x0CVU\x12", Printed({{2, "VU"}}, 0)},
      {"positions outside the screen",
       "\x0C\x1F\x7F\x7FX\x1F\x40\x7FY\x1F"
       "99Z\x1B[99;99HW",
       Printed({{2, "XYZ"}, {25, std::string(39, ' ') + "W"}}, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    File("PAGE.VTX", k.file);
    unlink(Path("lpt1.prn").c_str());
    const auto r = Run({"PAGE", "/A", "/E=0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Printer(), k.printed);
  }
}

TEST_F(ImprimeExe, AScreenFilledWithoutFormFeedIsAPageEachTime) {
  // Rows 2 to 25 hold 960 characters; the 960th completes the page, the next ones write over it.
  std::string text;
  for (int i = 0; i < 960; ++i) text += char('A' + i % 26);
  std::map<int, std::string> first, second;
  for (int row = 2; row <= 25; ++row) {
    // Row 3, for example, takes characters 40 to 79 and begins with O, since 40 mod 26 is 14.
    first[row] = text.substr(size_t((row - 2) * 40), 40);
    second[row] = first[row];
  }
  // The third page is the second one with FIN written over its first three characters: without a
  // form feed the screen is not cleared.
  second[2] = "FIN" + first[2].substr(3);
  File("PAGE.VTX", "\x0C" + text + text + "FIN\x1A");
  const auto r = Run({"PAGE", "/A", "/E=0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Printer(), Printed(first, 0) + Printed(first, 0) + Printed(second, 0));
}

TEST_F(ImprimeExe, OneMegabytePageWithoutFormFeedIsShown) {
  // 1,048,576 characters fill the 960 cells 1092 times and leave 256 over, so the decoder
  // completes page after page inside one file. /A keeps it from asking at each of them.
  File("PAGE.VTX", "\x0C" + std::string(1 << 20, 'x') + "\x1A");
  const auto r = Run({"PAGE", "/V", "/A"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "PAGE.VTX visualis\xC3\xA9 1 fois.\nFin de la visualisation.\n");
}

TEST_F(ImprimeExe, EscEndsTheFileInHandAndTheNextGoesOn) {
  // With /T=1 slowing the decoding, the 200 letters are still being drawn when Esc comes. A's
  // unfinished page is not printed, and as no question was open the run goes on to B; the closing
  // line still reports the interruption.
  File("A.VTX", Capture(std::string(200, 'a')));
  File("B.VTX", Capture("DEUX"));
  const auto r = Run({"*", "/A", "/T=1", "/E=0"}, {}, "wait 500\nkey Esc\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Printer(), Printed({{2, "DEUX"}}, 0));
  EXPECT_EQ(r.out,
            "Impression de A.VTX interrompue.\nB.VTX imprim\xC3\xA9 1 fois.\n"
            "Travail d'impression INTERROMPU par l'utilisateur.\n");
}

TEST_F(ImprimeExe, EndlessDisplayOfEmptyFilesStopsOnEsc) {
  // A lone end mark leaves no byte to decode, so Esc has to be noticed between passes and not
  // after a byte.
  File("PAGE.VTX", "\x1A");
  const auto r = Run({"PAGE", "/B"}, {{"PC_CLOCK", "real"}}, "wait 300\nkey Esc\n");
  EXPECT_EQ(r.status, 0);
  const std::string last = "Visualisation INTERROMPUE par l'utilisateur.\n";
  ASSERT_GE(r.out.size(), last.size());
  // The number of passes depends on the real clock here, so just the end of the output is
  // compared.
  EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
}

}  // namespace
}  // namespace pageprint
