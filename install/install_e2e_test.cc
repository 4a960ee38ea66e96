// INSTALL.EXE run as the user runs it, through the host contract: the main screen, the
// information page and the hardware survey against machine profiles and far ends, drawn as the
// text dump shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace install {
namespace {

// Runs the built INSTALL.EXE on folders of a temporary directory, feeding it a key script and
// collecting its screen dumps and speaker log. Tests with several cases launch it repeatedly in
// the same directory, so files left by one case are there for the next unless the test removes
// them.
class InstallExe : public ::testing::Test {
 protected:
  // The folder must exist before Launch, which uses it as drive C: and, unless startFolder_ is
  // changed, as the working directory.
  void SetUp() override { std::filesystem::create_directories(dir_.path() + "/c"); }

  // The caller's environment is taken first and the fixed settings are written over it, so a test
  // cannot replace the clock, the timeout or the output files through env. The key script is
  // rewritten at each launch.
  suite_test::ProgramResult Launch(const std::string& keys,
                                   std::map<std::string, std::string> env = {}) {
    suite_test::ProgramRun run;
    run.program = suite_test::DistPath("INSTALL.EXE");
    run.workingDirectory = dir_.path() + "/" + startFolder_;
    run.env = std::move(env);
    run.env["PC_DRIVE_C"] = dir_.path() + "/c";
    run.env["PC_CLOCK"] = "virtual";
    run.env["PC_TIMEOUT"] = "120";
    run.env["PC_SCREEN_TEXT"] = dir_.path() + "/screen.txt";
    run.env["PC_SPEAKER_LOG"] = dir_.path() + "/speaker.log";
    // COM1 is the one setting with a default that a test may override: the survey test attaches an
    // echoing device there, while other tests run without a port.
    if (!run.env.count("PC_COM1")) run.env["PC_COM1"] = "none";
    suite_test::WriteFile(dir_.path() + "/keys.txt", keys);
    run.env["PC_KEYS"] = dir_.path() + "/keys.txt";
    return suite_test::Run(run);
  }

  // The first dump's rows, each as UTF-8 with its trailing blanks removed.
  std::vector<std::string> FirstDump() {
    const std::string text = suite_test::ReadFile(dir_.path() + "/screen.txt");
    std::vector<std::string> rows;
    // The search begins at the end of the file's first line, which is therefore left out of the
    // rows. From then on the variable stands on the line end just before the row to be read.
    size_t at = text.find('\n');
    while (at != std::string::npos && rows.size() < 25) {
      // When the last row has no line end, the search gives npos, the oversized length is cut to
      // what remains, and the loop stops after that row. A file without any line end gives no
      // rows, which the callers' size checks catch.
      const size_t end = text.find('\n', at + 1);
      std::string row = text.substr(at + 1, end - at - 1);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      rows.push_back(row);
      at = end;
    }
    return rows;
  }

