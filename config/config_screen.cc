/*
 * Turns keys and clicks into rows or actions, and stored setting bytes into their neighbouring
 * values and their texts, without keeping any state. RowOfKey, PreviousRow and NextRow give a row;
 * StepSetting and ValueText take that row with the stored byte and a StepContext, so their two
 * switches must agree on how a row stores its value. An empty result from StepSetting or
 * ChoosePort means that the change is refused and the old value stands.
 */
#include "config/config_screen.h"

#include <string>

#include "state/terminal_state.h"

namespace config {

namespace {

// A value outside the range comes back into it, at first going forwards and at last going
// backwards. With the range 1 to 4, 4 goes forward to 1 and 1 goes back to 4.
uint8_t Cycle(uint8_t value, uint8_t first, uint8_t last, bool forward) {
  if (forward) return value >= last || value < first ? first : uint8_t(value + 1);
  return value <= first || value > last ? last : uint8_t(value - 1);
}

std::string RightAligned(int value, size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

// A row is the index in kScreenRows plus 6, so that table must keep the order of ScreenRowNumber.
// A lower-case letter matches no row.
std::optional<int> RowOfKey(uint8_t key) {
  if (key >= '1' && key <= '4') return kFirstRow;
  for (size_t at = 0; at < kScreenRows.size(); ++at) {
    if (kScreenRows[at].key == char(key)) return kFirstRow + int(at);
  }
  return std::nullopt;
}

int PreviousRow(int row) {
  return row <= kFirstRow ? kLastRow : row - 1;
}
int NextRow(int row) {
  return row >= kLastRow ? kFirstRow : row + 1;
}

std::optional<uint8_t> StepSetting(int row, uint8_t stored, bool forward, const StepContext& c) {
  const auto toggle = [stored] { return uint8_t(stored != 0 ? 0 : 1); };
  const bool modem = c.modemControl != state::kNoModemControl;
  switch (row) {
    case kPortRow: {  // not while a call is on; an absent port keeps the one in use
      if (c.connected) return std::nullopt;
      const uint8_t next = Cycle(stored, 1, 4, forward);
      // Cycle has kept next within 1 to 4, so the index stays within 0 to 3. An absent port is
      // refused, not skipped: from 2 with COM3 absent, forwards gives nothing, while COM4 can
      // still be reached backwards from 1.
      if (!c.portPresent[size_t(next - 1)]) return std::nullopt;
      return next;
    }
    case kProtocolRow:
      if (c.connected) return std::nullopt;
      return Cycle(stored, 0, 2, forward);
    case kLineRow:  // the service billed, only for the call on
      if (!c.connected) return std::nullopt;
      return Cycle(stored, 0, 7, forward);
    case kWidthRow:  // only the 40-column pages can be shown on 80 columns
      if (c.mode != state::kVideoTex && c.mode != state::kTeleInfo40) return std::nullopt;
      return uint8_t(stored == 80 ? 40 : 80);
    case kPriorityRow:
    case kColourRow:
    case kMenuRow:
    case kClockRow:
      return toggle();
    case kChronoRow:
    case kAlarmRow:
      if (!modem) return std::nullopt;
      return toggle();
    case kMaxConnectionRow:  // 0 (never), then 2 to 255 minutes
      if (!modem) return std::nullopt;
      // The value 1 is passed over both ways, but a stored 1 still steps out of it, to 2 forwards
      // or to 0 backwards.
      if (forward) return uint8_t(stored == 255 ? 0 : stored == 0 ? 2 : stored + 1);
      return uint8_t(stored == 0 ? 255 : stored <= 2 ? 0 : stored - 1);
    case kRedialRow:
      if (c.modemControl != state::kHayesControl) return std::nullopt;
      return toggle();
    case kBlankingRow:  // minutes
      return Cycle(stored, 0, 10, forward);
    case kMessageRow:  // stored doubled
      // The half is stepped, giving 0, 2, 4, 6 and 8. From 8 forwards comes 0; an odd 5 halves to
      // 2 and goes on to 6.
      return uint8_t(2 * Cycle(uint8_t(stored / 2), 0, 4, forward));
    case kPeriodRow:
      return Cycle(stored, 1, 20, forward);
    case kRingRow:
      return Cycle(stored, 1, 6, forward);
    case kPrinterRow:  // among the ports installed
      if (!c.printScreenHooked || c.parallelPorts < 2) return std::nullopt;
      return Cycle(stored, 1, uint8_t(c.parallelPorts), forward);
    default:
      return stored;
  }
}

std::optional<uint8_t> ChoosePort(uint8_t digit, const StepContext& c) {
  if (digit < '1' || digit > '4' || c.connected) return std::nullopt;
  const uint8_t port = uint8_t(digit - '0');
  if (!c.portPresent[size_t(port - 1)]) return std::nullopt;
  return port;
}

std::string ValueText(int row, uint8_t stored, const StepContext& c) {
  static constexpr std::array<const char*, 3> kProtocols = {"  Aucun  ", "Protocole", "  Hayes  "};
  const auto yesNo = [stored] { return std::string(stored != 0 ? "OUI" : "Non"); };
  const auto active = [stored] { return std::string(stored != 0 ? " ACTIVE " : "INACTIVE"); };
  switch (row) {
    case kPortRow:
      return "COM" + std::to_string(stored) + ":";
    case kProtocolRow:
      return stored < kProtocols.size() ? kProtocols[stored] : "";
    case kPriorityRow:
      // An octal escape ends after three digits; a hexadecimal one would take the following d as a
      // digit too.
      return stored != 0 ? "Etendue" : "R\202duite";
    case kLineRow:
      if (stored == 0) return "Aucune";
      if (stored == 1) return "36-11  ";
      // Values 2 to 6 give 36-13 to 36-17, the last digit being the value plus one, so 36-12 is
      // passed over.
      if (stored <= 6) return "36-1" + std::to_string(stored + 1) + "  ";
      return "Autre ";
    case kBlankingRow:
      return stored == 0 ? " INACTIF" : RightAligned(stored, 3);
    case kWidthRow:
      return RightAligned(stored, 3);
    case kColourRow:
      return stored != 0 ? "COULEUR" : "MONOCHR";
    case kMenuRow:
      return stored != 0 ? " Chain\202  " : "D\202roulant";
    case kMessageRow:
      return stored == 0 ? "Infinie" : std::to_string(stored) + " sec. ";
    case kClockRow:
    case kChronoRow:
      return yesNo();
    case kMaxConnectionRow:
      return stored == 0 ? "INACTIVE" : RightAligned(stored, 3);
    case kRedialRow:
    case kAlarmRow:
      return active();
    case kPeriodRow:
      return RightAligned(stored, 2);
    case kRingRow:
      return std::to_string(stored);
    case kPrinterRow:
      return c.printScreenHooked ? "LPT" + std::to_string(stored) + ":" : "----";
    default:
      return "";
  }
}

ClickTarget ClickTargetAt(int column, int row) {
  // The column is not looked at, so the whole width of a setting's row counts.
  if (row >= kFirstRow && row <= kLastRow) return ClickTarget::kRow;
  if (row == kCommandRow && column >= 6 && column <= 21) return ClickTarget::kRestore;
  if (row == kCommandRow && column >= 25 && column <= 37) return ClickTarget::kSave;
  if (row == 24 && column >= kEscButtonColumn && column <= 39) return ClickTarget::kClose;
  return ClickTarget::kNone;
}

}  // namespace config
