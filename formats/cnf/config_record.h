// The lasting settings of QUILMAR as its configuration files hold them: the 41 setting lines in
// the order of the file, the four serial ports and the names of the other files in use. Each
// value is kept in its stored form (what the line says: _COM and _LPT from 1, _ECROFF in minutes,
// _TEMPO as twice the message delay, booleans 1 or 0), so that the file is written from it as it
// stands and QUILMAR, INSTALL and the configuration screen convert in one place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace formats::cnf {

// How a setting's number is kept once read.
enum StoredForm : uint8_t {
  kNumber,       // the number as written
  kOneIsOn,      // 1 on, any other value off
  kNonZeroIsOn,  // any value but 0 on
  kDoubled,      // twice a count of 1.5-second steps: 3 reads as 1 step and is written 2
  kText,         // the digits as written (the telephone prefix)
};

struct Setting {
  std::string_view key;
  std::string_view comment;  // CP437
  uint8_t defaultValue;
  StoredForm form;
};

// CP437 texts (\202 é, \212 è, \205 à, \223 ô, \370 °).
inline constexpr std::array<Setting, 41> kSettings = {{
    Setting{"_AIDE", ";Premi\212re page \205 afficher.", 1, kNumber},
    Setting{"_MODEM", ";Type du modem utilis\202.", 1, kNumber},
    Setting{"_DEBUG", ";Activit\202 du mode de deboggage.", 0, kOneIsOn},
    Setting{"_PULSE", ";Type de num\202rotation.", 1, kOneIsOn},
    Setting{"_PREFIX", ";Pr\202fixe pour les N\370 de t\202l\202phone.", 0, kText},
    Setting{"_DTRCMD", ";Moyen de contr\223le du modem.", 1, kOneIsOn},
    Setting{"_MOD_HP", ";Activit\202 du haut-parleur du modem.", 2, kNumber},
    Setting{"_NIVSON", ";Niveau sonore du haut-parleur du modem.", 3, kNumber},
    Setting{"_PRIORT", ";Priorit\202 du minitel sur les menus de QUILMAR ?", 0, kOneIsOn},
    Setting{"_COM", ";Num\202ro de port s\202rie \205 utiliser.", 1, kNumber},
    Setting{"_MAXCNX", ";Dur\202e limite de connexion.", 0, kNumber},
    Setting{"_RECALL", ";Etat d'activit\202 de la reconnexion automatique.", 0, kOneIsOn},
    Setting{"_ECROFF", ";P\202riode limite d'inactivit\202 avant extinction de l'\202cran.", 4,
            kNumber},
    Setting{"_MODCRT", ";Mode de l'\202cran (40 ou 80 colonnes).", 40, kNumber},
    Setting{"_COULR", ";Type de l'\202cran (Monochrome ou Couleur).", 1, kNonZeroIsOn},
    Setting{"_POPGR", ";Couleur du fond des panneaux de contr\223le et d'infos.", 3, kNumber},
    Setting{"_POPTXT", ";Couleur du texte des panneaux de contr\223le et d'infos.", 0, kNumber},
    Setting{"_MNUGR", ";Couleur du fond des menus de commandes.", 1, kNumber},
    Setting{"_MNUTXT", ";Couleur du texte des menus de commandes.", 3, kNumber},
    Setting{"_REPGR", ";Couleur du fond des menus de r\202pertoires.", 1, kNumber},
    Setting{"_REPTXT", ";Couleur du texte des menus de r\202pertoires.", 3, kNumber},
    Setting{"_ANRGR", ";Couleur du fond pour l'annuaire \202lectronique.", 3, kNumber},
    Setting{"_ANRTXT", ";Couleur du texte pour l'annuaire \202lectronique.", 0, kNumber},
    Setting{"_CADGR", ";Couleur du fond pour le cadre des captures ASCII.", 0, kNumber},
    Setting{"_CADTXT", ";Couleur du texte pour le cadre des captures ASCII.", 14, kNumber},
    Setting{"_CHNMNU", ";Type de menu pr\202sent\202 (menu-chain\202 ou d\202roulant).", 1,
            kNonZeroIsOn},
    Setting{"_HEURE", ";Activit\202 de l'affichage permanent de l'heure.", 0, kOneIsOn},
    Setting{"_CHRONO", ";Activit\202 de l'affichage du chrono. de connexion.", 1, kNonZeroIsOn},
    Setting{"_TEMPO", ";Dur\202e d'affichage des messages (en sec.).", 2, kDoubled},
    Setting{"_SON", ";Activit\202 de l'alarme sonore.", 1, kNonZeroIsOn},
    Setting{"_TPSMAX", ";Laps de temps \202coul\202s \"en connexion\" \205 signaler.", 3, kNumber},
    Setting{"_DUREE", ";Dur\202e de l'alarme sonore (en secondes).", 1, kNumber},
    Setting{"_LPT", ";Port parall\212le d'acc\212s \205 l'imprimante.", 1, kNumber},
    Setting{"_ECRASE", ";Mode d'ouverture des fichiers d\202j\205 existants.", 0, kOneIsOn},
    Setting{"_EOL", ";Marqueur de fin de ligne ASCII pour les captures.", 1, kNumber},
    Setting{"_ADRFMT", ";Format de sauvegarde des adresses captur\202es.", 1, kNumber},
    Setting{"_LFTCAP", ";Coordonn\202e gauche de la fen\210tre de capture ASCII.", 0, kNumber},
    Setting{"_UPCAP", ";Coordonn\202e du haut de la fen\210tre de capture ASCII.", 0, kNumber},
    Setting{"_RHTCAP", ";Coordonn\202e droite de la fen\210tre de capture ASCII.", 39, kNumber},
    Setting{"_DNCAP", ";Coordonn\202e du bas de la fen\210tre de capture ASCII.", 24, kNumber},
    Setting{"_MODTRM", ";Mode d'\202mulation du terminal.", 1, kNumber},
}};
static_assert(kSettings.size() == 41);

