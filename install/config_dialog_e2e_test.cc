// The configuration dialog run as the user runs INSTALL.EXE: answers typed, INIT.CNF byte for
// byte, QUILMAR's reader taking it back, and the screens as the text dump shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/cnf/cnf_file.h"
#include "tests/support/files.h"
#include "tests/support/program_dir.h"

namespace install {
namespace {

namespace cnf = formats::cnf;

// Runs the real program on a drive folder of its own. A test puts files on the drive, passes a key
// script to Launch, then judges the run by its exit status, by INIT.CNF and by the screens that
// the script's "dump" lines recorded. GoogleTest builds a new fixture for each test, so nothing
// carries over between tests, but cases looped inside one test share the folder and have to clear
// it themselves.
class ConfigDialogExe : public ::testing::Test {
 protected:
  // The host path of a file on the program's drive C; an empty name gives the drive's folder
  // itself.
  std::string C(const std::string& name) { return program_.path() + "/c/" + name; }

  suite_test::ProgramResult Launch(const std::string& keys,
                                   std::map<std::string, std::string> env = {}) {
    // Set after the caller's entries, so these two values win over any that a test passes under
    // the same names.
    env["PC_COM1"] = "none";
    env["PC_TIMEOUT"] = "300";
    return program_.Launch({}, keys, std::move(env));
  }

  // Every dump's rows with their trailing blanks removed.
  std::vector<std::vector<std::string>> Dumps() {
    // Only blanks at the end go. A row closed by a frame keeps its full width, so expected rows
    // must repeat the blanks before the border, while a row such as the key help ends at its last
    // visible character.
    std::vector<std::vector<std::string>> dumps = program_.Dumps();
    for (auto& dump : dumps) {
      for (std::string& row : dump) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
      }
    }
    return dumps;
  }

  // Rows `first` to `last` (1-based) of a dump.
  static std::vector<std::string> Rows(const std::vector<std::string>& dump, int first, int last) {
    // Both ends are included: rows 9 to 24 are the iterators begin + 8 to begin + 24, sixteen
    // rows. The dump must have at least `last` rows, as nothing here checks it.
    return std::vector<std::string>(dump.begin() + first - 1, dump.begin() + last);
  }

