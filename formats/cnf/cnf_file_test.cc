// Configuration files as QUILMAR, INSTALL and the configuration screen write and read them.
#include "formats/cnf/cnf_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace formats::cnf {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

ConfigRecord Read(std::string_view text, const ReadContext& context = {},
                  ConfigRecord record = ConfigRecord::Defaults()) {
  ReadConfiguration(text, context, &record);
  return record;
}

// Written by hand from the table of settings: the comment of every setting line starts in
// column 15, and a one-digit interrupt line is followed by a space (CP437: \202 é, \212 è,
// \205 à, \223 ô, \370 °).
constexpr char kDefaultsFile[] =
    ">>> Fichier de configuration pour QUILMAR <<<\r\n"
    "\r\n"
    "COM1=03F8:4   ;Param\212tres physiques pour le port s\202rie n\3701 (Adresse:Irq).\r\n"
    "COM2=02F8:3   ;Param\212tres physiques pour le port s\202rie n\3702 (Adresse:Irq).\r\n"
    "COM3=03E8:4   ;Param\212tres physiques pour le port s\202rie n\3703 (Adresse:Irq).\r\n"
    "COM4=02E8:3   ;Param\212tres physiques pour le port s\202rie n\3704 (Adresse:Irq).\r\n"
    "_AIDE=1       ;Premi\212re page \205 afficher.\r\n"
    "_MODEM=1      ;Type du modem utilis\202.\r\n"
    "_DEBUG=0      ;Activit\202 du mode de deboggage.\r\n"
    "_PULSE=1      ;Type de num\202rotation.\r\n"
    "_PREFIX=      ;Pr\202fixe pour les N\370 de t\202l\202phone.\r\n"
    "_DTRCMD=1     ;Moyen de contr\223le du modem.\r\n"
    "_MOD_HP=2     ;Activit\202 du haut-parleur du modem.\r\n"
    "_NIVSON=3     ;Niveau sonore du haut-parleur du modem.\r\n"
    "_PRIORT=0     ;Priorit\202 du minitel sur les menus de QUILMAR ?\r\n"
    "_COM=1        ;Num\202ro de port s\202rie \205 utiliser.\r\n"
    "_MAXCNX=0     ;Dur\202e limite de connexion.\r\n"
    "_RECALL=0     ;Etat d'activit\202 de la reconnexion automatique.\r\n"
    "_ECROFF=4     ;P\202riode limite d'inactivit\202 avant extinction de l'\202cran.\r\n"
    "_MODCRT=40    ;Mode de l'\202cran (40 ou 80 colonnes).\r\n"
    "_COULR=1      ;Type de l'\202cran (Monochrome ou Couleur).\r\n"
    "_POPGR=3      ;Couleur du fond des panneaux de contr\223le et d'infos.\r\n"
    "_POPTXT=0     ;Couleur du texte des panneaux de contr\223le et d'infos.\r\n"
    "_MNUGR=1      ;Couleur du fond des menus de commandes.\r\n"
    "_MNUTXT=3     ;Couleur du texte des menus de commandes.\r\n"
    "_REPGR=1      ;Couleur du fond des menus de r\202pertoires.\r\n"
    "_REPTXT=3     ;Couleur du texte des menus de r\202pertoires.\r\n"
    "_ANRGR=3      ;Couleur du fond pour l'annuaire \202lectronique.\r\n"
    "_ANRTXT=0     ;Couleur du texte pour l'annuaire \202lectronique.\r\n"
    "_CADGR=0      ;Couleur du fond pour le cadre des captures ASCII.\r\n"
    "_CADTXT=14    ;Couleur du texte pour le cadre des captures ASCII.\r\n"
    "_CHNMNU=1     ;Type de menu pr\202sent\202 (menu-chain\202 ou d\202roulant).\r\n"
    "_HEURE=0      ;Activit\202 de l'affichage permanent de l'heure.\r\n"
    "_CHRONO=1     ;Activit\202 de l'affichage du chrono. de connexion.\r\n"
    "_TEMPO=2      ;Dur\202e d'affichage des messages (en sec.).\r\n"
    "_SON=1        ;Activit\202 de l'alarme sonore.\r\n"
    "_TPSMAX=3     ;Laps de temps \202coul\202s \"en connexion\" \205 signaler.\r\n"
    "_DUREE=1      ;Dur\202e de l'alarme sonore (en secondes).\r\n"
    "_LPT=1        ;Port parall\212le d'acc\212s \205 l'imprimante.\r\n"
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
    "08 @\r\n"
    "09 *.ANR@\r\n"
    "10 @\r\n"
    "11 @\r\n"
    "12 SCREEN.ASC@\r\n"
    "13 SCREEN.VTX@\r\n"
    "14 ADRESS.ADR@\r\n"
    "15 CONTINU.ASC@\r\n"
    "16 CONTINU.VTX@\r\n"
    "17 CONTINU.ADR@\r\n";

TEST(CnfWrite, TheDefaultsAsTheHandWrittenFile) {
  EXPECT_EQ(Joined(ConfigurationLines(ConfigRecord::Defaults(), false)), kDefaultsFile);
}

