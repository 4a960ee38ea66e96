// GASTRIM.EXE run as the user runs it, through the host contract: its end lines and exit codes,
// the editor screen as drawn, and files saved by a key script compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_dir.h"

namespace modemtool {
namespace {

// Starts the program's output in the comparisons below. Console text is compared with readable
// accents (é), the saved file in its CP437 bytes (\202).
const std::string kStart = "GASTRIM version 1.0 pour QUILMAR\n";

// A file with the emulator's spellings and without ENDCMD or PREFIX.
const std::string kHandMade = "Mon modem\r\nRESET=Z0\r\nTEMPO=,\r\nCMDSEQ = AT\r\n";

// What F10 writes for kHandMade once CMDSEQ reads "AX", ENDCMD 10 and INITSTR "X0V1".
const std::string kHandMadeSaved =
    "Mon modem\n\r\n\r"
    "CMDSEQ = AX       ;Pr\202fixe des commandes\n\r"
    "ENDCMD = 10       ;Fin des commandes\n\r"
    "PREFIX =          ;Code pour la s\202quence d'\202chappement\n\r"
    "RESET  = Z0       ;Reset du modem\n\r"
    "MSG_ON =          ;Activation des messages du modem\n\r"
    "MSGOFF =          ;D\202sactivation de ces messages\n\r"
    "ECHOFF =          ;Echo des commandes d\202sactiv\202\n\r"
    "ECHOON =          ;Echo des commandes activ\202\n\r"
    "USEDTR =          ;Contr\223le du modem par DTR\n\r"
    "USEPFX =          ;Contr\223le modem par s\202quence Escape\n\r"
    "CMDOFF =          ;Restitution du mode \"donn\202es\"\n\r"
    "RTSCTS =          ;Activation de RTS/CTS en bilat\202ral\n\r"
    "HP_JMS =          ;Haut-parleur: Jamais\n\r"
    "HP_DEB =          ;Haut-parleur: Au d\202but\n\r"
    "HP_TJS =          ;Haut-parleur: Toujours\n\r"
    "HP_APL =          ;Haut-parleur: A l'appel\n\r"
    "SON_HP =          ;Niveau sonore HP\n\r"
    "PULSES =          ;Num\202rotation par implusions\n\r"
    "M_FREQ =          ;Num\202rotation en multifr\202quence\n\r"
    "CONNEX =          ;Commande \"num\202rotation\"\n\r"
    "CNXREP =          ;Commande \"connexion-r\202ponse\"\n\r"
    "DECONX =          ;Commande \"raccroche\"\n\r"
    "TEMPO  = ,        ;Temporisation dans la num\202rotation\n\r"
    "TONALT =          ;Attente de tonalit\202\n\r"
    "INITSTR = X0V1    ;S\202quence d'initialisation sp\202ciale\n\r"
    "\x1A";

// The tests prepare files under run/, launch the program with a script of keys, and then check
// exit status, output, file bytes and screen dumps. In the scripts, until lines hold back the next
// keys until the expected screen is up, so a key isn't taken by the wrong screen.
class GastrimExe : public ::testing::Test, protected suite_test::ProgramDir {
 protected:
  GastrimExe() : ProgramDir("GASTRIM.EXE", "gastrim_e2e", "run") {}