  // Feeds the written bytes to the configuration reader over a record of defaults, so a test can
  // check the meaning of a line as well as its spelling.
  cnf::ConfigRecord QuilmarReads(const std::string& bytes) {
    cnf::ConfigRecord r = cnf::ConfigRecord::Defaults();
    // A view on the parameter: cutting the closing 0x1A bytes shortens what the reader sees and
    // leaves the string as it was.
    std::string_view text = bytes;
    while (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
    cnf::ReadConfiguration(text, {}, &r);
    return r;
  }

  suite_test::ProgramDir program_{"INSTALL.EXE", "config_dialog_e2e", "c"};
};

// Goes from the main menu to the dialog. It waits for "3-Affichage noms", which only page 1 of the
// summary prints, so the keys that follow reach a dialog ready for them.
const std::string kOpenDialog =
    "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Enter\n"
    "until \"3-Affichage noms\"\n";
// Starts on page 1 of the summary, where the questions also lead back to. Key 2 writes the file
// and ends the dialog; "choix;" then shows that the main menu is back, and Esc with O leaves the
// program.
const std::string kSaveAndQuit =
    "until \"3-Affichage noms\"\nkey 2\nuntil \"choix;\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n";

// Questions 1 to 12: 80 columns, colour, 7 minutes, chained menu, help page 250 (taken as 100),
// 6 seconds, LPT2, no clock, chronometer, alarm, every 5 minutes, 3 seconds.
const std::string kFirstTwelve =
    "key 1\nuntil \"colonnes ?\"\nkey 2\nkey O\nuntil \"(0..10 min.)\"\ntext \"7\"\nkey Enter\n"
    "key 2\nuntil \"(7 conseill\"\ntext \"250\"\nkey Enter\n"
    "key 6\nkey 2\nkey N\nkey O\nkey O\nkey 5\nkey 3\n";
// The port questions: COM1 as offered; COM2 typed short twice before its four digits; COM3 not
// hexadecimal (its default); COM4 0270. Interrupts: COM1 Auto, COM2 6 refused then 05, COM3 13
// refused then 11, COM4 Auto.
const std::string kPorts =
    "until \"COM1: ?\"\nkey Enter\ntext \"3F8\"\nkey Enter\ntext \"0\"\nkey Enter\n"
    "text \"02F8\"\nkey Enter\ntext \"03G8\"\nkey Enter\ntext \"0270\"\nkey Enter\n"
    "until \"COM1:, n\"\nkey Enter\ntext \"6\"\nkey Enter\ntext \"05\"\nkey Enter\n"
    "text \"13\"\nkey Enter\ntext \"11\"\nkey Enter\ntext \"A\"\nkey Enter\n";
// The names: an editor typed in lower case, one capture, the others left empty.
const std::string kNames =
    "text \"c:\\\\edit.com\"\nkey Enter\nkey Enter\ntext \"capt\"\nkey Enter\n"
    "key Enter\nkey Enter\nkey Enter\nkey Enter\n";

// Written by INSTALL from kFirstTwelve, kPorts, COM2, a Hayes modem with USR.MDM, pulse
// dialling, the prefix, extended priority, no disconnection, reconnection and kNames.
constexpr char kHayesFile[] =
    ">>> Fichier de configuration pour QUILMAR <<<\r\n"
    "\r\n"
    "COM1=03F8:A   ;Param\212tres physiques pour le port s\202rie n\3701 (Adresse:Irq).\r\n"
    "COM2=02F8:5   ;Param\212tres physiques pour le port s\202rie n\3702 (Adresse:Irq).\r\n"
    "COM3=03E8:11  ;Param\212tres physiques pour le port s\202rie n\3703 (Adresse:Irq).\r\n"
    "COM4=0270:A   ;Param\212tres physiques pour le port s\202rie n\3704 (Adresse:Irq).\r\n"
    "_AIDE=100     ;Premi\212re page \205 afficher.\r\n"
    "_MODEM=2      ;Type du modem utilis\202.\r\n"
    "_DEBUG=0      ;Activit\202 du mode deboggage.\r\n"
    "_PULSE=1      ;Type de num\202rotation.\r\n"
    "_PREFIX=      ;Pr\202fixe pour les N\370 de t\202l\202phone.\r\n"
    "_DTRCMD=0     ;Moyen de contr\223le du modem.\r\n"
    "_MOD_HP=2     ;Activit\202 du haut-parleur du modem.\r\n"
    "_NIVSON=3     ;Niveau sonore du haut-parleur du modem.\r\n"
    "_PRIORT=1     ;Priorit\202 du minitel sur les menus de QUILMAR ?\r\n"
    "_COM=2        ;Num\202ro de port s\202rie \205 utiliser.\r\n"
    "_MAXCNX=0     ;Dur\202e limite de connexion.\r\n"
    "_RECALL=1     ;Etat d'activit\202 de la reconnexion automatique.\r\n"
    "_ECROFF=7     ;P\202riode limite d'inactivit\202 avant extinction de l'\202cran.\r\n"
    "_MODCRT=80    ;Mode de l'\202cran (40 ou 80 colonnes).\r\n"
    "_COULR=1      ;Type de l'\202cran (Monochrome ou Couleur).\r\n"
    "_POPGR=3      ;Couleur du fond des panneaux de contr\223le et d'infos.\r\n"
    "_POPTXT=0     ;Couleur du texte des panneaux de contr\223le et d'infos.\r\n"
    "_MNUGR=3      ;Couleur du fond des menus de commandes.\r\n"
    "_MNUTXT=0     ;Couleur du texte des menus de commandes.\r\n"
    "_REPGR=1      ;Couleur du fond des menus de r\202pertoires.\r\n"
    "_REPTXT=11    ;Couleur du texte des menus de r\202pertoires.\r\n"
    "_ANRGR=3      ;Couleur du fond de l'annuaire \202lectronique.\r\n"
    "_ANRTXT=0     ;Couleur du texte de l'annuaire \202lectronique.\r\n"
    "_CADGR=0      ;Couleur du fond pour le cadre des captures ASCII.\r\n"
    "_CADTXT=14    ;Couleur du texte pour le cadre des captures ASCII.\r\n"
    "_CHNMNU=1     ;Type de menu pr\202sent\202 (menu-chain\202 ou d\202roulant).\r\n"
    "_HEURE=0      ;Activit\202 de l'affichage permanent de l'heure.\r\n"
    "_CHRONO=1     ;Activit\202 de l'affichage du chrono. de connexion.\r\n"
    "_TEMPO=6      ;Dur\202e d'affichage des messages (en sec.).\r\n"
    "_SON=1        ;Activit\202 de l'alarme sonore.\r\n"
    "_TPSMAX=5     ;Laps de temps \202coul\202s \"en connexion\" \205 signaler.\r\n"
    "_DUREE=3      ;Dur\202e de l'alarme sonore (en secondes).\r\n"
    "_LPT=2        ;Port parall\212le d'acc\212s \205 l'imprimante.\r\n"
    "_ECRASE=0     ;Mode d'ouverture des fichiers d\202j\205 existants.\r\n"
    "_EOL=1        ;Marqueur de fin de ligne ASCII pour les captures.\r\n"
    "_ADRFMT=1     ;Format de sauvegarde des adresses captur\202es.\r\n"
    "_LFTCAP=0     ;Coordonn\202e gauche de la fen\210tre de capture ASCII.\r\n"
    "_UPCAP=0      ;Coordonn\202e du haut de la fen\210tre de capture ASCII.\r\n"
    "_RHTCAP=39    ;Coordonn\202e droite de la fen\210tre de capture ASCII.\r\n"
    "_DNCAP=24     ;Coordonn\202e du bas de la fen\210tre de capture ASCII.\r\n"
    "_MODTRM=1     ;Mode d'\202mulation du terminal.\r\n"
    "05 ADR@\r\n"
    "07 *.MAC@\r\n"
    "08 INIT.PRX@\r\n"
    "09 *.ANR@\r\n"
    "10 USR.MDM@\r\n"
    "11 C:\\EDIT.COM@\r\n"
    "12 @\r\n"
    "13 CAPT.VTX@\r\n"
    "14 @\r\n"
    "15 @\r\n"
    "16 @\r\n"
    "17 @\r\n"
    "\x1A";

// Answers all the questions with a Hayes modem and checks three results of one run: the file's
// bytes, the screen while the modem list is open, and what the reader makes of the file.
TEST_F(ConfigDialogExe, AHayesModemWithItsFileWrittenByteForByte) {
  // The list is built from the names of the files found, so one letter of content is enough. Two
  // files are needed to show that the choice made in the list, and not simply the first entry,
  // reaches the file.
  suite_test::WriteFile(C("HAYES.MDM"), "x");
  suite_test::WriteFile(C("USR.MDM"), "x");
  // The dump comes before the list is answered, because the list is gone once a name is chosen.
  // One Down then leads from HAYES.MDM to USR.MDM, which the file holds as "10 USR.MDM@". The
  // answers after it, 1 and 0, end up as _PULSE=1 and _DTRCMD=0.
  const std::string keys =
      kOpenDialog + kFirstTwelve + kPorts +
      "key 2\nkey 2\nuntil \"Type exacte\"\nwait 100\ndump\n"  // COM2, Hayes: the list
      "key Down\nkey Enter\nkey 1\nkey 0\n"                    // USR.MDM, pulse, prefix
      "key 2\ntext \"0\"\nkey Enter\nkey O\n" +                // extended, no limit, recall
      kNames +
      kSaveAndQuit;
  const suite_test::ProgramResult result = Launch(keys);
  ASSERT_EQ(result.status, 0) << result.err;
  // The whole file is compared, so the order of lines, the padding before each ";", the comments
  // and the closing 0x1A are all fixed by this test.
  EXPECT_EQ(suite_test::ReadFile(C("INIT.CNF")), kHayesFile);

  const std::vector<std::vector<std::string>> dumps = Dumps();
  // An assertion that stops the test, since dumps[0] is read below.
  ASSERT_GE(dumps.size(), 1u);
  // The list over the menu, the port questions' echoes beside it, the list's keys on row 25.
  const std::vector<std::string> expected = {
      " (Sélection: F4)    ║ Définition des inits par │HAYES.MDM     │ COM1: 03F8",
      "                    ║ Installation/désinstallat│USR.MDM       │ COM2: 02F8",
      "                    ║──────────────────────────│              │ COM3: 03E8",
      "                    ║ Exécution du programme d'│              │ COM4: 02E8",
      "                    ║──────────────────────────│              │",
      "                    ║ Quitter le programme INST│              │",
      "                    ╚══════════════════════════│              │",
      " ┌─────────────────────────────────────────────│              │───────────────┐",
      " │Pour la COM1:, n° IRQ (2,3,[4],5,7,10,11,12,1│              │Auto...        │",
      " │Pour la COM2:, n° IRQ (2,[3],4,5,7,10,11,12,1│              │IRQ5           │",
      " │Pour la COM3:, n° IRQ (2,3,[4],5,7,10,11,12,1│              │IRQ11          │",
      " │Pour la COM4:, n° IRQ (2,[3],4,5,7,10,11,12,1│              │Auto...        │",
      " │Voie série utilisée (1, 2, 3 ou 4): COM2:    └──────────────┘               │",
      " │Type du modem utilisé: (0)-Null, (1)-Minitel ou (2)-Hayes... Hayes          │",
      " │Type exacte de votre modem...                                               │",
      " └────────────────────────────────────────────────────────────────────────────┘",
  };
  // Accents and frame lines are literal characters in a dump, while kHayesFile spells the file's
  // bytes with octal escapes. The panel on the right still reads COM4: 02E8 at this point although
  // 0270 was typed; the file has 0270. The interrupt typed as "05" is echoed as IRQ5 and written
  // as 5.
  EXPECT_EQ(Rows(dumps[0], 9, 24), expected);
  // Index 24 is row 25, as the dump itself counts from 0.
  EXPECT_NE(dumps[0][24].find("PgUp,PgDn,Home,End"), std::string::npos) << dumps[0][24];

  // QUILMAR takes the file as INSTALL meant it.
  const cnf::ConfigRecord r = QuilmarReads(kHayesFile);
  EXPECT_EQ(r.values[cnf::kModem], 2);
  EXPECT_EQ(r.values[cnf::kCom], 2);
  EXPECT_EQ(r.values[cnf::kTempo], 6);
  // Ports count from 0 here, so index 1 is COM2 and its 5 comes from "COM2=02F8:5".
  EXPECT_EQ(r.ports[1].irq, 5);
  // The address is read as hexadecimal: "0270" gives 0x270.
  EXPECT_EQ(r.ports[3].base, 0x270);
  // The "A" of an automatic interrupt comes back as kDetectIrq and not as a line number.
  EXPECT_EQ(r.ports[0].irq, cnf::kDetectIrq);
  EXPECT_EQ(r.files[cnf::kModemFile], "USR.MDM");
  EXPECT_EQ(r.files[cnf::kProgramName], "C:\\EDIT.COM");
  // Typed as "capt": the name is put in capitals and gets the extension of its kind of capture.
  EXPECT_EQ(r.files[cnf::kVideotexCapture], "CAPT.VTX");
}

// The second dialog is given no answers at all, so the interrupt lines it writes must come from
// what the program kept or read back.
TEST_F(ConfigDialogExe, TheTablesStayForTheNextDialog) {
  // The questions once with the Hayes answers, then the dialog again saved at once: the same
  // file, its interrupt lines kept from the first time.
  suite_test::WriteFile(C("USR.MDM"), "x");
  // Created in the opposite order to the test above, yet one Down must still reach USR.MDM.
  suite_test::WriteFile(C("HAYES.MDM"), "x");
  // The first key 2 saves and returns to the menu, where Enter alone opens the dialog again
  // because the bar still stands on that entry. kSaveAndQuit then waits for the summary, saves a
  // second time and leaves.
  const std::string keys =
      kOpenDialog + kFirstTwelve + kPorts +
      "key 2\nkey 2\nuntil \"Type exacte\"\nkey Down\nkey Enter\nkey 1\n"
      "key 0\nkey 2\ntext \"0\"\nkey Enter\nkey O\n" +
      kNames + "until \"3-Affichage noms\"\nkey 2\nuntil \"choix;\"\nkey Enter\n" + kSaveAndQuit;
  const suite_test::ProgramResult result = Launch(keys);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(suite_test::ReadFile(C("INIT.CNF")), kHayesFile);
}

// Each case starts from the same earlier file and changes only the modem answers. Values that a
// question does not touch must stay as read, and those of the modem must follow the type chosen:
// without a Hayes modem the modem file is empty and the reconnection is off.
TEST_F(ConfigDialogExe, OtherModemsAndTheirFiles) {
  struct Case {
    const char* what;
    // Starts with the modem type: 0 none, 1 Minitel, 2 Hayes. Only a Hayes modem is asked for its
    // file, dialling, control and reconnection, so the scripts differ in length.
    std::string modemKeys;  // from question 15 to question 20
    bool withModemFiles;
    // The leading line break ties a match to the start of a line, and the blanks up to the ";" tie
    // it to the whole value: "_MAXCNX=30    ;" cannot match 300.
    std::vector<std::string> lines;  // lines the file must hold
    // When not empty, the case's script must contain a "dump" taken while the box is up.
    std::string boxText;             // a message box seen on the way
  };
  // In the case without a modem, 1 is typed as the connection limit and then 255; only 255 reaches
  // the file, as the first entry is asked again. In the case without an MDM file, the wait of 3500
  // outlasts the box's three seconds, so the answers after it are not lost with the keys typed
  // meanwhile.
  const Case cases[] = {
      {"a Minitel: no modem file, no reconnection, dialling and control as read",
       "key 1\nkey 1\ntext \"30\"\nkey Enter\n",
       true,
       {"\r\n10 @\r\n", "\r\n_RECALL=0     ;", "\r\n_PULSE=0      ;", "\r\n_DTRCMD=0     ;",
        "\r\n_MODEM=1      ;", "\r\n_MAXCNX=30    ;", "\r\n_PRIORT=0     ;"},
       ""},
      {"no modem",
       "key 0\nkey 2\ntext \"1\"\nkey Enter\ntext \"255\"\nkey Enter\n",
       true,
       {"\r\n10 @\r\n", "\r\n_RECALL=0     ;", "\r\n_MODEM=0      ;", "\r\n_MAXCNX=255   ;"},
       ""},
      {"a Hayes modem without MDM file: the search's text, then GENERIC.MDM",
       "key 2\nuntil \"Fich. non\"\ndump\nwait 3500\nkey 0\nkey 1\nkey 1\ntext \"0\"\nkey "
       "Enter\nkey N\n",
       false,
       {"\r\n10 GENERIC.MDM@\r\n", "\r\n_RECALL=0     ;", "\r\n_PULSE=0      ;",
        "\r\n_DTRCMD=1     ;"},
       "Fich. non trouvé | absent"},
      {"a Hayes modem, Esc in the list: GENERIC.MDM",
       "key 2\nuntil \"Type exacte\"\nkey Esc\nkey 0\nkey 1\nkey 1\ntext \"0\"\nkey Enter\n"
       "key O\n",
       true,
       {"\r\n10 GENERIC.MDM@\r\n", "\r\n_RECALL=1     ;"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture lives through the whole loop, so files of the case before, above all HAYES.MDM
    // and INIT.CNF, would otherwise still be there.
    std::filesystem::remove_all(C(""));
    std::filesystem::create_directories(C(""));
    if (c.withModemFiles) suite_test::WriteFile(C("HAYES.MDM"), "x");
    // What the file held before: a Hayes on tone dialling through the prefix.
    suite_test::WriteFile(C("INIT.CNF"), "_MODEM=2\r\n_PULSE=0\r\n_DTRCMD=0\r\n10 OLD.MDM@\r\n");
    // The "key 1" between the two parts chooses COM1, which is why every case must hold _COM=1.
    const std::string keys =
        kOpenDialog + kFirstTwelve + kPorts + "key 1\n" + c.modemKeys + kNames + kSaveAndQuit;
    const suite_test::ProgramResult result = Launch(keys);
    // Ends the whole test and not just this case, while the expectations below let the remaining
    // cases run.
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string written = suite_test::ReadFile(C("INIT.CNF"));
    for (const std::string& line : c.lines) EXPECT_NE(written.find(line), written.npos) << line;
    EXPECT_NE(written.find("\r\n_COM=1        ;"), written.npos);
    if (!c.boxText.empty()) {
      const std::vector<std::vector<std::string>> dumps = Dumps();
      ASSERT_GE(dumps.size(), 1u);
      // Index 13 is row 14, the middle row of the box, where the message stands.
      EXPECT_NE(dumps[0][13].find(c.boxText), std::string::npos) << dumps[0][13];
    }
    // kCom comes from the key sent before the modem answers, and 80 columns from the first key 2
    // of kFirstTwelve.
    const cnf::ConfigRecord r = QuilmarReads(written);
    EXPECT_EQ(r.values[cnf::kCom], 1);
    EXPECT_EQ(r.values[cnf::kModCrt], 80);
  }
}

// The two kinds of answers have different lives: settings go into the dialog's own record and
// vanish with it, while addresses go into the port table of the caller and outlast the dialog.
TEST_F(ConfigDialogExe, EscAtAQuestionWritesNothingButKeepsTheAddresses) {
  const std::string before = "_MODEM=1\r\n\x1A";
  suite_test::WriteFile(C("INIT.CNF"), before);
  // Two addresses are entered and Esc comes at the third. The dump is taken back at the menu,
  // after the dialog has closed.
  const std::string keys = kOpenDialog + kFirstTwelve +
                           "until \"COM1: ?\"\ntext \"0370\"\nkey Enter\ntext \"02F8\"\nkey Enter\n"
                           "until \"COM3: ?\"\nkey Esc\nuntil \"choix;\"\ndump\n"
                           "key Esc\nuntil \"(o/N)\"\nkey O\n";
  const suite_test::ProgramResult result = Launch(keys);
  ASSERT_EQ(result.status, 0) << result.err;
  // Byte for byte the old file, so it was not even rewritten with the same settings.
  EXPECT_EQ(suite_test::ReadFile(C("INIT.CNF")), before);
  const std::vector<std::vector<std::string>> dumps = Dumps();
  ASSERT_GE(dumps.size(), 1u);
  // COM1 shows the address typed before Esc; COM3, two rows lower, was left by Esc and shows its
  // default.
  EXPECT_NE(dumps[0][8].find("COM1: 0370"), std::string::npos) << dumps[0][8];
  EXPECT_NE(dumps[0][10].find("COM3: 03E8"), std::string::npos) << dumps[0][10];
}

// Mixes refused and accepted answers, with one dump early on and one after the work area has
// scrolled.
TEST_F(ConfigDialogExe, TheFirstQuestionsAsTheyAreAnswered) {
  // A refused key needs no Enter and leaves the question open: of 3 and 1 only 1 counts, giving 40
  // columns, and of X and n only n counts, giving a monochrome screen. Typed numbers are judged at
  // Enter, so 11 minutes and help page 0 are each followed by a second entry.
  const std::string keys = kOpenDialog +
                           "key 1\nuntil \"colonnes ?\"\nkey 3\nkey 1\nkey X\nkey n\n"
                           "until \"(0..10 min.)\"\ntext \"11\"\nkey Enter\nwait 100\ndump\n"
                           "text \"0\"\nkey Enter\nkey 1\nuntil \"(7 conseill\"\ntext \"0\"\n"
                           "key Enter\ntext \"7\"\nkey Enter\nkey 0\nkey 1\nwait 100\ndump\n"
                           "key Esc\nuntil \"choix;\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n";
  const suite_test::ProgramResult result = Launch(keys);
  ASSERT_EQ(result.status, 0) << result.err;
  // No INIT.CNF existed before the run, so Esc in the middle of the questions must not create one.
  EXPECT_FALSE(std::filesystem::exists(C("INIT.CNF")));
  const std::vector<std::vector<std::string>> dumps = Dumps();
  ASSERT_GE(dumps.size(), 2u);
  // 3 and X refused; 11 minutes asked again, the field offering the value held.
  const std::vector<std::string> first = {
      " │Ecran de travail en (1) 40 ou (2) 80 colonnes ? 40 colonnes                 │",
      " │Ecran couleur ? [(O)ui ou (N)on] Monochrome                                 │",
      " │Durée maxi. d'inactivité avant extinction-écran (0..10 min.) ? 4            │",
  };
  // The frame's top is on row 16, so the first question stands on row 17.
  EXPECT_EQ(Rows(dumps[0], 17, 19), first);
  // The work area scrolls as the questions go; 0 for the help page is asked again.
  const std::vector<std::string> last = {
      " ┌────────────────────────────────────────────────────────────────────────────┐",
      " │Durée maxi. d'inactivité avant extinction-écran (0..10 min.) ? =INUTILISE   │",
      " │Menu de type (1)déroulant ou (2)chainé ? Menu DÉROULANT                     │",
      " │Numéro de la page d'aide initiale par défaut: (entre 1 et 100)              │",
      " │    (7 conseillée: RAPPEL des TOUCHES MINITEL)... 7                         │",
      " │Durée d'affichage des messages (0,2,4,6,ou 8 sec.): Attente frappe clavier  │",
      " │Numéro du port parallèle d'accès à l'imprimante: LPT1:                      │",
      " │Affichage permanent de l'heure à l'écran (O/N):                             │",
      " └────────────────────────────────────────────────────────────────────────────┘",
      "\"Esc\" pour abandonner",
  };
  // Seven rows fit between the borders on rows 16 and 24. Nine have been used by now, so the two
  // questions about the screen have scrolled out and the one about the inactivity time is on top.
  // Its 0 shows as "=INUTILISE".
  EXPECT_EQ(Rows(dumps[1], 16, 25), last);
}

// Where CNFPATH points: the file goes there or nowhere, never out of the drive's folder; a
// directory that cannot take it shows the writing message.
TEST_F(ConfigDialogExe, CnfPathNeverLeadsOutOfTheDrive) {
  struct Case {
    std::string cnfPath;
    std::string written;  // under the drive's folder; empty: nowhere
  };
  // Both spellings of CFG, with and without the closing backslash, give one path. ABSENT is never
  // created, 300 letters name no directory that exists, and a pattern is no directory; these three
  // write nothing.
  const Case cases[] = {
      {"C:\\CFG", "CFG/INIT.CNF"},    {"C:\\CFG\\", "CFG/INIT.CNF"},
      {"C:\\..\\..\\..", "INIT.CNF"},  // a root's parent is the root
      {"..\\..\\..\\..", "INIT.CNF"}, {"C:\\ABSENT", ""},
      {std::string(300, 'A'), ""},    {"C:\\CFG\\*.*", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cnfPath);
    // Clears the whole test folder and not only the drive, then makes just CFG, so that files of
    // an earlier case are not counted.
    std::filesystem::remove_all(program_.path());
    std::filesystem::create_directories(C("CFG"));
    // Waiting for the message proves that the failure was shown; a script for a path that works
    // must not wait for it.
    const std::string refused = c.written.empty() ? "until \"Ecriture INIT.CNF impossible\"\n" : "";
    // The wait of 3500 lets the three-second box go before Esc is sent, as keys typed under it are
    // dropped.
    const std::string keys = kOpenDialog + "key 2\n" + refused +
                             "wait 3500\nuntil \"choix;\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n";
    const suite_test::ProgramResult result = Launch(keys, {{"CNFPATH", c.cnfPath}});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> files;
    // The walk starts above the drive's folder, and names are taken relative to that start with
    // forward slashes, which gives "c/CFG/INIT.CNF" on any host.
    for (const auto& e : std::filesystem::recursive_directory_iterator(program_.path())) {
      if (e.is_regular_file()) {
        files.push_back(std::filesystem::relative(e.path(), program_.path()).generic_string());
      }
    }
    std::erase_if(files, [](const std::string& f) { return f.find('/') == std::string::npos; });
    const std::vector<std::string> expected =
        c.written.empty() ? std::vector<std::string>{} : std::vector<std::string>{"c/" + c.written};
    // The full list is compared, so a file written to a second folder fails the case as surely as
    // a missing one.
    EXPECT_EQ(files, expected);
  }
}

}  // namespace
}  // namespace install
