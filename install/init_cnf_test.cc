// INIT.CNF as INSTALL leaves it for QUILMAR: its bytes against files written by hand, QUILMAR's
// reader taking it back, where CNFPATH puts it, and a save that fails on a full drive.
#include "install/init_cnf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "formats/cnf/cnf_file.h"
#include "ui/ui_test_support.h"

namespace install {
namespace {

namespace cnf = formats::cnf;

// Written by hand: a Hayes modem on COM2 with its MDM file, an editor, ports found at 0370h and
// given interrupt lines 3 and 11, messages kept 6 seconds.
constexpr char kHayesFile[] =
    ">>> Fichier de configuration pour QUILMAR <<<\r\n"
    "\r\n"
    "COM1=03F8:A   ;Param\212tres physiques pour le port s\202rie n\3701 (Adresse:Irq).\r\n"
    "COM2=02F8:3   ;Param\212tres physiques pour le port s\202rie n\3702 (Adresse:Irq).\r\n"
    "COM3=0370:A   ;Param\212tres physiques pour le port s\202rie n\3703 (Adresse:Irq).\r\n"
    "COM4=02E8:11  ;Param\212tres physiques pour le port s\202rie n\3704 (Adresse:Irq).\r\n"
    "_AIDE=1       ;Premi\212re page \205 afficher.\r\n"
    "_MODEM=2      ;Type du modem utilis\202.\r\n"
    "_DEBUG=0      ;Activit\202 du mode deboggage.\r\n"
    "_PULSE=0      ;Type de num\202rotation.\r\n"
    "_PREFIX=      ;Pr\202fixe pour les N\370 de t\202l\202phone.\r\n"
    "_DTRCMD=1     ;Moyen de contr\223le du modem.\r\n"
    "_MOD_HP=2     ;Activit\202 du haut-parleur du modem.\r\n"
    "_NIVSON=3     ;Niveau sonore du haut-parleur du modem.\r\n"
    "_PRIORT=1     ;Priorit\202 du minitel sur les menus de QUILMAR ?\r\n"
    "_COM=2        ;Num\202ro de port s\202rie \205 utiliser.\r\n"
    "_MAXCNX=15    ;Dur\202e limite de connexion.\r\n"
    "_RECALL=1     ;Etat d'activit\202 de la reconnexion automatique.\r\n"
    "_ECROFF=10    ;P\202riode limite d'inactivit\202 avant extinction de l'\202cran.\r\n"
    "_MODCRT=80    ;Mode de l'\202cran (40 ou 80 colonnes).\r\n"
    "_COULR=0      ;Type de l'\202cran (Monochrome ou Couleur).\r\n"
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
    "_CHNMNU=0     ;Type de menu pr\202sent\202 (menu-chain\202 ou d\202roulant).\r\n"
    "_HEURE=1      ;Activit\202 de l'affichage permanent de l'heure.\r\n"
    "_CHRONO=1     ;Activit\202 de l'affichage du chrono. de connexion.\r\n"
    "_TEMPO=6      ;Dur\202e d'affichage des messages (en sec.).\r\n"
    "_SON=1        ;Activit\202 de l'alarme sonore.\r\n"
    "_TPSMAX=9     ;Laps de temps \202coul\202s \"en connexion\" \205 signaler.\r\n"
    "_DUREE=6      ;Dur\202e de l'alarme sonore (en secondes).\r\n"
    "_LPT=2        ;Port parall\212le d'acc\212s \205 l'imprimante.\r\n"
    "_ECRASE=1     ;Mode d'ouverture des fichiers d\202j\205 existants.\r\n"
    "_EOL=3        ;Marqueur de fin de ligne ASCII pour les captures.\r\n"
    "_ADRFMT=4     ;Format de sauvegarde des adresses captur\202es.\r\n"
    "_LFTCAP=0     ;Coordonn\202e gauche de la fen\210tre de capture ASCII.\r\n"
    "_UPCAP=0      ;Coordonn\202e du haut de la fen\210tre de capture ASCII.\r\n"
    "_RHTCAP=39    ;Coordonn\202e droite de la fen\210tre de capture ASCII.\r\n"
    "_DNCAP=24     ;Coordonn\202e du bas de la fen\210tre de capture ASCII.\r\n"
    "_MODTRM=1     ;Mode d'\202mulation du terminal.\r\n"
    "05 ADR@\r\n"
    "07 *.MAC@\r\n"
    "08 INIT.PRX@\r\n"
    "09 *.ANR@\r\n"
    "10 HAYES.MDM@\r\n"
    "11 C:\\EDIT.EXE@\r\n"
    "12 @\r\n"
    "13 @\r\n"
    "14 @\r\n"
    "15 @\r\n"
    "16 @\r\n"
    "17 @\r\n"
    "\x1A";

// The answers behind kHayesFile. The settings INSTALL does not ask are left at values it must
// not write, so that one taken from the answers shows.
cnf::ConfigRecord HayesAnswers() {
  cnf::ConfigRecord r = InstallDefaults();
  // 77 is none of the numbers in kFixedValues, so a setting that InitRecord failed to overwrite
  // cannot match the expected file by chance.
  for (size_t i = 0; i < r.values.size(); ++i) r.values[i] = 77;
  // InitRecord has to drop this prefix: the expected file has nothing after _PREFIX=.
  r.prefix = "0";
  // All 23 settings of kInstallRanges must be listed, or a 77 would reach the file. Several sit at
  // the top of their range, such as 9 for kTpsMax and 4 for kAdrFmt.
  const std::pair<cnf::SettingIndex, uint8_t> asked[] = {
      {cnf::kAide, 1},   {cnf::kModem, 2},   {cnf::kPulse, 0},   {cnf::kDtrCmd, 1},
      {cnf::kModHp, 2},  {cnf::kPriort, 1},  {cnf::kCom, 2},     {cnf::kMaxCnx, 15},
      {cnf::kRecall, 1}, {cnf::kEcrOff, 10}, {cnf::kModCrt, 80}, {cnf::kCoulr, 0},
      {cnf::kChnMnu, 0}, {cnf::kHeure, 1},   {cnf::kChrono, 1},  {cnf::kTempo, 6},
      {cnf::kSon, 1},    {cnf::kTpsMax, 9},  {cnf::kDuree, 6},   {cnf::kLpt, 2},
      {cnf::kEcrase, 1}, {cnf::kEol, 3},     {cnf::kAdrFmt, 4},
  };
  for (const auto& [setting, value] : asked) r.values[setting] = value;
  r.files[cnf::kPriceFile] = "QUILMAR.PRX";  // INSTALL always names INIT.PRX
  r.files[cnf::kModemFile] = "HAYES.MDM";
  r.files[cnf::kProgramName] = "C:\\EDIT.EXE";
  return r;
}

// The interrupt texts cover both forms IrqValue takes: "A" comes out as 03F8:A, and "11" is read
// digit by digit and comes out as 02E8:11.
const std::array<PortAnswer, 4> kHayesPorts = {{
    {0x3F8, "A"},
    {0x2F8, "3"},
    {0x370, "A"},
    {0x2E8, "11"},
}};

// DriveHolder has to stay the first base. Bases are built in the order they are listed, and the
// constructor of ToolkitTest is given the path of `drive`, which must exist by then.
class InitCnfTest : public ui::testing::DriveHolder, public ui::testing::ToolkitTest {
 protected:
  InitCnfTest() : ToolkitTest(ui::testing::WithDrive(drive.path())) {}
  // A drive with only `freeBytes` left.
  explicit InitCnfTest(unsigned long long freeBytes) : ToolkitTest(Limited(freeBytes)) {}
  pc::Settings Limited(unsigned long long freeBytes) {
    pc::Settings settings = ui::testing::WithDrive(drive.path());
    // Drives count from A: at 0, so index 2 is C:, the drive the tests write to.
    settings.driveFreeBytes[2] = freeBytes;
    return settings;
  }
  // Reads from the host side in binary, past the toolkit, so the carriage returns and the closing
  // Ctrl-Z are compared too. A file that is not there gives an empty string.
  std::string HostBytes(const std::string& name) {
    std::ifstream in(drive.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before INSTALL's reader opens it. A file already there is replaced.
  void WriteHost(const std::string& name, const std::string& bytes) {
    std::ofstream(drive.path() + "/" + name, std::ios::binary) << bytes;
  }
};

TEST_F(InitCnfTest, TheAnswersAreWrittenAsTheHandWrittenFile) {
  ASSERT_EQ(WriteInitCnf(tk, "C:\\INIT.CNF", InitRecord(HayesAnswers(), kHayesPorts)), 0);
  EXPECT_EQ(HostBytes("INIT.CNF"), kHayesFile);
}

TEST_F(InitCnfTest, QuilmarsReaderTakesTheFileBackAsWritten) {
  const cnf::ConfigRecord written = InitRecord(HayesAnswers(), kHayesPorts);
  cnf::ConfigRecord back = cnf::ConfigRecord::Defaults();
  // Two bytes are taken off the array's size: the terminating zero of the literal and the Ctrl-Z
  // before it, which the reader is not meant to see as text.
  cnf::ReadConfiguration(std::string_view(kHayesFile, sizeof kHayesFile - 2), {}, &back);
  // The whole value array is compared, so the fixed settings count here as well as the asked ones.
  EXPECT_EQ(back.values, written.values);
  EXPECT_EQ(back.prefix, "");
  for (size_t n = 0; n < 4; ++n) {
    EXPECT_EQ(back.ports[n].base, written.ports[n].base) << n;
    EXPECT_EQ(back.ports[n].irq, written.ports[n].irq) << n;
  }
  for (size_t at = cnf::kAddressExtension; at <= cnf::kProgramName; ++at) {
    EXPECT_EQ(back.files[at], written.files[at]) << at;
  }
}

// Compares lines and not records, because the two records differ where INSTALL does not ask: the
// one read back holds 0 there and HayesAnswers holds 77. InitRecord overwrites both with the same
// fixed values. The ports are passed in on both sides, since reading does not take them from the
// file.
TEST_F(InitCnfTest, InstallReadsItsOwnFileBack) {
  WriteHost("INIT.CNF", kHayesFile);
  cnf::ConfigRecord back;
  ASSERT_TRUE(ReadInitCnf(tk, "C:\\INIT.CNF", &back));
  EXPECT_EQ(InitCnfLines(InitRecord(back, kHayesPorts)),
            InitCnfLines(InitRecord(HayesAnswers(), kHayesPorts)));
}

TEST_F(InitCnfTest, AFileThatCannotBeReadGivesInstallsDefaults) {
  // No file has been written to the drive, so the load fails. Starting from the Hayes answers
  // makes a value left over visible: the modem would still be 2, the alarm 6 seconds and the modem
  // file HAYES.MDM.
  cnf::ConfigRecord read = HayesAnswers();
  EXPECT_FALSE(ReadInitCnf(tk, "C:\\INIT.CNF", &read));
  EXPECT_EQ(read.values[cnf::kModem], 0);
  EXPECT_EQ(read.values[cnf::kDuree], 2);
  EXPECT_EQ(read.files[cnf::kModemFile], "");
  EXPECT_EQ(read.files[cnf::kContinuousAddresses], "");
}

TEST_F(InitCnfTest, KeysMissingFromTheFileTakeTheirDefaultsWhenZeroIsNotAllowed) {
  // Five keys only. The others start from 0, so kAide, kCom and kTpsMax, whose ranges begin at 1,
  // go to 1, 1 and 3, while kPulse may keep its 0.
  WriteHost("INIT.CNF", "_TEMPO=9\r\n_MODEM=7\r\n_MAXCNX=1\r\n_MODCRT=60\r\n_RECALL=1\r\n\x1A");
  cnf::ConfigRecord read;
  ASSERT_TRUE(ReadInitCnf(tk, "C:\\INIT.CNF", &read));
  struct Case {
    cnf::SettingIndex setting;
    uint8_t value;
  };
  const Case cases[] = {
      {cnf::kTempo, 8},   // the even number below first, then the range
      {cnf::kModem, 1},   // out of range: a Minitel, not the default
      {cnf::kMaxCnx, 0},  // one minute is no limit
      {cnf::kModCrt, 40}, {cnf::kAide, 1},  {cnf::kCom, 1},
      {cnf::kTpsMax, 3},  {cnf::kPulse, 0},  // absent: 0, which is allowed
      {cnf::kRecall, 1},  // kept without a Hayes modem: it is asked again with the modem
  };
  for (const Case& c : cases) EXPECT_EQ(read.values[c.setting], c.value) << int(c.setting);
}

// Each check looks at its own value alone, so a modem type of 0 does not switch off the settings
// that matter only with a connection.
TEST_F(InitCnfTest, WithoutAModemTheAlarmAndChronometerStayAsRead) {
  WriteHost("INIT.CNF", "_MODEM=0\r\n_SON=1\r\n_CHRONO=1\r\n_MAXCNX=20\r\n\x1A");
  cnf::ConfigRecord read;
  ASSERT_TRUE(ReadInitCnf(tk, "C:\\INIT.CNF", &read));
  EXPECT_EQ(read.values[cnf::kSon], 1);
  EXPECT_EQ(read.values[cnf::kChrono], 1);
  EXPECT_EQ(read.values[cnf::kMaxCnx], 20);
}

// INSTALL's reading where it differs from QUILMAR's: a number outside INSTALL's range takes
// INSTALL's default, where QUILMAR would read a flag of 2 as on or off.
TEST(TakeWrittenValues, InstallsOwnRanges) {
  struct Case {
    const char* text;
    cnf::SettingIndex setting;
    uint8_t value;
  };
  // Most rows sit on or just past a bound. _MAXCNX=999 does not fit in a byte and is expected as
  // 255, the top of its range, while _TEMPO=10 goes past 8 and takes the default 2. No text ends
  // in a line end, so a last line without one must be read too.
  const Case cases[] = {
      {"_PULSE=5", cnf::kPulse, 1},
      {"_PULSE=0", cnf::kPulse, 0},
      {"_DTRCMD=2", cnf::kDtrCmd, 1},
      {"_DTRCMD=0", cnf::kDtrCmd, 0},
      {"_COULR=2", cnf::kCoulr, 1},
      {"_HEURE=2", cnf::kHeure, 0},
      {"_CHRONO=7", cnf::kChrono, 1},
      {"_PRIORT=3", cnf::kPriort, 0},
      {"_CHNMNU=9", cnf::kChnMnu, 1},
      {"_SON=4", cnf::kSon, 1},
      {"_ECRASE=2", cnf::kEcrase, 0},
      {"_RECALL=2", cnf::kRecall, 0},
      {"_MOD_HP=0", cnf::kModHp, 2},
      {"_MOD_HP=4", cnf::kModHp, 4},
      {"_AIDE=0", cnf::kAide, 1},
      {"_AIDE=101", cnf::kAide, 1},
      {"_AIDE=100", cnf::kAide, 100},
      {"_MODEM=3", cnf::kModem, 1},
      {"_MODEM=255", cnf::kModem, 1},
      {"_COM=5", cnf::kCom, 1},
      {"_MAXCNX=1", cnf::kMaxCnx, 0},
      {"_MAXCNX=2", cnf::kMaxCnx, 2},
      {"_MAXCNX=999", cnf::kMaxCnx, 255},
      {"_ECROFF=11", cnf::kEcrOff, 4},
      {"_ECROFF=10", cnf::kEcrOff, 10},
      {"_MODCRT=41", cnf::kModCrt, 40},
      {"_MODCRT=80", cnf::kModCrt, 80},
      {"_TEMPO=9", cnf::kTempo, 8},
      {"_TEMPO=7", cnf::kTempo, 6},
      {"_TEMPO=10", cnf::kTempo, 2},
      {"_TEMPO=1", cnf::kTempo, 0},
      {"_TPSMAX=0", cnf::kTpsMax, 3},
      {"_DUREE=7", cnf::kDuree, 2},
      {"_LPT=4", cnf::kLpt, 1},
      {"_LPT=3", cnf::kLpt, 3},
      {"_EOL=4", cnf::kEol, 1},
      {"_ADRFMT=5", cnf::kAdrFmt, 1},
      {"_ADRFMT=4", cnf::kAdrFmt, 4},
      {"_aide = 0007 ;lower case", cnf::kAide, 1},  // three digits: 000
      {"_AIDE=", cnf::kAide, 1},                    // no number: 0, out of range
  };
  for (const Case& c : cases) {
    cnf::ConfigRecord r = InstallDefaults();
    // Zeroed as ReadInitCnf does before it takes values. It also keeps INSTALL's defaults from
    // hiding a row that was never read: _AIDE=100 has to replace a 0.
    r.values.fill(0);
    TakeWrittenValues(c.text, &r);
    EXPECT_EQ(r.values[c.setting], c.value) << c.text;
  }
}

TEST(TakeWrittenValues, WhatIsNotTakenAndTheNames) {
  cnf::ConfigRecord r = InstallDefaults();
  r.values.fill(0);
  // This name is set beforehand and has no line in the text, so it shows that an absent line
  // leaves the record alone.
  r.files[cnf::kAsciiCapture] = "KEPT.ASC";
  TakeWrittenValues(
      "COM3=0370:11\r\n_POPGR=7\r\n_LFTCAP=12\r\n"
      "10 hayes . mdm@ignored\r\n"
      "11 C:\\UN\\DEUX\\TROIS\\QUATRE\\EDITEUR.EXE@\r\n"
      "13 page\r\n"
      "17 *.ADR@\r\n"
      "05 TXT@\r\n99 NINETY@\r\n",
      &r);
  // The 0 set above is below the range of kCom and becomes the default 1. Had the COM3 line been
  // taken for the setting, its number would show instead.
  EXPECT_EQ(r.values[cnf::kCom], 1) << "a port line is no _COM";
  // The text gives 7, but kPopGr is not in kInstallRanges, so the number is never copied and the 0
  // stays.
  EXPECT_EQ(r.values[cnf::kPopGr], 0) << "colours are INSTALL's own";
  EXPECT_EQ(r.values[cnf::kLftCap], 0);
  // The name is put in capitals, its blanks are dropped and what follows the at sign is left out.
  EXPECT_EQ(r.files[cnf::kModemFile], "HAYES.MDM");
  // The directories up to the last backslash take 24 characters, so just the E of EDITEUR.EXE
  // still fits.
  EXPECT_EQ(r.files[cnf::kProgramName], "C:\\UN\\DEUX\\TROIS\\QUATRE\\E");  // 25 characters
  EXPECT_EQ(r.files[cnf::kVideotexCapture], "PAGE");  // no extension forced, no at sign needed
  EXPECT_EQ(r.files[cnf::kContinuousAddresses], "*.ADR");
  EXPECT_EQ(r.files[cnf::kAsciiCapture], "KEPT.ASC") << "a line absent keeps the name";
  EXPECT_EQ(r.files[cnf::kAddressExtension], "ADR") << "lines below 10 are not taken";
}

TEST(TakeWrittenValues, TheOlderLayoutWithoutKeys) {
  // Title, then one value per line from _AIDE on; the file section after the 41 values.
  std::string text = "ancienne configuration\r\n";
  // The array is filled by setting index and written out in that order, because without keys the
  // line's position alone tells which setting a number belongs to.
  std::array<int, 41> values{};
  values.fill(0);
  values[cnf::kAide] = 7;
  values[cnf::kModem] = 2;
  values[cnf::kPulse] = 5;  // out of range: INSTALL's default
  values[cnf::kCom] = 3;
  values[cnf::kModCrt] = 80;
  values[cnf::kCoulr] = 1;
  values[cnf::kTempo] = 5;
  values[cnf::kAdrFmt] = 3;
  values[cnf::kTpsMax] = 4;
  values[cnf::kDuree] = 1;
  values[cnf::kLpt] = 2;
  values[cnf::kEol] = 2;
  // All 41 values are written, zeros included: leaving one out would shift the later ones by a
  // line and move the start of the file section.
  for (int v : values) text += std::to_string(v) + "\r\n";
  text += "11 ED.EXE@\r\n";
  cnf::ConfigRecord r = InstallDefaults();
  r.values.fill(0);
  TakeWrittenValues(text, &r);
  EXPECT_EQ(r.values[cnf::kAide], 7);
  EXPECT_EQ(r.values[cnf::kModem], 2);
  // The 5 was read from its line and then refused by the range 0 to 1. The older layout goes
  // through the same checks as the keyed one, as the 5 seconds of kTempo, brought down to 4, show
  // too.
  EXPECT_EQ(r.values[cnf::kPulse], 1);
  EXPECT_EQ(r.values[cnf::kCom], 3);
  EXPECT_EQ(r.values[cnf::kModCrt], 80);
  EXPECT_EQ(r.values[cnf::kTempo], 4);
  EXPECT_EQ(r.values[cnf::kAdrFmt], 3);
  EXPECT_EQ(r.values[cnf::kEol], 2);
  EXPECT_EQ(r.files[cnf::kProgramName], "ED.EXE");
}

// Any bytes: every value INSTALL asks stays in its range and every name within its 25
// characters; the sanitizer build watches the reads.
TEST_F(InitCnfTest, HostileFilesLeaveEveryValueInRange) {
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += char(b);
  // The text with zero bytes is built with its length, 27, because a plain literal would end at
  // the first of them. Others aim at lengths: endless digits, names of 5000 characters, a file of
  // 70000 bytes.
  const std::string files[] = {
      "",
      "\x1A",
      "\x1A\x1A\x1A\x1A",
      std::string(3000, '9'),
      "_AIDE=" + std::string(5000, '9') + "\r\n11 " + std::string(5000, 'X') + "@\r\n",
      std::string(1000, '\r') + std::string(1000, '\n'),
      std::string("_MODEM=2\0_COM=4\0\r\n10 A\0B@\r\n", 27),
      "1" + std::string(300, '0') + " LONG@\r\n" + std::string(400, '1') + " X@",
      allBytes + allBytes,
      "_TEMPO=255\r\n_MODCRT=255\r\n_MAXCNX=255\r\n_AIDE=255\r\n",
      "_PULSE=_DTRCMD=_COM=\r\n_SON_HEURE_CHRONO=9\r\n",
      "10 " + std::string(300, '@') + "\r\n17 " + std::string(254, ' ') + "Z",
      std::string(70000, '_'),  // too long to load: defaults
  };
  // An empty list marks a setting checked by its bounds in the loop below instead of value by
  // value. kMaxCnx is not listed: any byte but 1 is allowed, which is checked on its own.
  const std::pair<cnf::SettingIndex, std::vector<uint8_t>> ranges[] = {
      {cnf::kAide, {}},
      {cnf::kModem, {0, 1, 2}},
      {cnf::kPulse, {0, 1}},
      {cnf::kDtrCmd, {0, 1}},
      {cnf::kModHp, {1, 2, 3, 4}},
      {cnf::kPriort, {0, 1}},
      {cnf::kCom, {1, 2, 3, 4}},
      {cnf::kRecall, {0, 1}},
      {cnf::kEcrOff, {}},
      {cnf::kModCrt, {40, 80}},
      {cnf::kCoulr, {0, 1}},
      {cnf::kChnMnu, {0, 1}},
      {cnf::kHeure, {0, 1}},
      {cnf::kChrono, {0, 1}},
      {cnf::kTempo, {0, 2, 4, 6, 8}},
      {cnf::kSon, {0, 1}},
      {cnf::kTpsMax, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {cnf::kDuree, {1, 2, 3, 4, 5, 6}},
      {cnf::kLpt, {1, 2, 3}},
      {cnf::kEcrase, {0, 1}},
      {cnf::kEol, {1, 2, 3}},
      {cnf::kAdrFmt, {1, 2, 3, 4}},
  };
  for (size_t i = 0; i < std::size(files); ++i) {
    SCOPED_TRACE(i);
    WriteHost("INIT.CNF", files[i]);
    cnf::ConfigRecord r;
    // The result is not looked at, because the promise is the same either way: a file that cannot
    // be loaded leaves the defaults, and these are in range as well.
    ReadInitCnf(tk, "C:\\INIT.CNF", &r);
    for (const auto& [setting, allowed] : ranges) {
      const uint8_t v = r.values[setting];
      if (setting == cnf::kAide) {
        EXPECT_TRUE(v >= 1 && v <= 100) << int(v);
      } else if (setting == cnf::kEcrOff) {
        EXPECT_LE(v, 10);
      } else {
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), v), allowed.end())
            << int(setting) << "=" << int(v);
      }
    }
    EXPECT_NE(r.values[cnf::kMaxCnx], 1);
    for (size_t at = cnf::kModemFile; at <= cnf::kContinuousAddresses; ++at) {
      EXPECT_LE(r.files[at].size(), kMaxNameLength) << at;
      // An at sign ends a name in the file, so a name holding one could not be written and read
      // back whole.
      EXPECT_EQ(r.files[at].find_first_of(" @\r\n"), std::string::npos) << at;
    }
    // What is written from it is the file INSTALL writes: 4 + 41 + 12 lines after the title.
    const std::vector<std::string> lines = InitCnfLines(InitRecord(r, kHayesPorts));
    // The first 2 are the title and the empty line after it. The 12 names are 05, 07, 08, 09 and
    // 10 to 17, written even when empty.
    EXPECT_EQ(lines.size(), 2u + 4u + 41u + 12u);
    // Line ends and the closing Ctrl-Z are added when the file is written. One inside a line would
    // split it or end the text early.
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n\x1A"), line.npos);
  }
}

TEST(InitCnfPath, CnfPathNamesTheDirectory) {
  struct Case {
    const char* cnfPath;
    const char* path;
  };
  // The separator is added only where it is missing, so both spellings of the directory give the
  // same path, and an empty value gives the bare name.
  const Case cases[] = {
      {"", "INIT.CNF"},
      {"C:\\CFG", "C:\\CFG\\INIT.CNF"},
      {"C:\\CFG\\", "C:\\CFG\\INIT.CNF"},
  };
  for (const Case& c : cases) EXPECT_EQ(InitCnfPath(c.cnfPath), c.path) << c.cnfPath;
}

// The 512 bytes left are far fewer than the file needs, with its 59 lines, so the save cannot
// succeed. A class of its own is needed because TEST_F builds its fixture without arguments.
class FullDriveTest : public InitCnfTest {
 protected:
  FullDriveTest() : InitCnfTest(512) {}
};

TEST_F(FullDriveTest, AFailedSaveLeavesTheOldFileWhole) {
  const std::string old = "_MODEM=1\r\n_COM=3\r\n\x1A";
  // Put there from the host side, so the limit on the drive does not get in the way of setting up
  // the old file.
  WriteHost("INIT.CNF", old);
  // Any error will do; the test does not hold the save to one DOS code.
  EXPECT_NE(WriteInitCnf(tk, "C:\\INIT.CNF", InitRecord(HayesAnswers(), kHayesPorts)), 0);
  EXPECT_EQ(HostBytes("INIT.CNF"), old);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(drive.path())) {
    left.push_back(e.path().filename().string());
  }
  // The whole directory is listed instead of looking for one temporary name, so a leftover under
  // any name fails the test.
  EXPECT_EQ(left, std::vector<std::string>{"INIT.CNF"}) << "no temporary file stays behind";
}

}  // namespace
}  // namespace install