// The settings by their place in kSettings.
enum SettingIndex : uint8_t {
  kAide,
  kModem,
  kDebug,
  kPulse,
  kPrefix,
  kDtrCmd,
  kModHp,
  kNivSon,
  kPriort,
  kCom,
  kMaxCnx,
  kRecall,
  kEcrOff,
  kModCrt,
  kCoulr,
  kPopGr,
  kPopTxt,
  kMnuGr,
  kMnuTxt,
  kRepGr,
  kRepTxt,
  kAnrGr,
  kAnrTxt,
  kCadGr,
  kCadTxt,
  kChnMnu,
  kHeure,
  kChrono,
  kTempo,
  kSon,
  kTpsMax,
  kDuree,
  kLpt,
  kEcrase,
  kEol,
  kAdrFmt,
  kLftCap,
  kUpCap,
  kRhtCap,
  kDnCap,
  kModTrm,
};
static_assert(kModTrm + 1 == kSettings.size());

inline constexpr std::array<std::string_view, 4> kPortKeys = {"COM1", "COM2", "COM3", "COM4"};
static_assert(kPortKeys.size() == 4);

// The standard base addresses of COM1..COM4 on a PC, and their usual interrupt lines.
inline constexpr std::array<uint16_t, 4> kStandardPortBase = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
inline constexpr std::array<uint8_t, 4> kStandardPortIrq = {4, 3, 4, 3};
static_assert(kStandardPortBase.size() == 4 && kStandardPortIrq.size() == 4);
// The interrupt line that asks the serial driver to find the port's line itself ('A').
inline constexpr uint8_t kDetectIrq = 65;

struct PortLine {
  uint16_t base = 0;
  uint8_t irq = 0;
};

// The file section, in the order of the file.
struct FileEntry {
  uint8_t code;
  std::string_view extension;  // forced on capture names; empty when none is
  bool inCaptureDirectory;
};
enum FileIndex : uint8_t {
  kAddressExtension,
  kMacroFile,
  kPriceFile,
  kDirectoryFile,
  kModemFile,
  kProgramName,
  kAsciiCapture,
  kVideotexCapture,
  kAddressCapture,
  kContinuousAscii,
  kContinuousVideotex,
  kContinuousAddresses,
};
inline constexpr std::array<FileEntry, 12> kFileEntries = {{
    {5, "", false},
    {7, "MAC", false},
    {8, "PRX", false},
    {9, "ANR", false},
    {10, "MDM", false},
    {11, "", false},
    {12, "ASC", true},
    {13, "VTX", true},
    {14, "", true},
    {15, "ASC", true},
    {16, "VTX", true},
    {17, "", true},
}};
static_assert(kFileEntries.size() == 12 && kContinuousAddresses + 1 == kFileEntries.size());
inline constexpr size_t kMaxFileText = 80;
inline constexpr char kDefaultAddressExtension[] = "ADR";

struct ConfigRecord {
  std::array<uint8_t, 41> values{};  // stored forms; kPrefix's is unused
  std::string prefix;                // _PREFIX, digits
  std::array<PortLine, 4> ports{};
  std::array<std::string, 12> files{};

  // The values before any file is read: the table's defaults, the standard ports, "ADR", the
  // patterns "*.MAC" and "*.ANR" until files are chosen, and the captures' default names.
  static ConfigRecord Defaults();
};

// A capture entry's default name (SCREEN.ASC, CONTINU.VTX, ADRESS.ADR, ...) in `directory`.
std::string DefaultCaptureName(FileIndex entry, std::string_view directory,
                               std::string_view addressExtension);

}  // namespace formats::cnf