TEST(CnfWrite, TheDefaultsFileReadsBackAsTheDefaults) {
  ConfigRecord changed = ConfigRecord::Defaults();
  changed.values.fill(7);
  changed.values[kPrefix] = 0;  // no number is kept for the prefix
  changed.prefix = "5";
  const ConfigRecord back = Read(kDefaultsFile, {}, changed);
  const ConfigRecord defaults = ConfigRecord::Defaults();
  EXPECT_EQ(back.values, defaults.values);
  EXPECT_EQ(back.prefix, "");
  EXPECT_EQ(back.files, defaults.files);
  for (size_t n = 0; n < 4; ++n) {
    EXPECT_EQ(back.ports[n].base, defaults.ports[n].base) << n;
    EXPECT_EQ(back.ports[n].irq, defaults.ports[n].irq) << n;
  }
}

TEST(CnfWrite, AValueLongerThanItsFieldIsNotCut) {
  ConfigRecord r = ConfigRecord::Defaults();
  r.prefix = "0123456789";
  r.values[kModCrt] = 80;
  r.ports[2] = {0xABCD, 12};
  const std::vector<std::string> lines = ConfigurationLines(r, false);
  EXPECT_EQ(lines[4],
            "COM3=ABCD:12  ;Param\212tres physiques pour le port s\202rie n\3703 (Adresse:Irq).");
  EXPECT_EQ(lines[10], "_PREFIX=0123456789;Pr\202fixe pour les N\370 de t\202l\202phone.");
  EXPECT_EQ(lines[19], "_MODCRT=80    ;Mode de l'\202cran (40 ou 80 colonnes).");
}

TEST(CnfWrite, LastConfigurationNamesThePriceAndModemFilesItFallsBackOn) {
  struct Case {
    const char* price;
    const char* modem;
    bool last;
    const char* line08;
    const char* line10;
  };
  const Case cases[] = {
      {"", "", true, "08 LASTPRIX.PRX@", "10 GENERIC.MDM@"},
      {"*", "*", true, "08 LASTPRIX.PRX@", "10 GENERIC.MDM@"},
      {"*.PRX", "*.MDM", true, "08 LASTPRIX.PRX@", "10 GENERIC.MDM@"},
      {"C:\\Q\\LASTPRIX.PRX", "C:\\M\\HAYES.MDM", true, "08 C:\\Q\\LASTPRIX.PRX@",
       "10 C:\\M\\HAYES.MDM@"},
      {"C:\\P\\*.PRX", "*.MDM", true, "08 C:\\P\\*.PRX@", "10 GENERIC.MDM@"},
      {"", "*.MDM", false, "08 @", "10 *.MDM@"},
  };
  for (const Case& c : cases) {
    ConfigRecord r = ConfigRecord::Defaults();
    r.files[kPriceFile] = c.price;
    r.files[kModemFile] = c.modem;
    const std::vector<std::string> lines = ConfigurationLines(r, c.last);
    EXPECT_EQ(lines[49], c.line08) << c.price;
    EXPECT_EQ(lines[51], c.line10) << c.modem;
  }
}

// The prefix is kept as the digits written, leading zeros included, so every value 0..255 an
// earlier run or INSTALL wrote reads back unchanged, and an empty prefix stays empty; commas
// (dialling pauses) are not saved.
TEST(CnfPrefix, RoundTrips) {
  struct Case {
    const char* prefix;
    const char* written;
    const char* readBack;
  };
  const Case cases[] = {
      {"", "_PREFIX=      ;", ""},       {"0", "_PREFIX=0     ;", "0"},
      {"00", "_PREFIX=00    ;", "00"},   {"016", "_PREFIX=016   ;", "016"},
      {"255", "_PREFIX=255   ;", "255"}, {"999", "_PREFIX=999   ;", "999"},
      {"0,", "_PREFIX=0     ;", "0"},    {"0,1", "_PREFIX=01    ;", "01"},
  };
  for (const Case& c : cases) {
    ConfigRecord r = ConfigRecord::Defaults();
    r.prefix = c.prefix;
    const std::vector<std::string> lines = ConfigurationLines(r, false);
    EXPECT_EQ(lines[10].substr(0, 15), c.written) << c.prefix;
    ConfigRecord before = ConfigRecord::Defaults();
    before.prefix = "12";
    EXPECT_EQ(Read(Joined(lines), {}, before).prefix, c.readBack) << c.prefix;
  }
}

TEST(CnfPrefix, AsHandEdited) {
  struct Case {
    const char* line;
    const char* prefix;
  };
  const Case cases[] = {
      {"_PREFIX=1234", "123"},
      {"_prefix = 0 ;x", "0"},
      {"_PREFIX=A1 ;x", ""},
      {"_PREFIX", ""},
  };
  for (const Case& c : cases) {
    ConfigRecord before = ConfigRecord::Defaults();
    before.prefix = "9";
    EXPECT_EQ(Read(c.line, {}, before).prefix, c.prefix) << c.line;
  }
}

}  // namespace
}  // namespace formats::cnf
