// The configuration dialog's summary pages as the user reads them.
#include "install/config_dialog.h"

#include <gtest/gtest.h>

namespace install {
namespace {

namespace cnf = formats::cnf;

// Each row starts from INSTALL's defaults, applies its overrides and compares all six lines of
// page 1 at once, so a wrong label, separator or line order fails as surely as a wrong value.
TEST(SummaryPage, TheSettingsPage) {
  struct Case {
    const char* what;
    // Overrides laid over the defaults; a setting not listed keeps its default. The second row
    // leaves the blanking delay and the help page alone, so both rows end their first line in
    // "4min/1".
    std::vector<std::pair<cnf::SettingIndex, uint8_t>> values;
    std::array<std::string, 6> lines;
  };
  // Accented letters are CP437 bytes in octal. An octal escape stops after three digits, so
  // "\202cran" is safe where a hexadecimal escape would swallow the c that follows.
  const Case cases[] = {
      {"INSTALL's defaults",
       {},
       {"Mode/Type d'\202cran/EcranOFF/Premi\212re page d'aide.....: 40 col/COUL/4min/1",
        "Dur\202e des messages/Port imprimante/Tps connex. MAXI.: 2 sec/LPT1:/Infin.",
        "Utilisation de l'alarme/Affichage horloge/TimeConnex: OUI/Non/OUI.",
        "P\202riode de temps \205 signaler/Nb de beeps sonores.....: 3 minutes/2 beeps.",
        "N\370 de voie s\202rie/Modem/Priorit\202 du Minitel..........: COM1:/Null/r\202duite",
        "Editeur de texte \205 utiliser.........................: Aucun"}},
      {"no wait, one minute, one beep, a Hayes modem, monochrome",
       {{cnf::kTempo, 0},
        {cnf::kMaxCnx, 30},
        {cnf::kTpsMax, 1},
        {cnf::kDuree, 1},
        {cnf::kModem, 2},
        {cnf::kPriort, 1},
        {cnf::kCoulr, 0},
        {cnf::kModCrt, 80},
        {cnf::kSon, 0},
        {cnf::kHeure, 1},
        {cnf::kChrono, 0},
        {cnf::kCom, 3},
        {cnf::kLpt, 2}},
       {"Mode/Type d'\202cran/EcranOFF/Premi\212re page d'aide.....: 80 col/MONO/4min/1",
        "Dur\202e des messages/Port imprimante/Tps connex. MAXI.: Infin/LPT2:/30 min",
        "Utilisation de l'alarme/Affichage horloge/TimeConnex: Non/OUI/Non.",
        "P\202riode de temps \205 signaler/Nb de beeps sonores.....: 1 minute/1 beep.",
        "N\370 de voie s\202rie/Modem/Priorit\202 du Minitel..........: COM3:/Hayes/\202tendue",
        "Editeur de texte \205 utiliser.........................: Aucun"}},
  };
  for (const Case& c : cases) {
    // A fresh record for each row, so no override leaks into the next one.
    cnf::ConfigRecord r = InstallDefaults();
    for (const auto& [setting, value] : c.values) r.values[setting] = value;
    EXPECT_EQ(SummaryPage(r, 1), c.lines) << c.what;
  }
}

// With a name set, the label is cut to 27 characters before the colon; without one, dots fill it
// out to the column used by the other lines.
TEST(SummaryPage, NamesShowTheirTextOrNone) {
  cnf::ConfigRecord r = InstallDefaults();
  r.files[cnf::kProgramName] = "C:\\EDIT.EXE";
  r.files[cnf::kVideotexCapture] = "C:\\CAPT\\PAGE.VTX";
  EXPECT_EQ(SummaryPage(r, 1)[5], "Editeur de texte \205 utiliser: C:\\EDIT.EXE");
  const std::array<std::string, 6> expected = {
      "Fichier de capture ASCII............................: Aucun",
      "Fichier de capture VdTex...: C:\\CAPT\\PAGE.VTX",
      "Fichier de capture Adres............................: Aucun",
      "Fichier capt ASCII continue.........................: Aucun",
      "Fichier capt VdTex continue.........................: Aucun",
      "Fichier capt Adres continue.........................: Aucun",
  };
  // Only the VdTex entry is filled, so a line that read another capture's entry would show up
  // here.
  EXPECT_EQ(SummaryPage(r, 2), expected);
}

}  // namespace
}  // namespace install
