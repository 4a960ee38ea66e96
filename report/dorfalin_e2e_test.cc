// DORFALIN.EXE run as the user runs it, through the host contract: logs written byte for byte,
// a key script, the screen dumps, the printer on a file and what stays in the terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/cp437.h"
#include "tests/support/files.h"
#include "tests/support/program_dir.h"

namespace report {
namespace {

// The header as QUILMAR writes it, code page 437.
const std::string kHeader =
    std::string(77, '*') + "\r\n" +
    "*  Fichier de m\x82morisation des connexions faites. (Date/R\x82seau/Temps/Prix)  *\r\n" +
    "*" + std::string(24, ' ') + "Q U I L M A R VERSION 2.32" + std::string(25, ' ') + "*\r\n" +
    "\r\n";
// The three records add up to 252 + 600 + 3600 = 4452 seconds, or 1:14:12, and to 2.35 + 3.00 =
// 5.35 francs, since the unknown price adds nothing. 1994 alone holds 852 seconds. The totals
// expected further down come from these sums, so a change here changes them too.
const std::string kRecords =
    "Le  1/ 2/1994 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT   2.35 francs.\r\n"
    "Le  5/ 2/1994 \x85 10: 0: 0 sur le 3614  -->   0h,10m, 0s SOIT   3.00 francs.\r\n"
    "Le 31/12/1995 \x85 23:30: 0 sur le ????  -->   1h, 0m, 0s SOIT ???.?? francs.\r\n";
// Strings at namespace scope are built in the order they stand in the file, so this one must stay
// below kHeader and kRecords. The last byte is Ctrl-Z, the DOS end-of-text mark.
const std::string kLog = kHeader + kRecords + "\x1A";

// UTF-8, unlike the logs: what stays in the terminal is compared in UTF-8, files and printer
// output in code page 437.
const std::string kStart = "DORFALIN version 1.3c pour le programme d'émulation QUILMAR\n";

// googletest builds a new fixture for each test, so ProgramDir is constructed anew and every test
// that needs a log writes its own.
class DorfalinExe : public ::testing::Test, protected suite_test::ProgramDir {
 protected:
  DorfalinExe() : ProgramDir("DORFALIN.EXE", "dorfalin_e2e") {}

