// The settings screen "INITIALISATION DE L'ENVIRONNEMENT": one setting per row, stepped forwards
// and backwards in place. The rules are pure functions of the value and what the machine has, so
// that the screen only draws and applies.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace config {

inline constexpr int kFirstRow = 6;
inline constexpr int kLastRow = 22;
inline constexpr int kValueColumn = 31;
inline constexpr int kLabelColumn = 5;
inline constexpr int kPointerColumn = 3;
inline constexpr uint8_t kPointer = 175;  // »
inline constexpr uint16_t kRefusalHz = 500;
inline constexpr uint32_t kRefusalMs = 500;

struct ScreenRow {
  char key;                // the row's key, drawn in the highlight colour
  int keyAt;               // its place in the label, from 0
  std::string_view label;  // CP437, with a blank where the key goes
};

// CP437 texts (\205 à, \202 é, \212 è).
inline constexpr std::array<ScreenRow, kLastRow - kFirstRow + 1> kScreenRows = {{
    {'V', 0, " oie de comm. (  \205  )...."},
    {'P', 0, " rotocole de l'ETCD......"},
    {'R', 1, "P iorit\202 de l'\202mulation.."},
    {'L', 0, " igne connect\202e.........."},
    {'X', 1, "E tinction de l'\202cran....     min."},
    {'M', 0, " ode d'affichage.........     col."},
    {'T', 0, " ype de l'\202cran.........."},
    {'Y', 1, "T pe de menu............."},
    {'D', 0, " ur\202e messages \205 l'\202cran."},
    {'H', 15, "Affichage de l' eure....."},
    {'C', 17, "Affichage tps de  onnex.."},
    {'Q', 18, "D\202connex. automati ue....     min."},
    {'I', 17, "Reconnex. automat que...."},
    {'A', 0, " larme sonore............"},
    {'S', 10, "P\202riode \205  ignaler.......     min."},
    {'N', 14, "Dur\202e de la so nerie.....    sec."},
    {'O', 1, "P rt de l'imprimante....."},
}};
static_assert(kScreenRows.size() == kLastRow - kFirstRow + 1);

// The port row also shows the digits 1 and 4 as keys.
inline constexpr int kPortDigitOneAt = 15;
inline constexpr int kPortDigitFourAt = 19;

inline constexpr char kScreenTitle[] = "INITIALISATION DE L'ENVIRONNEMENT ";
inline constexpr char kRestoreCommand[] = "rEstitue init.";  // E at its second place
inline constexpr char kSaveCommand[] = "saUve init.";        // U at its third place
inline constexpr int kRestoreColumn = 6;
inline constexpr int kSaveColumn = 25;
inline constexpr int kCommandRow = 23;
inline constexpr char kKeyHelp[] = "[Shft]L|\x18,\x19,\x1B,\x1A,Up,Dn,Hm,Ed;Fin:Esc|RC";
inline constexpr int kKeyHelpColumn = 2;
inline constexpr int kEscButtonColumn = 34;

// The row a key letter (upper case) or a port digit selects, or none.
std::optional<int> RowOfKey(uint8_t key);
// Up and Down, wrapping between the first and the last row.
int PreviousRow(int row);
int NextRow(int row);

// The rows by their place on the screen.
enum ScreenRowNumber : int {
  kPortRow = 6,
  kProtocolRow = 7,
  kPriorityRow = 8,
  kLineRow = 9,
  kBlankingRow = 10,
  kWidthRow = 11,
  kColourRow = 12,
  kMenuRow = 13,
  kMessageRow = 14,
  kClockRow = 15,
  kChronoRow = 16,
  kMaxConnectionRow = 17,
  kRedialRow = 18,
  kAlarmRow = 19,
  kPeriodRow = 20,
  kRingRow = 21,
  kPrinterRow = 22,
};

// What the machine and the line allow while stepping.
struct StepContext {
  bool connected = false;
  int parallelPorts = 0;
  bool printScreenHooked = true;
  uint8_t modemControl = 1;           // 0 none, 1 Minitel, 2 Hayes
  uint8_t mode = 1;                   // the emulation mode
  std::array<bool, 4> portPresent{};  // COM1..COM4 can be used
};

// The next stored value of the setting shown on a row, or none when the change is refused.
std::optional<uint8_t> StepSetting(int row, uint8_t stored, bool forward, const StepContext& c);

// The port a digit key 1..4 chooses, or none when it is refused.
std::optional<uint8_t> ChoosePort(uint8_t digit, const StepContext& c);

// The value as the row shows it.
std::string ValueText(int row, uint8_t stored, const StepContext& c);

// Where a click on the screen acts (40-column coordinates).
enum class ClickTarget : uint8_t { kNone, kRow, kRestore, kSave, kClose };
ClickTarget ClickTargetAt(int column, int row);

}  // namespace config