  suite_test::TempDir dir_{"install_e2e"};
  std::string startFolder_ = "c";  // the host folder INSTALL starts in
};

// Down to the survey, wait for its last line, dump, then back and quit.
const std::string kSurveyKeys =
    "until \"Quitter le programme\"\n"
    "key Down\nkey Enter\n"
    "until \"CoProcesseur\"\n"
    "dump\n"
    "key Esc\nuntil \"choix;\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n";

// Each machine profile must produce the exact framed work area. The script waits for the
// coprocessor line because it is the last one written; on the AT with extended memory it stands
// one row lower than on the others, pushed down by the extra memory line.
TEST_F(InstallExe, SurveyAgainstMachinesAndFarEnds) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::vector<std::string> rows;  // rows 17 to 25 of the dump: the framed work area and row 25
  };
  // The figures follow from the settings: 1572864 bytes free are 1.5 times 1048576, shown as 1.5
  // Mo. The second and third cases name no COM1, so Launch sets it to none, and they count 0 ports
  // and, with COM3 alone, 1 port. A protected C: is reported as Inexistant although its free space
  // is still given.
  const Case cases[] = {
      {"an echoing device on COM1, a Hayes modem on COM2, a PC",
       {{"PC_MACHINE", "pc,cga,256k,lpt=2"},
        {"PC_COM1", "sim:echo"},
        {"PC_COM2", "sim:hayes"},
        {"PC_DRIVE_C_FREE", "1572864"}},
       {
           " │           CONFIGURATION MATERIELLE DISPONIBLE SUR CET ORDINATEUR.          │",
           " │Mode vidéo initial......: 80x25 Coul   ▐ Souris détectée en COMi n°1        │",
           " │Lecteurs de disquettes..: 1 floppy(s)  ▐ Voie(s) parallèle(s)....: 2 port(s)│",
           " │Disque dur OU RAM disk..: Existant     ▐ Type d'ordinateur.......: PC       │",
           " │Place disponible sur C:\\:   1.5 Mo.    ▐ Mémoire vive disponible.: 256 Ko.  │",
           " │Voie(s) série(s) dispos.: 2 port(s)    ▐ CoProcesseur numérique..: Absent   │",
           " │Modem HAYES en COMi..: n° 2            ▐                                    │",
           " └────────────────────────────────────────────────────────────────────────────┘",
           "                         \"Esc\" pour retourner au menu",
       }},
      {"an AT with extended memory and a coprocessor, a protected C:, no serial port",
       {{"PC_MACHINE", "at,mda,ext=1024k,fpu,floppies=2"}, {"PC_DRIVE_C_PROTECT", "on"}},
       {
           " │           CONFIGURATION MATERIELLE DISPONIBLE SUR CET ORDINATEUR.          │",
           " │Mode vidéo initial......: 80x25 Mono   ▐ Souris détectée en COMi n°(Aucune) │",
           " │Lecteurs de disquettes..: 2 floppy(s)  ▐ Voie(s) parallèle(s)....: 1 port(s)│",
           " │Disque dur OU RAM disk..: Inexistant   ▐ Type d'ordinateur.......: AT       │",
           " │Place disponible sur C:\\: 2048.0 Mo.   ▐ Mémoire vive disponible.: 640 Ko.  │",
           " │Voie(s) série(s) dispos.: 0 port(s)    ▐ Mémoire vive supplément.: 1024 Ko. │",
           " │Modem HAYES en COMi..: n° NULL (Aucun) ▐ CoProcesseur numérique..: Présent  │",
           " └────────────────────────────────────────────────────────────────────────────┘",
           "                         \"Esc\" pour retourner au menu",
       }},
      {"COM3's UART at 0370h",
       {{"PC_COM3", "file:/dev/null"}, {"PC_COM3_BASE", "0370"}, {"PC_MACHINE", "xt,model=FB"}},
       {
           " │           CONFIGURATION MATERIELLE DISPONIBLE SUR CET ORDINATEUR.          │",
           " │Mode vidéo initial......: 80x25 Coul   ▐ Souris détectée en COMi n°(Aucune) │",
           " │Lecteurs de disquettes..: 1 floppy(s)  ▐ Voie(s) parallèle(s)....: 1 port(s)│",
           " │Disque dur OU RAM disk..: Existant     ▐ Type d'ordinateur.......: XT       │",
           " │Place disponible sur C:\\: 2048.0 Mo.   ▐ Mémoire vive disponible.: 640 Ko.  │",
           " │Voie(s) série(s) dispos.: 1 port(s)    ▐ CoProcesseur numérique..: Absent   │",
           " │Modem HAYES en COMi..: n° NULL (Aucun) ▐                                    │",
           " └────────────────────────────────────────────────────────────────────────────┘",
           "                         \"Esc\" pour retourner au menu",
       }},
  };
  for (const Case& c : cases) {
    // Adds the case's name to the message of a failed check inside the loop.
    SCOPED_TRACE(c.name);
    const suite_test::ProgramResult result = Launch(kSurveyKeys, c.env);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Fin normale du programme d'installation.\n");
    const std::vector<std::string> rows = FirstDump();
    // Stops here when rows are missing, since the iterator 16 places in would otherwise point past
    // the end.
    ASSERT_EQ(rows.size(), 25u);
    // Index 16 is row 17, so the nine rows up to row 25 are compared.
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 16, rows.end()), c.rows);
  }
}

// The main screen with COM3 found at its other place, as it is left between two actions.
const std::vector<std::string> kMainScreenCom3Moved = {
    "                  ┌──┐ ┬  ┬ ┬ ┬   ┌┐┌┐ ┌──┐ ┌──┐",
    "                  │  │ │  │ │ │   │└┘│ │  │ │  │   v 2.32",
    "                  │  │ │  │ │ │   │  │ ├──┤ ├─┬┘",
    "                  │ \\│ │  │ │ │   │  │ │  │ │ \\    & SETUP",
    "                  └──\\ └──┘ ┴ └── ┴  ┴ ┴  ┴ ┴  \\",
    " Unité active [C]   ╔════════════════════════════════════╗",
    " (Sélection: F3)    ║ Informations sur INSTALL/CONFIG(F1)║",
    " Unité progr. [C]   ║ Enoncé de la config. disponible,   ║  F2: Adresses de...",
    " (Sélection: F4)    ║ Définition des inits par défaut.   ║      COM1: 03F8",
    "                    ║ Installation/désinstallation...    ║      COM2: 02F8",
    "                    ║────────────────────────────────────║      COM3: 0370",
    "                    ║ Exécution du programme d'émulation ║      COM4: 02E8",
    "                    ║────────────────────────────────────║",
    "                    ║ Quitter le programme INSTALL !     ║",
    "                    ╚════════════════════════════════════╝",
};