  // Row n (1-based) of the first dump, in code page 437, one byte per cell.
  std::string DumpRow(int n) {
    const std::string dump = Read("screen.txt");
    size_t at = dump.find('\n');
    // The search ends on the n-th line break and row n starts just after it, so the dump's first
    // line is skipped. For n = 3 the loop runs twice and stops on the third break. A dump that is
    // too short gives an empty string, and a caller's substr from a later column then throws,
    // which fails the test.
    for (int i = 1; i < n && at != std::string::npos; ++i) at = dump.find('\n', at + 1);
    if (at == std::string::npos) return "";
    // If the row has no line break after it, end is npos; the length is then huge and substr stops
    // at the end of the dump.
    const size_t end = dump.find('\n', at + 1);
    // After the conversion, screen column c is at offset c - 1. In UTF-8 a frame or shade
    // character takes three bytes and would shift everything behind it.
    return pc::Utf8ToCp437(dump.substr(at + 1, end - at - 1));
  }
};

// Ends a script that stands on the results screen. The O is held back until the question shows, so
// the screen itself does not get it as a key.
const std::string kQuit = "key Esc\nuntil \"(o/N)\"\ntext \"O\"\n";

TEST_F(DorfalinExe, FinalLinesAndExitCodes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string log;  // VEVODEZA.INF, none when empty
    int status;
    std::string out;
  };
  // Whole outputs are compared, so an extra line fails as surely as a missing one. A log that is
  // not standard is reported but still ends with status 0.
  const Case cases[] = {
      {"missing log", {}, "", 4, kStart + "\nErreur d'accès au(x) fichier(s) VEVODEZA.INF\n"},
      {"illegal name",
       {"JUIN-95"},
       kLog,
       3,
       kStart + "\nJUIN-95.INF est un nom de fichier(s) illégal.\n"},
      {"two headers",
       {},
       kHeader + kHeader + kRecords,
       0,
       kStart + "\nNombre de connexions reconnues dans VEVODEZA.INF: 3\n"
                "VEVODEZA.INF n'est pas au format standard !\nArrêt normal de DORFALIN.\n"},
      {"no header",
       {},
       kRecords,
       0,
       kStart + "\nNombre de connexions reconnues dans VEVODEZA.INF: 3\n"
                "VEVODEZA.INF n'est pas au format standard !\nArrêt normal de DORFALIN.\n"},
      {"listing without a printer",
       {"/R"},
       kLog,
       6,
       kStart + "\nErreur d'accès à l'imprimante !\n"},
  };
  for (const Case& c : cases) {
    // The cases share one directory, so the log of the case before has to go first. With no such
    // file, remove just returns false.
    std::filesystem::remove(path() + "/VEVODEZA.INF");
    if (!c.log.empty()) Write("VEVODEZA.INF", c.log);
    const suite_test::ProgramResult r = Launch(c.args);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
  }
}

TEST_F(DorfalinExe, UsageText) {
  const suite_test::ProgramResult r = Launch({"/?"});
  EXPECT_EQ(r.status, 7);
  // With position 0, rfind can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(
      r.out.rfind(kStart + "Syntaxe : DORFALIN [<unité>:][<chemin>][<nom>] [/<options>]\n", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("          fera gagner en temps d'exécution (temps d'accès minimisés..).\n"),
            std::string::npos);
}

TEST_F(DorfalinExe, ResultsScreenAfterTheAnalysis) {
  // A trailing blank line and a note at the end do not stop the analysis.
  Write("VEVODEZA.INF", kHeader + kRecords + "note finale\r\n\r\n\x1A");
  const suite_test::ProgramResult r = Launch({}, "until \"Jour\"\ndump\n" + kQuit);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(DumpRow(1).substr(27),
            pc::Utf8ToCp437(" TEMPS ET COUT PAR SERVICE RECONNU (?\?/?\?/?\?\?\?) ░░░░░"));
  EXPECT_EQ(DumpRow(4).substr(28),
            pc::Utf8ToCp437("  3614   -->   600 secondes et    3.00 Francs.░░░░░░"));
  EXPECT_EQ(DumpRow(5).substr(28),
            pc::Utf8ToCp437("  3615   -->   252 secondes et    2.35 Francs.░░░░░░"));
  EXPECT_EQ(DumpRow(9).substr(28),
            pc::Utf8ToCp437("  ????   -->  3600 secondes et  ???.?? Francs.░░░░░░"));
  EXPECT_EQ(DumpRow(7).substr(0, 26), pc::Utf8ToCp437("░      VEVODEZA.INF       "));
  EXPECT_EQ(DumpRow(8).substr(0, 26), pc::Utf8ToCp437("░ Durée TOTALE:   1:14:12 "));
  // The log's first year is shown at the start; the Ctrl→ beside it leads on to 1995.
  EXPECT_EQ(DumpRow(11).substr(0, 45),
            pc::Utf8ToCp437("░░░░░░░░░░░░░░░ MOIS DE 1994 ░Ctrl→░░░░░░░░░░"));
  // February 1994 takes the records of the 1st and the 5th: 252 + 600 = 852 seconds.
  EXPECT_EQ(DumpRow(13).substr(5, 34), pc::Utf8ToCp437("Mois n° 2   852 sec    5.35 Francs"));
  EXPECT_NE(r.out.find("Arrêt normal de DORFALIN.\n"), std::string::npos) << r.out;
}

TEST_F(DorfalinExe, YearMonthAndDayKeys) {
  Write("VEVODEZA.INF", kLog);
  // Ctrl-Right to 1995 (January), Left to December, Ctrl-End to the 31st, TAB to h:m:s.
  Launch({},
         "until \"Jour\"\nkey Ctrl-Right\nuntil \"MOIS DE 1995\"\nkey Left\n"
         "until \"Décembre\"\nkey Ctrl-End\nkey Tab\nkey End\nuntil \"Le 31/12\"\ndump\n" +
             kQuit);
  // The year is still 1995, so Left from January wraps round to December without going back a
  // year.
  EXPECT_EQ(DumpRow(11).substr(15, 14), pc::Utf8ToCp437(" MOIS DE 1995 "));
  // One hour at an unknown price is added up as 0.00.
  EXPECT_EQ(DumpRow(23).substr(42, 33), pc::Utf8ToCp437("Le 31/12   1: 0: 0 soit    0.00 F"));
  EXPECT_EQ(DumpRow(24).substr(50, 18), pc::Utf8ToCp437("Jour à analyser:31"));
}

TEST_F(DorfalinExe, ReportSavedTwiceAndPrinted) {
  Write("VEVODEZA.INF", kLog);
  const std::string printer = path() + "/lpt1.txt";
  Launch({},
         "until \"Jour\"\nkey Ctrl-S\nuntil \"destination\"\nkey Enter\nwait 500\n"
         "key Ctrl-S\nuntil \"destination\"\nkey Enter\nwait 500\nkey Ctrl-P\nwait 500\n" +
             kQuit,
         {{"PC_LPT1", "file:" + printer}});
  const std::string rpt = Read("VEVODEZA.RPT");
  const std::string report = suite_test::ReadFile(printer);
  // On an empty report the last check's size() - 4 would wrap round and substr would throw, so the
  // test stops here instead.
  ASSERT_FALSE(report.empty());
  // The second save takes the place of the first one's Ctrl-Z, which leaves two reports and a
  // single mark. The printed copy is the same text without the mark.
  EXPECT_EQ(rpt, report + report + "\x1A");
  EXPECT_EQ(report.rfind("\r\nANALYSE SUR LE FICHIER: VEVODEZA.INF (De 1994 \x85 1995)\r\n"
                         "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
                         "\xCD\xCD\xCD\xCD\xCD\r\n"
                         " \xFE TEMPS TOTAL DE CONEX. POUR CE FICHIER:   1:14:12\r\n"
                         " \xFE COUT TOTAL DE CONEX. POUR CE FICHIER:     5.35 Francs.\r\n",
                         0),
            0u);
  EXPECT_NE(report.find("  3615    -->   252 secondes et    2.35 Francs.\r\n"), std::string::npos);
  EXPECT_NE(report.find("  ????    -->  3600 secondes et    0.00 Francs.\r\n"), std::string::npos);
  EXPECT_NE(report.find("Mois n\xF8 2   852 sec. soit    5.35 Francs.\r\n"), std::string::npos);
  EXPECT_EQ(report.substr(report.size() - 4), "\r\n\r\n");
}

TEST_F(DorfalinExe, ListingOnThePrinter) {
  Write("VEVODEZA.INF", kLog);
  const std::string printer = path() + "/lpt2.txt";
  // /P=2 selects the second printer, so the profile must have lpt=2 and the output file is tied to
  // PC_LPT2. The listing needs no keys, hence the empty script.
  const suite_test::ProgramResult r =
      Launch({"/P=2", "/R"}, "", {{"PC_LPT2", "file:" + printer}, {"PC_MACHINE", "at,vga,lpt=2"}});
  EXPECT_EQ(r.status, 0);
  const std::string listing = suite_test::ReadFile(printer);
  // Header lines are printed behind "> ", even the empty fourth one; the records follow without
  // it.
  EXPECT_EQ(listing.rfind("> " + std::string(77, '*') + "\r\n", 0), 0u);
  EXPECT_NE(listing.find("> *" + std::string(24, ' ') + "Q U I L M A R VERSION 2.32"),
            std::string::npos);
  EXPECT_NE(listing.find("\r\n> \r\nLe  1/ 2/1994 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT "
                         "  2.35 francs.\r\n"),
            std::string::npos);
  EXPECT_NE(listing.find("sur le ????  -->   1h, 0m, 0s SOIT   0.00 francs.\r\n"),
            std::string::npos);
  // Four header lines and three records make seven lines sent.
  EXPECT_NE(r.out.find("Numéro de la ligne envoyée à l'imprimante: 7\n"), std::string::npos)
      << r.out;
}

TEST_F(DorfalinExe, CtrlBreakDuringTheCountPass) {
  std::string log = kHeader;
  // 1200 records keep the first pass busy long enough for the key to arrive while it is still
  // counting.
  for (int i = 0; i < 400; ++i) log += kRecords;
  Write("VEVODEZA.INF", log + "\x1A");
  const suite_test::ProgramResult r = Launch({}, "wait 2000\nkey Ctrl-Break\n");
  EXPECT_EQ(r.status, 0);
  // Ctrl-Break is written where the count would have stood, and an interrupted run still exits
  // with 0.
  EXPECT_NE(r.out.find("Nombre de connexions reconnues dans VEVODEZA.INF: Ctrl-Break\n"
                       "Interruption de DORFALIN.\n"),
            std::string::npos)
      << r.out;
}

TEST_F(DorfalinExe, WildcardsAndDirectories) {
  std::filesystem::create_directories(path() + "/LOGS");
  Write("LOGS/JANV.INF", kLog);
  // A header with no records counts as not standard, and the run then goes on to the next log.
  Write("LOGS/FEVR.INF", kHeader + "\x1A");
  // Only JANV.INF gets a results screen, so a single kQuit ends the run.
  const suite_test::ProgramResult r =
      Launch({"C:\\LOGS\\"}, "until \"JANV.INF\"\nuntil \"Jour\"\n" + kQuit);
  EXPECT_EQ(r.status, 0);
  // The three lines must follow one another directly, with FEVR.INF first although it was written
  // second.
  EXPECT_NE(r.out.find("Nombre de connexions reconnues dans C:\\LOGS\\FEVR.INF: 0\n"
                       "C:\\LOGS\\FEVR.INF n'est pas au format standard !\n"
                       "Nombre de connexions reconnues dans C:\\LOGS\\JANV.INF: 3\n"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace report

namespace report {
namespace {

// The screen's text rows of the first dump, code page 437.
std::vector<std::string> DumpRows(const std::string& dump) {
  std::vector<std::string> rows;
  size_t at = dump.find('\n') + 1;
  // The limit of 25 rows keeps a later dump in the same file out of the result. Rows can come back
  // shorter than 80 cells, so callers that need the full width pad them.
  while (at < dump.size() && rows.size() < 25) {
    const size_t end = dump.find('\n', at);
    rows.push_back(pc::Utf8ToCp437(dump.substr(at, end - at)));
    at = end + 1;
  }
  return rows;
}

TEST_F(DorfalinExe, DateFilterInput) {
  Write("VEVODEZA.INF", kLog);
  // "32" is not a day: a beep and a new input; then the 5th of any month.
  Launch({},
         "until \"Jour\"\nkey Ins\nuntil \"Abandon saisie\"\ntext \"32??????\"\n"
         "wait 500\ntext \"05??????\"\nwait 2000\ndump\n" +
             kQuit);
  EXPECT_EQ(DumpRow(1).substr(27, 48),
            pc::Utf8ToCp437(" TEMPS ET COUT PAR SERVICE RECONNU (05/?\?/?\?\?\?) "));
  // 3614 was called on the 5th and keeps its 600 seconds; 3615 was called on the 1st and drops to
  // zero.
  EXPECT_EQ(DumpRow(4).substr(28, 46), "  3614   -->   600 secondes et    3.00 Francs.");
  EXPECT_EQ(DumpRow(5).substr(28, 46), "  3615   -->     0 secondes et    0.00 Francs.");
  // The file's total ignores the filter.
  EXPECT_EQ(DumpRow(8).substr(1, 24), pc::Utf8ToCp437(" Durée TOTALE:   1:14:12"));
}

TEST_F(DorfalinExe, MonthsGraphAndItsCbeImage) {
  Write("VEVODEZA.INF", kLog);
  // The dump comes before Ctrl-S, so it shows the graph without the box that asks for the file
  // name.
  Launch({},
         "until \"Jour\"\nkey F2\nuntil \"Sauve_CBE\"\ndump\nkey Ctrl-S\n"
         "until \"destination\"\nkey Enter\nwait 500\nkey Esc\nuntil \"Jour\"\n" +
             kQuit);
  const std::vector<std::string> rows = DumpRows(Read("screen.txt"));
  ASSERT_EQ(rows.size(), 25u);
  // February is the only month with time, so its bar has the full height of 7 above the axis on
  // row 11 and ends on row 4, at column 10 + 6 = 16. Its label stands one row higher, from column
  // 11.
  const std::vector<std::string> expected = {
      "",
      "                   TEMPS POUR LES MOIS DE L'ANNEE 1994 (  852 secs.)",
      " Temps \x18    852 secs.",
      "(Sec.) \xB3       \xB1",
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    std::string row = rows[i];
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is erased
    // and matches the empty string.
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, expected[i]) << "row " << i + 1;
  }
  // Columns 6 to 25 of the axis: the crossing at column 8, January's empty mark at 10, February's
  // bar at 16 and March's empty mark at 22.
  EXPECT_EQ(rows[10].substr(5, 20),
            "\xC4\xC4\xC5\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xB1\xC4\xC4\xC4"
            "\xC4\xC4\xC5\xC4\xC4\xC4");
  // The image: rows 1 to 24, 79 characters each, the arrows as blanks.
  std::string cbe;
  for (int i = 0; i < 24; ++i) {
    std::string row = rows[size_t(i)];
    row.resize(80, ' ');
    row.resize(79);
    for (char& c : row) {
      // One of these arrows, 0x1A, is also Ctrl-Z and would read as the end of the text inside the
      // file. The shade 0xB0 becomes a blank as well.
      if (c == '\x18' || c == '\x19' || c == '\x1A' || c == '\x1B' || c == '\xB0') c = ' ';
    }
    cbe += row + "\r\n";
  }
  // 24 rows of 79 characters and a line end make 1944 bytes, and the Ctrl-Z one more. The help on
  // row 25 is left out.
  EXPECT_EQ(Read("VEVODEZA.CBE"), cbe + "\x1A");
}

TEST_F(DorfalinExe, ReportOnAPrinterThatIsNotReady) {
  Write("VEVODEZA.INF", kLog);
  // Four different printer states must lead to the same box and leave the program able to quit
  // normally.
  for (const char* printer : {"none", "ioerror", "paperout", "busy"}) {
    Launch({}, "until \"Jour\"\nkey Ctrl-P\nuntil \"Erreur d'acc\"\ndump\nwait 3000\n" + kQuit,
           {{"PC_LPT1", printer}});
    const std::vector<std::string> rows = DumpRows(Read("screen.txt"));
    ASSERT_EQ(rows.size(), 25u) << printer;
    // The box covers columns 12 to 50 of screen rows 20 to 22: two frame characters around 37
    // cells.
    EXPECT_EQ(rows[19].substr(11, 39), "\xC9" + std::string(37, '\xCD') + "\xBB") << printer;
    EXPECT_EQ(rows[20].substr(11, 39),
              "\xBA"
              "      Erreur d'acc\x8As en LPT1: !      "
              "\xBA")
        << printer;
    EXPECT_EQ(rows[21].substr(11, 39), "\xC8" + std::string(37, '\xCD') + "\xBC") << printer;
  }
}

TEST_F(DorfalinExe, PrinterThatClosesMidListing) {
  // More than a pipe holds, so the listing meets the closed pipe whatever the host's timing.
  std::string log = kHeader;
  // 4500 records of 76 bytes are about 340,000 bytes, while a Linux pipe holds 64 KiB by default
  // and the reader leaves after 100 bytes.
  for (int i = 0; i < 1500; ++i) log += kRecords;
  Write("VEVODEZA.INF", log + "\x1A");
  // Esc at once: the listing no longer waits between lines.
  const suite_test::ProgramResult r =
      Launch({"/R"}, "key Esc\n", {{"PC_LPT1", "pipe:/usr/bin/head -c 100"}});
  EXPECT_EQ(r.status, 6);
  // The literal is cut after \xA9 because a hex escape runs on over hex digits and would swallow
  // the e.
  EXPECT_NE(r.out.find("Num\xC3\xA9ro de la ligne envoy\xC3\xA9"
                       "e \xC3\xA0 l'imprimante: Esc\n"
                       "Erreur d'acc\xC3\xA8s \xC3\xA0 l'imprimante !\n"),
            std::string::npos)
      << r.out;
}

TEST_F(DorfalinExe, PrintScreen) {
  Write("VEVODEZA.INF", kLog);
  const std::string printer = path() + "/lpt1.txt";
  Launch({}, "until \"Jour\"\ndump\nkey Shift-PrtSc\nwait 500\n" + kQuit,
         {{"PC_LPT1", "file:" + printer}});
  const std::vector<std::string> rows = DumpRows(Read("screen.txt"));
  ASSERT_EQ(rows.size(), 25u);
  std::string image;
  // Each row is copied, so the padding and blanking leave the dump's rows as they were.
  for (std::string row : rows) {
    row.resize(80, ' ');
    for (char& c : row) {
      if (c == '\x18' || c == '\x19' || c == '\x1A' || c == '\x1B' || c == '\xB0') c = ' ';
    }
    image += row;
  }
  // The rows follow one another without line ends: 25 times 80 is 2000 characters, then one line
  // end.
  EXPECT_EQ(suite_test::ReadFile(printer), image + "\r\n");
}

TEST_F(DorfalinExe, ConfirmEachFile) {
  Write("VEVODEZA.INF", kLog);
  struct Case {
    const char* answer;
    std::string out;
  };
  // All three answers exit with 0 and skip the analysis, so no count appears; only Ctrl-Break
  // changes the last line.
  const Case cases[] = {
      {"text \"n\"\n",
       kStart + "\nAnalyse du fichier VEVODEZA.INF ? Non\nArrêt normal de DORFALIN.\n"},
      {"key Esc\n",
       kStart + "\nAnalyse du fichier VEVODEZA.INF ? Esc\nArrêt normal de DORFALIN.\n"},
      {"key Ctrl-Break\n",
       kStart + "\nAnalyse du fichier VEVODEZA.INF ? Ctrl-Break\nInterruption de DORFALIN.\n"},
  };
  for (const Case& c : cases) {
    const suite_test::ProgramResult r = Launch({"/c"}, std::string("until \"?\"\n") + c.answer);
    EXPECT_EQ(r.status, 0) << c.answer;
    EXPECT_EQ(r.out, c.out) << c.answer;
  }
}

TEST_F(DorfalinExe, MouseOnTheYearAndTheQuitBox) {
  Write("VEVODEZA.INF", kLog);
  // Column 33 of row 11 lies within the Ctrl→ text, which fills columns 31 to 35. The click at 79
  // 25 brings up the quit question, and the one at 56 10 answers yes.
  const suite_test::ProgramResult r =
      Launch({},
             "until \"Jour\"\nclick 33 11\nuntil \"MOIS DE 1995\"\nwait 300\ndump\nclick 79 25\n"
             "until \"(o/N)\"\nwait 300\nclick 56 10\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(DumpRow(11).substr(15, 14), " MOIS DE 1995 ");
  EXPECT_NE(r.out.find("Arrêt normal de DORFALIN.\n"), std::string::npos) << r.out;
}

TEST_F(DorfalinExe, ReportThatCannotBeWritten) {
  Write("VEVODEZA.INF", kLog);
  // A directory holds the report's name.
  std::filesystem::create_directories(path() + "/VEVODEZA.RPT");
  Launch({},
         "until \"Jour\"\nkey Ctrl-S\nuntil \"destination\"\nkey Enter\nuntil \"Erreur avec\"\n"
         "dump\nwait 3000\n" +
             kQuit);
  // The same place and width as the printer's error box: row 21, columns 12 to 50.
  EXPECT_EQ(DumpRow(21).substr(11, 39),
            "\xBA"
            "      Erreur avec VEVODEZA.RPT       "
            "\xBA");
}

TEST_F(DorfalinExe, CtrlBreakOnTheResultsScreen) {
  Write("VEVODEZA.INF", kLog);
  // The script has no kQuit, because Ctrl-Break leaves the screen without the quit question.
  const suite_test::ProgramResult r = Launch({}, "until \"Jour\"\nkey Ctrl-Break\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Interruption de DORFALIN.\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace report

namespace report {
namespace {

TEST_F(DorfalinExe, ReportInBothDurationFormats) {
  Write("VEVODEZA.INF", kLog);
  // Seconds first, then hours-minutes-seconds after TAB: two reports in one file.
  Launch({},
         "until \"Jour\"\nkey Ctrl-S\nuntil \"destination\"\nkey Enter\nwait 500\nkey Tab\n"
         "key Ctrl-S\nuntil \"destination\"\nkey Enter\nwait 500\n" +
             kQuit);
  const std::string rpt = Read("VEVODEZA.RPT");
  // The first report begins with the same text at offset 0, so the search starts behind it.
  const size_t second = rpt.find("\r\nANALYSE", 10);
  ASSERT_NE(second, std::string::npos);
  const std::string inSeconds = rpt.substr(0, second);
  const std::string inHms = rpt.substr(second);
  // Each line is given with the line ends around it, so neither a longer line nor a part of one
  // can match. The word "sec." stays in some lines even when the time is in hours, minutes and
  // seconds.
  const std::pair<const std::string*, std::string> lines[] = {
      {&inSeconds, "\r\n AU TOTAL -->  4452 secondes et    5.35 Francs.\r\n"},
      {&inSeconds, "\r\nLe  1/ 1:     0 sec. soit    0.00 Francs.\r\n"},
      {&inSeconds, "\r\nDe 23H00 \x85 24H00 ->     0 sec. soit    0.00 Francs.\r\n"},
      {&inSeconds,
       "\r\nTOTAL DE LA JOURN\x90"
       "E     0 sec. soit    0.00 Francs.\r\n"},
      {&inHms, "\r\n  3614    -->   0:10: 0 sec. et    3.00 Francs.\r\n"},
      {&inHms, "\r\n AU TOTAL -->   1:14:12 sec. et    5.35 Francs.\r\n"},
      {&inHms, "\r\nMois n\xF8 2   0:14:12 soit    5.35 Francs.\r\n"},
      {&inHms, "\r\n AU TOTAL   0:14:12 soit    5.35 Francs.\r\n"},
      {&inHms, "\r\nTEMPS ET COUTS POUR LES JOURS  de  Janvier  :\r\nLe  1/ 1    0: 0: 0 soit "},
      {&inHms, "\r\nTEMPS ET COUTS POUR LE  1/ 1/1994:\r\nDe  0H00 \x85  1H00 ->   0: 0: 0 soit "},
      // The file's total is always in hours-minutes-seconds.
      {&inSeconds, "\r\n \xFE TEMPS TOTAL DE CONEX. POUR CE FICHIER:   1:14:12\r\n"},
  };
  for (const auto& [report, line] : lines) {
    EXPECT_NE(report->find(line), std::string::npos) << pc::Cp437StringToUtf8(line);
  }
  EXPECT_EQ(rpt.back(), '\x1A');
  // The first Ctrl-Z is also the last byte, so the second save left none between the two reports.
  EXPECT_EQ(rpt.find('\x1A'), rpt.size() - 1);
}

}  // namespace
}  // namespace report
