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
  for (size_t i = 0; i < r.values.size(); ++i) r.values[i] = 77;
  r.prefix = "0";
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

const std::array<PortAnswer, 4> kHayesPorts = {{
    {0x3F8, "A"},
    {0x2F8, "3"},
    {0x370, "A"},
    {0x2E8, "11"},
}};

class InitCnfTest : public ui::testing::DriveHolder, public ui::testing::ToolkitTest {
 protected:
  InitCnfTest() : ToolkitTest(ui::testing::WithDrive(drive.path())) {}
  // A drive with only `freeBytes` left.
  explicit InitCnfTest(unsigned long long freeBytes) : ToolkitTest(Limited(freeBytes)) {}
  pc::Settings Limited(unsigned long long freeBytes) {
    pc::Settings settings = ui::testing::WithDrive(drive.path());
    settings.driveFreeBytes[2] = freeBytes;
    return settings;
  }
  std::string HostBytes(const std::string& name) {
    std::ifstream in(drive.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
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
  cnf::ReadConfiguration(std::string_view(kHayesFile, sizeof kHayesFile - 2), {}, &back);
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

TEST_F(InitCnfTest, InstallReadsItsOwnFileBack) {
  WriteHost("INIT.CNF", kHayesFile);
  cnf::ConfigRecord back;
  ASSERT_TRUE(ReadInitCnf(tk, "C:\\INIT.CNF", &back));
  EXPECT_EQ(InitCnfLines(InitRecord(back, kHayesPorts)),
            InitCnfLines(InitRecord(HayesAnswers(), kHayesPorts)));
}

TEST_F(InitCnfTest, AFileThatCannotBeReadGivesInstallsDefaults) {
  cnf::ConfigRecord read = HayesAnswers();
  EXPECT_FALSE(ReadInitCnf(tk, "C:\\INIT.CNF", &read));
  EXPECT_EQ(read.values[cnf::kModem], 0);
  EXPECT_EQ(read.values[cnf::kDuree], 2);
  EXPECT_EQ(read.files[cnf::kModemFile], "");
  EXPECT_EQ(read.files[cnf::kContinuousAddresses], "");
}

TEST_F(InitCnfTest, KeysMissingFromTheFileTakeTheirDefaultsWhenZeroIsNotAllowed) {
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

TEST_F(InitCnfTest, WithoutAModemTheAlarmAndChronometerStayAsRead) {
  WriteHost("INIT.CNF", "_MODEM=0\r\n_SON=1\r\n_CHRONO=1\r\n_MAXCNX=20\r\n\x1A");
  cnf::ConfigRecord read;
  ASSERT_TRUE(ReadInitCnf(tk, "C:\\INIT.CNF", &read));
  EXPECT_EQ(read.values[cnf::kSon], 1);
  EXPECT_EQ(read.values[cnf::kChrono], 1);
  EXPECT_EQ(read.values[cnf::kMaxCnx], 20);
}

TEST(InitCnfPath, CnfPathNamesTheDirectory) {
  struct Case {
    const char* cnfPath;
    const char* path;
  };
  const Case cases[] = {
      {"", "INIT.CNF"},
      {"C:\\CFG", "C:\\CFG\\INIT.CNF"},
      {"C:\\CFG\\", "C:\\CFG\\INIT.CNF"},
  };
  for (const Case& c : cases) EXPECT_EQ(InitCnfPath(c.cnfPath), c.path) << c.cnfPath;
}

class FullDriveTest : public InitCnfTest {
 protected:
  FullDriveTest() : InitCnfTest(512) {}
};

TEST_F(FullDriveTest, AFailedSaveLeavesTheOldFileWhole) {
  const std::string old = "_MODEM=1\r\n_COM=3\r\n\x1A";
  WriteHost("INIT.CNF", old);
  EXPECT_NE(WriteInitCnf(tk, "C:\\INIT.CNF", InitRecord(HayesAnswers(), kHayesPorts)), 0);
  EXPECT_EQ(HostBytes("INIT.CNF"), old);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(drive.path())) {
    left.push_back(e.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"INIT.CNF"}) << "no temporary file stays behind";
}

}  // namespace
}  // namespace install