// The dump is taken before any key is sent, so the 0370 on COM3's line can only come from the
// search for ports made at the start. The three other ports keep their usual addresses, and both
// drive letters are C because INSTALL starts there.
TEST_F(InstallExe, MainScreenShowsWhereTheUartsWereFound) {
  const suite_test::ProgramResult result =
      Launch("until \"Quitter le programme\"\ndump\nkey Esc\nuntil \"(o/N)\"\nkey O\n",
             {{"PC_COM3", "file:/dev/null"}, {"PC_COM3_BASE", "0370"}});
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> rows = FirstDump();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 15), kMainScreenCom3Moved);
  // Index 24 is row 25, the help line. Rows 16 to 24, where the work area opens, are not compared
  // here.
  EXPECT_EQ(rows[24],
            "   ↑,←,↓,→E,PgUp,PgDn,Home,End: choix; ◄┘: exécution de l'option; Esc: quitter.");
}

// Each script must end the program by itself, with the normal closing message and the stated
// number of beeps. Those that finish with Enter on the last item hold no answer to a question, as
// that way out asks none.
TEST_F(InstallExe, QuittingAndTheKeysOfTheMenu) {
  struct Case {
    const char* name;
    std::string keys;
    int beeps;  // lines of the speaker log
  };
  // In the second case the waits of 500 ms outlast the 200 ms for which the answer is displayed,
  // so the next search for "(o/N)" finds a new box and not the old one. In the last case X and F9
  // beep once each, which makes 2, while PgDn silently reaches the last item.
  const Case cases[] = {
      {"Esc then O", "key Esc\nuntil \"(o/N)\"\nkey O\n", 0},
      {"N and Esc keep the menu",
       "key Esc\nuntil \"(o/N)\"\nkey N\nwait 500\nkey Esc\nuntil \"(o/N)\"\nkey Esc\n"
       "wait 500\nkey Esc\nuntil \"(o/N)\"\nkey O\n",
       0},
      {"Enter on the last item", "key End\nkey Enter\n", 0},
      {"Up from the first item wraps to the last", "key Up\nkey Enter\n", 0},
      {"a key of no use beeps", "key X\nkey F9\nkey PgDn\nkey Enter\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one directory, so a log left by the previous case would be counted again
    // when this one makes no sound.
    std::filesystem::remove(dir_.path() + "/speaker.log");
    const suite_test::ProgramResult result = Launch("until \"Quitter le programme\"\n" + c.keys);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Fin normale du programme d'installation.\n");
    // No log at all counts as no beep.
    const std::string log = std::filesystem::exists(dir_.path() + "/speaker.log")
                                ? suite_test::ReadFile(dir_.path() + "/speaker.log")
                                : "";
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.beeps);
  }
}

// Brackets the duration from both sides, so that a survey that gives up too early fails as surely
// as one that takes too long.
TEST_F(InstallExe, TheSurveyTakesItsTimeOnSilentPorts) {
  // Four ports tested one after the other, 2.4 s each when nothing answers.
  struct Case {
    int limitMs;
    int status;
  };
  // Four times 2.4 s is 9.6 s. A limit of 9000 ms runs out first and stops the run with status
  // 125; a limit of 11000 ms leaves 1.4 s to spare and the run ends normally.
  const Case cases[] = {{9000, 125}, {11000, 0}};
  for (const Case& c : cases) {
    const suite_test::ProgramResult result = Launch(
        "until \"Quitter le programme\"\nkey Down\nkey Enter\nuntil \"Enonc\"\n"
        "until \"CoProcesseur\" " +
        std::to_string(c.limitMs) +
        "\nkey Esc\nuntil \"choix;\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n");
    EXPECT_EQ(result.status, c.status) << c.limitMs;
  }
}

// The modem label is on the screen while the ports are still being tested, so Esc arrives in the
// middle of the work. The script then waits for "choix;", a word of the menu's help line, which
// the survey replaces with its own.
TEST_F(InstallExe, EscDuringTheTestsGoesBackToTheMenu) {
  const suite_test::ProgramResult result = Launch(
      "until \"Quitter le programme\"\nkey Down\nkey Enter\nuntil \"Modem HAYES\"\n"
      "key Esc\nuntil \"choix;\"\ndump\nkey Esc\nuntil \"(o/N)\"\nkey O\n");
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> rows = FirstDump();
  ASSERT_EQ(rows.size(), 25u);
  // Rows 16 to 24 are the whole frame with its top border, and all of it must be blank again. The
  // loop counts rows from 1 and the vector from 0.
  for (int row = 16; row <= 24; ++row) EXPECT_EQ(rows[size_t(row - 1)], "") << row;
}