  // Rows first..last of a dump, columns 21..60 (the editor's box on 80 columns).
  static std::vector<std::string> Box(const std::vector<std::string>& rows, int first, int last) {
    // Screen rows count from 1 and the dump's from 0, so row 6 is rows[5]; cell 20 is likewise
    // column 21. In the result, index 0 is the row given as first.
    std::vector<std::string> box;
    for (int row = first; row <= last; ++row) box.push_back(Cells(rows[size_t(row - 1)], 20, 40));
    return box;
  }
};

TEST_F(GastrimExe, EndLinesAndExitCodes) {
  struct Case {
    const char* name;
    bool withFile;
    std::map<std::string, std::string> env;
    std::string keys;
    int status;
    std::string out;
  };
  // Errors found before the list opens give their own exit code, as 3 for the absent directory,
  // while both Esc and Ctrl-Break end with 0 and differ only in the closing line. The file in the
  // editor case is unmodified, so Ctrl-Break leaves it without the save question.
  const Case cases[] = {
      {"an empty directory", false, {}, "", 18, kStart + "\nAucun fichier \".MDM\" trouvé !...\n"},
      {"a missing MDMPATH directory",
       false,
       {{"MDMPATH", "c:\\absent"}},
       "",
       3,
       kStart + "\nErreur système n° 3.\n"},
      {"Esc in the list",
       true,
       {},
       "until \"HAYES.MDM\"\nkey Esc\n",
       0,
       kStart + "\nFin normale de GASTRIM.\n"},
      {"Ctrl-Break in the list",
       true,
       {},
       "until \"HAYES.MDM\"\nkey Ctrl-Break\n",
       0,
       kStart + "\nInterruption du programme.\n"},
      {"Ctrl-Break in the editor",
       true,
       {},
       "until \"HAYES.MDM\"\nkey Enter\nuntil \"Introduction\"\nkey Ctrl-Break\n",
       0,
       kStart + "\nInterruption du programme.\n"},
  };
  for (const Case& c : cases) {
    // The fixture's directory is shared by the cases, so a file from an earlier one is removed;
    // the empty-directory case depends on it.
    std::filesystem::remove(path() + "/run/HAYES.MDM");
    if (c.withFile) Write("run/HAYES.MDM", kHandMade);
    const bool exploding = std::string(c.name) == "exploding frames";
    const std::vector<std::string> args =
        exploding ? std::vector<std::string>{"/X"} : std::vector<std::string>{};
    const suite_test::ProgramResult r = Launch(args, c.keys, c.env);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
  }
}

// The file exists only in the subdirectory, so finding it in the list proves that MDMPATH was
// used. The lower-case DOS path c:\modems must reach run/MODEMS on the host.
TEST_F(GastrimExe, MdmPathNamesTheDirectory) {
  std::filesystem::create_directories(path() + "/run/MODEMS");
  Write("run/MODEMS/HAYES.MDM", kHandMade);
  // The first Enter opens the file, the second edits item 1, whose "AT" is replaced by the typed
  // letters, and the third confirms. F10 saves and returns to the list, which Esc ends.
  const std::string keys =
      "until \"HAYES.MDM\"\nkey Enter\nuntil \"MODEMS\"\n"
      "key Enter\ntext \"ax\"\nkey Enter\nkey F10\nuntil \"HAYES.MDM\"\n"
      "key Esc\n";
  const suite_test::ProgramResult r = Launch({}, keys, {{"MDMPATH", "c:\\modems"}});
  EXPECT_EQ(r.status, 0);
  // A result of 0 from rfind with start 0 means that the file begins with this text. The blank
  // after AX makes sure that nothing of the old value follows.
  EXPECT_EQ(Read("run/MODEMS/HAYES.MDM").rfind("Mon modem\n\r\n\rCMDSEQ = AX ", 0), 0u);
}

// Needs neither a file nor keys: the option is answered with the text and exit code 7 before any
// list is shown.
TEST_F(GastrimExe, UsageText) {
  const suite_test::ProgramResult r = Launch({"/?"});
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.out, kStart +
                       "Syntaxe : GASTRIM [/<options>]\n"
                       "          Options (ordre qcq., valeurs par défaut rappelées entre "
                       "parenthèses):\n"
                       "            /Visu     ou  /V  pour visualiser à l'écran uniquement.\n"
                       "            /Explose  ou  /X  pour avoir des menus \"explosants\" !...\n"
                       "Exemple : A>GASTRIM /V\n"
                       "          Editera les fichiers MoDeM de QUILMAR sans en autoriser la\n"
                       "          modification. Les \".MDM\" sont recherchés dans le répertoire\n"
                       "          éventuellement désigné par la variable DOS \"MDMPATH\"...\n");
}

// Takes two dumps in one run, the editor with item 2 selected and then the help page over it. The
// three Esc at the end close the help page, the unmodified file and the list.
TEST_F(GastrimExe, EditorScreenAndHelpPage) {
  Write("run/HAYES.MDM", kHandMade);
  const std::string keys =
      "until \"HAYES.MDM\"\nkey Enter\nuntil \"Introduction\"\nkey Right\nkey Right\nuntil \" Code "
      "de fin\"\ndump\n"
      "key F1\nuntil \"AIDE\"\ndump\nkey Esc\nkey Esc\nkey Esc\n";
  ASSERT_EQ(Launch({}, keys).status, 0);
  const auto dumps = Dumps();
  // The dumps are indexed below, so a missing one must stop the test here.
  ASSERT_GE(dumps.size(), 2u);
  // The file gives AT, Z0 and the comma; 13 appears although the file has no ENDCMD, because a
  // value missing there keeps the program's start value. Other items without a line stay blank.
  const std::vector<std::string> editor = {
      "┌─HAYES.MDM────────────────────────────┐", "│Introduction.:AT     H.P. inactif.:   │",
      "│Fin de cmde..:13     H.P. au début:   │", "│Séq. ESCAPE..:       H.P. toujours:   │",
      "│Reset modem..:Z0     H.P. appel...:   │", "│Msgs actifs..:       Volume sonore:   │",
      "│Msgs inactifs:       Cmd impulsion:   │", "│Echo inactif.:       Cmd fréquence:   │",
      "│Echo actif...:       Prise - ligne:   │", "│Cmde par DTR.:       Réponse/appel:   │",
      "│Cmde/prefixe.:       Raccroche....:   │", "│Mode \"Data\"..:       Temporisation:,  │",
      "│Cmde RTS/CTS.:       Attend tonal.:   │", "│Init spéciale:                        │",
      "│Code de fin de commande (en DECIMAL) │",  "└───F1:Aide ▓ F10:Sauve ▓ Esc:Abandon──┘",
  };
  // Replaces index 14, which is screen row 20, where the help text of the current item stands.
  std::vector<std::string> expected = editor;
  // Right twice: item 1, then 13, then 2.
  expected[14] = "│ Code de fin de commande (en DECIMAL) │";
  EXPECT_EQ(Box(dumps[0], 6, 21), expected);
  // Index 0 is row 6, so the title is on row 7, the rules on rows 8 and 20, the eleven help lines
  // on rows 9 to 19 and the footer on row 21. The editor's top frame row must be gone too: the
  // file name no longer shows.
  const std::vector<std::string> help = {
      "┌──────────────────────────────────────┐", "│AIDE  SUR   G A S T R I M  version 1.0│",
      "│--------------------------------------│", "│■ Sélection d'un item:                │",
      "│   Flêches, Home, End, PgUp, PgDn,    │", "│   OU Tab............ Sélection de la │",
      "│           commande modem à modifier. │", "│■ Edition d'un item (=commande):      │",
      "│   HOME.............. Début de ligne  │", "│   END............... Fin de ligne    │",
      "│   ← →............... Autre caractère │", "│   BackSpace......... Efface précédant│",
      "│   DEL............... Supprime suivant│", "│   INS............... Mode d'écriture │",
      "│--------------------------------------│", "└───Pour quitter la page d'aide: ESC───┘",
  };
  EXPECT_EQ(Box(dumps[1], 6, 21), help);
}

// The load fails on this oversized file before the editor is drawn. After the error box the user
// must be back in the list, and the failure must not reach the exit code.
TEST_F(GastrimExe, AFileThatCannotBeReadSaysSoAndTheListComesBack) {
  Write("run/HAYES.MDM", std::string(70000, 'A'));
  // The pause lets the error box go and the list come back before the dump.
  const std::string keys =
      "until \"HAYES.MDM\"\nkey Enter\nuntil \"Erreur d'accès au(x) .MDM\"\n"
      "until \"Pressez une touche\"\nkey Space\nwait 300\ndump\nkey Esc\n";
  const suite_test::ProgramResult r = Launch({}, keys);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kStart + "\nFin normale de GASTRIM.\n");
  const auto dumps = Dumps();
  ASSERT_FALSE(dumps.empty());
  // Index 9 is screen row 10, where the list shows its file.
  EXPECT_NE(dumps[0][9].find("HAYES.MDM"), std::string::npos) << "the list again";
}