const std::vector<std::string> kInformationPage = {
    "",
    "                   ~ Informations générales sur InstALL ~",
    "        (Utilitaire d'initialisation et d'installation pour QUILMAR)",
    "",
    "1-Informations: L'actuelle page explicite les fonctions de InstALL.",
    "      Une bonne méthode d'utilisation de \"InstALL\" consiste à exécuter dans",
    "    l'ordre ses fonctions 1 à 4 lors de sa TOUTE PREMIERE utilisation...",
    "",
    "2-Configuration: Une description sommaire du matériel disponible est donnée.",
    "",
    "3-Initialisation:",
    "      Un fichier INIT.CNF est créé pour mémoriser les caractéristiques couran-",
    "    tes d'utilisation que vous désirez pour QUILMAR.",
    "",
    "4-Installation/Désinstallation du programme:",
    "  a/ Sur disquette: (Installation uniquement)",
    "      Création d'une disquette fonctionnelle de QUILMAR avec IMPRIME.EXE.",
    "  b/ Sur disque dur:",
    "      InstALL va créer un répertoire (QUIL par défaut) sur votre disque dur.",
    "    Il contiendra INSTALL, NOVALUNE, GASTRIM, IMPRIME, DORFALIN et QUILMAR !...",
    "    Le fichier BATch QUIL.BAT vous permettra d'accéder directement à QUILMAR",
    "    à partir de la racine du disque (Tapez QUIL, et c'est tout !).",
    "",
    "5-Exécution de l'émulateur: QUILMAR est immédiatement exécuté...",
    "                 Pressez une touche pour retourner au menu...",
};

// The page covers the menu and holds no "Quitter le programme" itself, so the second search for
// these words can succeed only after the saved screen is back.
TEST_F(InstallExe, InformationPage) {
  // Once a key is pressed the menu comes back (else the second `until` stops the run, 125).
  const suite_test::ProgramResult result = Launch(
      "until \"Quitter le programme\"\nkey F1\nuntil \"Pressez une touche\"\ndump\n"
      "key Space\nuntil \"Quitter le programme\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n");
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> rows = FirstDump();
  ASSERT_EQ(rows.size(), 25u);
  // All 25 rows are compared, which also checks that the last numbered line, written in two
  // pieces, joins up.
  EXPECT_EQ(rows, kInformationPage);
}

// A distribution directory on A:, installed onto C: by a key script.
class InstallOnDisk : public InstallExe {
 protected:
  // The programs are stand-alone text files holding their own name, so a copy made under the wrong
  // name shows in its contents. Source must give the same bytes as these lines: a file added or
  // changed here needs the same change there.
  void SetUp() override {
    InstallExe::SetUp();
    std::filesystem::create_directories(dir_.path() + "/a");
    for (const char* program : {"INSTALL.EXE", "NOVALUNE.EXE", "GASTRIM.EXE", "IMPRIME.EXE",
                                "DORFALIN.EXE", "QUILMAR.EXE"}) {
      suite_test::WriteFile(dir_.path() + "/a/" + program, std::string(program) + " bytes");
    }
    suite_test::WriteFile(dir_.path() + "/a/QUILMAR.HLP", std::string(9000, 'h'));
    suite_test::WriteFile(dir_.path() + "/a/A_DROITE.HPV", "hpv");
    suite_test::WriteFile(dir_.path() + "/a/A_DROITE.HPT", "hpt");
    suite_test::WriteFile(dir_.path() + "/a/INIT.CNF", "cnf");
    suite_test::WriteFile(dir_.path() + "/a/INIT.PRX", "prx");
    suite_test::WriteFile(dir_.path() + "/a/PERSO.MAC", "mac");
    suite_test::WriteFile(dir_.path() + "/a/HAYES.MDM", "mdm");
    suite_test::WriteFile(dir_.path() + "/a/AMIS.ANR", "anr");
  }
  // The program that runs is still the built one that Launch names; A: only supplies the files to
  // copy and the path the program is told it was started from. The start folder remains "a" for
  // later launches of the same test.
  suite_test::ProgramResult RunFromA(const std::string& keys,
                                     std::map<std::string, std::string> env = {}) {
    env["PC_DRIVE_A"] = dir_.path() + "/a";
    env["PC_PROGRAM"] = "A:\\INSTALL.EXE";
    startFolder_ = "a";
    return Launch(keys, env);
  }
  std::string C(const std::string& relative) { return dir_.path() + "/c/" + relative; }
  // What each distribution file holds.
  static std::string Source(const std::string& name) {
    // The help file is tested first, as the rule for extensions below would give "hlp" for it. A
    // program gives its name and " bytes", and any other file its extension in small letters:
    // INIT.CNF gives "cnf".
    if (name == "QUILMAR.HLP") return std::string(9000, 'h');
    if (name.find(".EXE") != std::string::npos) return name + " bytes";
    std::string extension = name.substr(name.find('.') + 1);
    // The cast is needed because tolower is undefined for negative values, which a plain char may
    // hold.
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
  }
};