// Guards the blanking at the end of EditItem. The cursor starts behind "AT", so one Backspace
// leaves "A", and the cell of the T must then be empty.
TEST_F(GastrimExe, AShortenedValueLeavesNothingBehind) {
  Write("run/HAYES.MDM", kHandMade);
  // Waiting for the mark ensures that the dump shows the redrawn editor and not the line still
  // being edited. N then discards the change so that the list can be closed.
  const std::string keys =
      "until \"HAYES.MDM\"\nkey Enter\nuntil \"Introduction\"\n"
      "key Enter\nkey Backspace\nkey Enter\nuntil \"* HAYES\"\ndump\n"
      "key Esc\nuntil \"SAUVEGARDER\"\ntext \"N\"\n"
      "until \"HAYES.MDM\"\nkey Esc\n";
  ASSERT_EQ(Launch({}, keys).status, 0);
  const auto dumps = Dumps();
  ASSERT_FALSE(dumps.empty());
  // Row 7 holds item 1 and its right-hand neighbour; comparing it whole also shows that the
  // blanking didn't reach the next label.
  EXPECT_EQ(Box(dumps[0], 7, 7)[0], "│Introduction.:A      H.P. inactif.:   │");
}

// The file is written anew rather than patched: keys missing from kHandMade appear with empty
// values, the order is the program's own, line ends turn from \r\n into \n\r, and a byte 1A closes
// the file. A change to any of these breaks the comparison.
TEST_F(GastrimExe, SavedByteForByte) {
  Write("run/HAYES.MDM", kHandMade);
  // CMDSEQ: "a" replaces the value, "[" and "é" are refused; ENDCMD 300 is refused and 10
  // taken; INITSTR typed in lower case, its blank dropped.
  const std::string keys =
      "until \"HAYES.MDM\"\nkey Enter\nuntil \"Introduction\"\n"
      "key Enter\ntext \"a[éx\"\nkey Enter\n"
      "key Down\nkey Enter\ntext \"300\"\nkey Enter\n"
      "key Enter\ntext \"10\"\nkey Enter\n"
      "key PgDn\nkey Enter\ntext \"x0 v1\"\nkey Enter\n"
      "until \"* HAYES\"\nkey F10\nuntil \"HAYES.MDM\"\nkey Esc\n";
  const suite_test::ProgramResult r = Launch({}, keys);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Read("run/HAYES.MDM"), kHandMadeSaved);
}