// To the sub-menu's first item; then the drive, the three answers and the directory.
std::string InstallKeys(const std::string& answers, const std::string& directory) {
  // Three Downs lead from item 1 to item 4. The answers must cover the mouse, modem and last
  // configuration questions in that order, since the script next waits for the question about the
  // directory. The dump is taken at the closing line; after it come Space, Esc for the sub-menu,
  // Esc for the menu and O.
  return "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Down\nkey Enter\n"
         "until \"Installer sur disque\"\nkey Enter\nuntil \"unit\"\nkey C\n" +
         answers + "until \"pour l'\"\ntext \"" + directory +
         "\"\nkey Enter\n"
         "until \"pressez une touche\"\ndump\nkey Space\nkey Esc\nuntil \"choix;\"\nkey Esc\n"
         "until \"(o/N)\"\nkey O\n";
}

// Checks the batch file byte for byte against the answers given, then that each file of the
// distribution arrived whole.
TEST_F(InstallOnDisk, BatchFileAndCopies) {
  struct Case {
    const char* name;
    std::string answers;
    std::string quilBat;
  };
  const Case cases[] = {
      {"mouse on COM1, a 2400-baud modem, no last configuration",
       "until \"souris (N\"\nkey 1\nuntil \"9600\"\nkey N\nuntil \"derni\"\nkey N\n",
       "CD QUIL\r\nQUILMAR /G1/R-"},
      {"no mouse, a 9600-baud modem, the last configuration",
       "until \"souris (N\"\nkey N\nuntil \"9600\"\nkey O\nuntil \"derni\"\nkey O\n",
       "CD QUIL\r\nQUILMAR /DC\r\nCD \\\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory that already exists is refused as a target, so the second case could not go on
    // if QUIL were still there. CONFIG.SYS is left in place on purpose of the check further down.
    std::filesystem::remove_all(C("QUIL"));
    std::filesystem::remove(C("QUIL.BAT"));
    std::filesystem::remove(C("INSMK.$$$"));
    const suite_test::ProgramResult result = RunFromA(InstallKeys(c.answers, "QUIL"));
    ASSERT_EQ(result.status, 0) << result.err << suite_test::ReadFile(dir_.path() + "/screen.txt");
    EXPECT_EQ(suite_test::ReadFile(C("QUIL.BAT")), c.quilBat);
    for (const char* name :
         {"INSTALL.EXE", "NOVALUNE.EXE", "GASTRIM.EXE", "IMPRIME.EXE", "DORFALIN.EXE",
          "QUILMAR.EXE", "QUILMAR.HLP", "A_DROITE.HPV", "A_DROITE.HPT", "INIT.CNF", "INIT.PRX",
          "PERSO.MAC", "HAYES.MDM", "AMIS.ANR"}) {
      EXPECT_EQ(suite_test::ReadFile(C("QUIL/") + name), Source(name)) << name;
      // The source is read again too: installing must leave the distribution as it was.
      EXPECT_EQ(suite_test::ReadFile(dir_.path() + "/a/" + name), Source(name)) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(C("INSMK.$$$")));
    // The second case starts with the CONFIG.SYS edited by the first, so this also shows that the
    // STACKS line is not added twice. The final byte 1A is the DOS end-of-file mark.
    EXPECT_EQ(suite_test::ReadFile(C("CONFIG.SYS")), "STACKS=0,0\x1A");
  }
}

// The closing line says "terminée" only when every program and the batch file are there; else it
// names what is missing.
TEST_F(InstallOnDisk, AnIncompleteInstallationSaysWhatIsMissing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string atPrompts;  // keys between the directory's name and the closing line
    std::string shown;      // a line of the screen, besides the closing one
    std::string missing;
  };
  // Removing a program from A: brings up the disk-change prompt, where Esc leaves that program out
  // and lets the rest go on. The missing names are joined by commas, with the batch file after the
  // programs.
  const Case cases[] = {
      {"a program left out at the disk-change prompt",
       [&] { std::filesystem::remove(dir_.path() + "/a/GASTRIM.EXE"); },
       "until \"ESC)\"\ndump\nwait 300\nkey Esc\n", "Fichier C:\\QUIL.BAT créé.", "GASTRIM.EXE"},
      // The disk-change prompt holds the lines above it on the screen.
      {"a batch file that cannot be created, and a program left out",
       [&] {
         // A directory with the batch file's name makes it impossible to create the file.
         std::filesystem::create_directories(C("QUIL.BAT"));
         std::filesystem::remove(dir_.path() + "/a/GASTRIM.EXE");
       },
       "until \"ESC)\"\ndump\nwait 300\nkey Esc\n", "Erreur sur le fichier C:\\QUIL.BAT",
       "GASTRIM.EXE,QUIL.BAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs just before the launch, on a drive that the end of the previous round has put back in
    // order.
    c.arrange();
    const std::string keys =
        "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Down\nkey Enter\n"
        "until \"Installer sur disque\"\nkey Enter\nuntil \"unit\"\nkey C\n"
        "until \"souris (N\"\nkey N\nuntil \"9600\"\nkey O\nuntil \"derni\"\nkey N\n"
        "until \"pour l'\"\ntext \"QUIL\"\nkey Enter\n" +
        c.atPrompts +
        "until \"Pressez une touche\"\ndump\nkey Space\nkey Esc\nuntil \"choix;\"\nkey Esc\n"
        "until \"(o/N)\"\nkey O\n";
    // The script waits for "Pressez" with a capital, as the incomplete closing line has it; the
    // line of a finished installation writes it small, so the wait would not be satisfied by it.
    const suite_test::ProgramResult result = RunFromA(keys);
    const std::string screens = suite_test::ReadFile(dir_.path() + "/screen.txt");
    ASSERT_EQ(result.status, 0) << result.err << screens;
    EXPECT_NE(
        screens.find("Installation incomplète, manque: " + c.missing + ". Pressez une touche"),
        std::string::npos)
        << screens;
    EXPECT_NE(screens.find(c.shown), std::string::npos) << screens;
    // The file holds the dump from the prompt as well as the final one, and neither may announce
    // success.
    EXPECT_EQ(screens.find("Installation terminée"), std::string::npos) << screens;
    // What could be copied was.
    EXPECT_EQ(suite_test::ReadFile(C("QUIL/QUILMAR.EXE")), Source("QUILMAR.EXE"));
    EXPECT_EQ(suite_test::ReadFile(C("QUIL/AMIS.ANR")), Source("AMIS.ANR"));
    std::filesystem::remove_all(C("QUIL"));
    // remove_all is used because in the second case this name is a directory. GASTRIM.EXE is then
    // written again, or the next case would start without it.
    std::filesystem::remove_all(C("QUIL.BAT"));
    std::filesystem::remove(C("INSMK.$$$"));
    suite_test::WriteFile(dir_.path() + "/a/GASTRIM.EXE", Source("GASTRIM.EXE"));
  }
}

TEST_F(InstallOnDisk, ACopyStoppedAfterTheProgramsIsAnAbandonedInstallation) {
  // The help file does not fit in what is left once the programs are copied: its copy fails, and
  // the installation is undone as one stopped at a program would be, the earlier batch file put
  // back.
  suite_test::WriteFile(dir_.path() + "/a/QUILMAR.HLP", std::string(700 * 1024, 'h'));
  // Something to put back: without an earlier batch file, the undoing could not be told from a
  // plain deletion.
  suite_test::WriteFile(C("QUIL.BAT"), "CD ANCIEN\r\nQUILMAR ");
  const std::string keys =
      "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Down\nkey Enter\n"
      "until \"Installer sur disque\"\nkey Enter\nuntil \"unit\"\nkey C\n"
      "until \"souris (N\"\nkey N\nuntil \"9600\"\nkey O\nuntil \"derni\"\nkey N\n"
      "until \"pour l'\"\ntext \"QUIL\"\nkey Enter\nuntil \"interrompue\"\ndump\nwait 2000\nkey "
      "Esc\n"
      "until \"choix;\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n";
  // 655360 bytes are 640 KB, which passes the check for 600 KB made before the copies. The help
  // file alone is 700 KB, so its copy fails however little the programs have taken.
  const suite_test::ProgramResult result = RunFromA(keys, {{"PC_DRIVE_C_FREE", "655360"}});
  const std::string screens = suite_test::ReadFile(dir_.path() + "/screen.txt");
  ASSERT_EQ(result.status, 0) << result.err << screens;
  EXPECT_NE(screens.find("Installation interrompue: Erreur en écriture"), std::string::npos)
      << screens;
  EXPECT_EQ(screens.find("Installation termin"), std::string::npos) << screens;
  // The directory and the marker did not exist before this run and must be gone, while the batch
  // file must have its old text, to the byte.
  EXPECT_FALSE(std::filesystem::exists(C("QUIL"))) << screens;
  EXPECT_EQ(suite_test::ReadFile(C("QUIL.BAT")), "CD ANCIEN\r\nQUILMAR ");
  EXPECT_FALSE(std::filesystem::exists(C("INSMK.$$$")));
}

TEST_F(InstallOnDisk, TheCountOfBytesCopiedShows) {
  const suite_test::ProgramResult result = RunFromA(InstallKeys(
      "until \"souris (N\"\nkey N\nuntil \"9600\"\nkey O\nuntil \"derni\"\nkey N\n", "QUIL"));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string screens = suite_test::ReadFile(dir_.path() + "/screen.txt");
  // AMIS.ANR holds the three bytes "anr", so its finished line reads 3 out of 3, with the count
  // padded on the left.
  EXPECT_NE(screens.find("Copie de AMIS.ANR    :      3 octets transférés sur 3."),
            std::string::npos)
      << screens;
}

TEST_F(InstallOnDisk, AnAbandonedInstallationRemovesOnlyWhatItMade) {
  // An earlier installation's batch file and marker are there; the new one is abandoned at the
  // directory's name.
  suite_test::WriteFile(C("QUIL.BAT"), "CD ANCIEN\r\nQUILMAR ");
  suite_test::WriteFile(C("INSMK.$$$"), "");
  const std::string keys =
      "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Down\nkey Enter\n"
      "until \"Installer sur disque\"\nkey Enter\nuntil \"unit\"\nkey C\n"
      "until \"souris (N\"\nkey N\nuntil \"9600\"\nkey O\nuntil \"derni\"\nkey N\n"
      "until \"pour l'\"\nkey Esc\nuntil \"Installer sur disque\"\nkey Esc\nuntil \"choix;\"\n"
      "key Esc\nuntil \"(o/N)\"\nkey O\n";
  const suite_test::ProgramResult result = RunFromA(keys);
  ASSERT_EQ(result.status, 0) << result.err;
  // Unlike the run stopped during the copies, this one found a marker already there, so the marker
  // has to survive together with the old batch file.
  EXPECT_EQ(suite_test::ReadFile(C("QUIL.BAT")), "CD ANCIEN\r\nQUILMAR ");
  EXPECT_TRUE(std::filesystem::exists(C("INSMK.$$$")));
  EXPECT_FALSE(std::filesystem::exists(C("QUIL")));
}

// The names are tried one after the other in a single run, and a good name must still be accepted
// after the refusals.
TEST_F(InstallOnDisk, RefusedDirectoryNamesBeepAndAreAskedAgain) {
  std::filesystem::create_directories(C("EXISTE"));
  std::string keys =
      "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Down\nkey Enter\n"
      "until \"Installer sur disque\"\nkey Enter\nuntil \"unit\"\nkey C\n"
      "until \"souris (N\"\nkey N\nuntil \"9600\"\nkey O\nuntil \"derni\"\nkey N\n";
  // EXISTE is refused because the directory was created above; the others are refused for their
  // form. Each wait of 300 ms gives the program time to reject a name before the next one is
  // typed.
  for (const char* refused : {".", "..", "\\\\QUIL", "C:QUIL", "EXISTE", "A..B"}) {
    keys += "until \"pour l'\"\ntext \"" + std::string(refused) + "\"\nkey Enter\nwait 300\n";
  }
  keys +=
      "text \"NOUVEAU\"\nkey Enter\nuntil \"pressez une touche\"\ndump\nkey Space\nkey Esc\n"
      "until \"choix;\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n";
  const suite_test::ProgramResult result = RunFromA(keys);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string log = suite_test::ReadFile(dir_.path() + "/speaker.log");
  // Six refused names give six lines in the log, so the good name and the other keys must have
  // been silent.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6);
  // The batch file must change to the directory that was finally accepted, and the answers N, O, N
  // leave the command without options.
  EXPECT_EQ(suite_test::ReadFile(C("QUIL.BAT")), "CD NOUVEAU\r\nQUILMAR ");
  EXPECT_TRUE(std::filesystem::exists(C("NOUVEAU/QUILMAR.EXE")))
      << suite_test::ReadFile(dir_.path() + "/screen.txt");
  EXPECT_FALSE(std::filesystem::exists(C("EXISTE/QUILMAR.EXE")));
}

// The script goes straight from the drive's letter to the message: the room is checked before the
// mouse question, and so before a batch file or marker is written.
TEST_F(InstallOnDisk, TooLittleRoomInstallsNothing) {
  const std::string keys =
      "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Down\nkey Enter\n"
      "until \"Installer sur disque\"\nkey Enter\nuntil \"unit\"\nkey C\n"
      "until \"Ko. n\"\ndump\nkey Space\nkey Esc\nuntil \"choix;\"\nkey Esc\nuntil \"(o/N)\"\n"
      "key O\n";
  // 500 KB, less the cluster the edited CONFIG.SYS takes.
  const suite_test::ProgramResult result = RunFromA(keys, {{"PC_DRIVE_C_FREE", "512000"}});
  // The program itself ends normally; the refusal shows on the screen and not in its status.
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> rows = FirstDump();
  ASSERT_EQ(rows.size(), 25u);
  // Indexes 16 and 17 are rows 17 and 18, the first two inside the frame. The 512000 bytes are 500
  // KB, and the message gives 499 because of the cluster already used.
  EXPECT_EQ(rows[16],
            " │  Vous n'avez pas assez de place sur votre disque dur C: pour installer     │");
  EXPECT_EQ(rows[17],
            " │la totalité des programmes... (499 Ko. libres) pour 600 Ko. nécessaires !   │");
  EXPECT_FALSE(std::filesystem::exists(C("INSMK.$$$")));
  EXPECT_FALSE(std::filesystem::exists(C("QUIL.BAT")));
}

// INSTALL's own files must go whatever the answer. The question concerns what else the directory
// holds, and the directory itself stays exactly as long as the user's file does.
TEST_F(InstallOnDisk, UninstallingKeepsWhatTheUserMadeUnlessAsked) {
  struct Case {
    const char* answer;
    bool userFileStays;
  };
  // Enter alone must act as N, so that keeping the file is the default.
  const Case cases[] = {{"N", true}, {"Enter", true}, {"O", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::filesystem::remove_all(C("QUIL"));
    // Built anew for each case, since the uninstallation before it has deleted most of these
    // files.
    std::filesystem::create_directories(C("QUIL"));
    suite_test::WriteFile(C("QUIL/QUILMAR.EXE"), "q");
    suite_test::WriteFile(C("QUIL/QUILMAR.HLP"), "h");
    suite_test::WriteFile(C("QUIL/CAPTURE.TXT"), "mine");
    suite_test::WriteFile(C("QUIL.BAT"), "CD QUIL\r\nQUILMAR ");
    suite_test::WriteFile(C("INSMK.$$$"), "");
    // D is pressed first although the test sets up no such drive; the question must still be open
    // for C afterwards. Enter at the next question takes the directory that is offered.
    const std::string keys =
        "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Down\nkey Enter\n"
        "until \"Installer sur disque\"\nkey Down\nkey Enter\nuntil \"allouer\"\nkey D\n"
        "wait 300\nkey C\nuntil \"mulateur: \"\nkey Enter\nuntil \"(o/N)\"\nkey " +
        std::string(c.answer) +
        "\nuntil \"pressez une touche\"\nkey Space\nkey Esc\nuntil \"choix;\"\nkey Esc\n"
        "until \"(o/N)\"\nkey O\n";
    const suite_test::ProgramResult result = RunFromA(keys);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(std::filesystem::exists(C("QUIL/QUILMAR.EXE")));
    EXPECT_FALSE(std::filesystem::exists(C("QUIL/QUILMAR.HLP")));
    EXPECT_EQ(std::filesystem::exists(C("QUIL/CAPTURE.TXT")), c.userFileStays);
    EXPECT_EQ(std::filesystem::exists(C("QUIL")), c.userFileStays);
    EXPECT_FALSE(std::filesystem::exists(C("QUIL.BAT")));
    EXPECT_FALSE(std::filesystem::exists(C("INSMK.$$$")));
  }
}

// The configuration item: the file read, its summary, key 2 writing it where CNFPATH says.
TEST_F(InstallExe, TheConfigurationIsWrittenWhereCnfPathSays) {
  // Two Downs reach the third item. Key 3 changes the label from "noms" to "des", and waiting for
  // the new label makes sure that it was handled before key 2 writes the file.
  const std::string keys =
      "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Enter\n"
      "until \"3-Affichage noms\"\ndump\nkey 3\nuntil \"3-Affichage des\"\nkey 2\n"
      "until \"choix;\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n";
  std::filesystem::create_directories(dir_.path() + "/c/CFG");
  // A short file with two settings, a numbered entry and the end mark; the rest of what is written
  // must come from the program.
  suite_test::WriteFile(dir_.path() + "/c/CFG/INIT.CNF",
                        "_TEMPO=4\r\n_MODEM=2\r\n11 C:\\ED.EXE@\r\n\x1A");
  const suite_test::ProgramResult result = Launch(keys, {{"CNFPATH", "C:\\CFG"}});
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> rows = FirstDump();
  ASSERT_GE(rows.size(), 23u);
  // The summary shows the values read, a tempo of 4 on row 18 and modem 2 as Hayes on row 21,
  // which proves that the file was found through CNFPATH.
  EXPECT_NE(rows[17].find("4 sec/"), std::string::npos) << rows[17];
  EXPECT_NE(rows[20].find("/Hayes/"), std::string::npos) << rows[20];
  const std::string written = suite_test::ReadFile(dir_.path() + "/c/CFG/INIT.CNF");
  // The line end in front ties each match to the start of a line. The comment after the value
  // shows that the line was written anew, as the file read had none.
  EXPECT_NE(written.find("\r\n_TEMPO=4      ;"), std::string::npos);
  EXPECT_NE(written.find("\r\n_MODEM=2      ;"), std::string::npos);
  EXPECT_NE(written.find("\r\n11 C:\\ED.EXE@\r\n"), std::string::npos);
  // The file read says nothing of COM1: the address and the A come from the port table that the
  // menu hands to the dialog.
  EXPECT_NE(written.find("\r\nCOM1=03F8:A   ;"), std::string::npos);
  EXPECT_EQ(written.back(), '\x1A');
}

}  // namespace
}  // namespace install