// A value the file cannot hold is refused with its box and changes nothing: Esc then leaves
// without the question, and the file is as it was.
TEST_F(GastrimExe, AValueTheFileCannotHoldIsRefused) {
  Write("run/HAYES.MDM", kHandMade);
  // In the file a semicolon separates a value from its remark, so X0;V1 could not be read back
  // whole. The script has no step for the save question: had the refused value marked the file as
  // modified, the Esc after the box would bring that question up.
  const std::string keys =
      "until \"HAYES.MDM\"\nkey Enter\nuntil \"Introduction\"\n"
      "key PgDn\nkey Enter\ntext \"x0;v1\"\nkey Enter\n"
      "until \"VALEUR IMPOSSIBLE EN .MDM\"\ndump\nkey Space\n"
      "key Esc\nuntil \"HAYES.MDM\"\nkey Esc\n";
  const suite_test::ProgramResult r = Launch({}, keys);
  EXPECT_EQ(r.status, 0) << r.err;
  // Still the hand-made spelling and line ends, which a save would have replaced.
  EXPECT_EQ(Read("run/HAYES.MDM"), kHandMade);
  const auto dumps = Dumps();
  ASSERT_FALSE(dumps.empty());
  // Index 5 is screen row 6, the frame row that carries the name and, after a change, the mark
  // before it.
  EXPECT_EQ(dumps[0][5].find("* "), std::string::npos) << "not marked as modified";
}

TEST_F(GastrimExe, LeavingRules) {
  struct Case {
    const char* name;
    std::string keys;  // after the file is open
    bool saved;
  };
  // Enter twice confirms item 1 unchanged: the file counts as modified.
  const std::string modify = "key Enter\nkey Enter\nuntil \"* HAYES\"\n";
  // The cases cover the branches of Leaving: no change, O, N, Esc back to the editor, and an
  // interruption with unsaved changes. The answers come in both cases of letter, which must count
  // the same.
  const Case cases[] = {
      {"Esc without change leaves at once", "key Esc\n", false},
      {"O saves", modify + "key Esc\nuntil \"SAUVEGARDER\"\ntext \"o\"\n", true},
      {"N leaves", modify + "key Esc\nuntil \"SAUVEGARDER\"\ntext \"n\"\n", false},
      {"Esc stays, then N",
       modify + "key Esc\nuntil \"SAUVEGARDER\"\nkey Esc\nwait 500\nkey Esc\n"
                "until \"SAUVEGARDER\"\ntext \"N\"\n",
       false},
      {"Ctrl-Break asks, O saves", modify + "key Ctrl-Break\nuntil \"SAUVEGARDER\"\ntext \"O\"\n",
       true},
  };
  for (const Case& c : cases) {
    // Written afresh for each case, since an earlier one may have saved over it.
    Write("run/HAYES.MDM", kHandMade);
    // Each case starts in the open editor and shares the closing steps, so its own keys hold only
    // what happens between opening and leaving.
    const std::string keys = "until \"HAYES.MDM\"\nkey Enter\nuntil \"Introduction\"\n" + c.keys +
                             "until \"HAYES.MDM\"\nkey Esc\n";
    const suite_test::ProgramResult r = Launch({}, keys);
    EXPECT_NE(r.status, 125) << c.name;
    const std::string bytes = Read("run/HAYES.MDM");
    // The bytes tell whether a save took place even though no value changed: a save lays the whole
    // file out anew, turning "CMDSEQ = AT" from the last line into the first key.
    EXPECT_EQ(bytes != kHandMade, c.saved) << c.name;
    if (c.saved) {
      EXPECT_EQ(bytes.rfind("Mon modem\n\r\n\rCMDSEQ = AT ", 0), 0u) << c.name;
    }
  }
}

// Enter and F10 must do nothing with /V, and letters have no meaning in the editor outside a
// field. Were editing possible, the same keys would set item 1 to ZZ and save it, which the file
// comparison would show.
TEST_F(GastrimExe, ViewOnly) {
  Write("run/HAYES.MDM", kHandMade);
  // The pause gives the program time to take the ignored keys, as no screen change marks their
  // end. The two Esc after the help page close it and then the file, without a question.
  const std::string keys =
      "until \"HAYES.MDM\"\nkey Enter\nuntil \"ESC: pour autre fichier\"\n"
      "key Enter\ntext \"ZZ\"\nkey Enter\nkey F10\nwait 500\ndump\n"
      "key F1\nuntil \"AIDE\"\ndump\nkey Esc\nkey Esc\n"
      "until \"HAYES.MDM\"\nkey Esc\n";
  const suite_test::ProgramResult r = Launch({"/V"}, keys);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kStart + "\nFin normale de GASTRIM.\n");
  EXPECT_EQ(Read("run/HAYES.MDM"), kHandMade);
  const auto dumps = Dumps();
  ASSERT_FALSE(dumps.empty());
  const std::vector<std::string> box = Box(dumps[0], 6, 21);
  // The plain corner and line before the name show that the file was not marked as modified.
  EXPECT_EQ(box[0], "┌─HAYES.MDM────────────────────────────┐") << "no \"* \"";
  EXPECT_EQ(box[1], "│Introduction.:AT     H.P. inactif.:   │");
  EXPECT_EQ(box[15], "└───F1:Aide ▓ ESC: pour autre fichier──┘");
  ASSERT_GE(dumps.size(), 2u);
  // Rows 9 to 19 are the eleven help lines, so help[n] is entry n of kViewHelp.
  const std::vector<std::string> help = Box(dumps[1], 9, 19);
  EXPECT_EQ(help[1], "│  Utilitaire permettant d'éditer/modi-│");
  EXPECT_EQ(help[5], "│  Option /V utilisée: AUCUNE modifica-│");
  EXPECT_EQ(help[10], "│   OU Tab............ Sélection item. │");
}

// Three different causes of a failed write must look the same to the user: the error box, the old
// file intact and a normal end of the program.
TEST_F(GastrimExe, FailedSaveKeepsTheOldFile) {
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
  // Opens the file and sets item 1 to AX. The script uses it twice, since F10 leaves the file
  // after its error box and the O answer has to be tried on a newly opened one.
  const std::string open =
      "until \"HAYES.MDM\"\nkey Enter\nuntil \"Introduction\"\n"
      "key Enter\ntext \"ax\"\nkey Enter\n";
  // F10: the error box, then the file is left. "O": the error box, and the question again.
  const std::string keys = open + "key F10\nuntil \"ERREUR EN SAUVEGARDE !\"\nkey Space\n" + open +
                           "key Esc\nuntil \"SAUVEGARDER\"\ntext \"O\"\n" +
                           "until \"ERREUR EN SAUVEGARDE !\"\nkey Space\n" +
                           "until \"SAUVEGARDER\"\ntext \"N\"\nuntil \"HAYES.MDM\"\nkey Esc\n";
  for (const Case& c : cases) {
    const std::string host = path() + "/run/HAYES.MDM";
    // The first case leaves the file read-only; without this the next Write could not replace it.
    if (std::filesystem::exists(host)) chmod(host.c_str(), 0644);
    Write("run/HAYES.MDM", kHandMade);
    if (c.readOnly) chmod(host.c_str(), 0444);
    const suite_test::ProgramResult r = Launch({}, keys, c.env);
    // A save that failed and was then given up doesn't count as a program error.
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out, kStart + "\nFin normale de GASTRIM.\n") << c.name;
    // The old bytes must survive both attempts, the one by F10 and the one by O.
    EXPECT_EQ(Read("run/HAYES.MDM"), kHandMade) << c.name;
    // The data file is the one entry allowed in the directory, so a half-written copy under
    // another name would raise the count to 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path() + "/run"),
                            std::filesystem::directory_iterator{}),
              1)
        << c.name << ": no temporary file left behind";
  }
}

}  // namespace
}  // namespace modemtool
