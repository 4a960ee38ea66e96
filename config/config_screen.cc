#include "config/config_screen.h"

#include <string>

namespace config {

namespace {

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
  switch (row) {
    case 6:  // the port: not while a call is on
      if (c.connected) return std::nullopt;
      return Cycle(stored, 1, 4, forward);
    case 8:   // priority
    case 13:  // menu type
      return uint8_t(stored != 0 ? 0 : 1);
    case 10:  // blanking delay, minutes
      return Cycle(stored, 0, 10, forward);
    case 14:  // message delay, stored doubled
      return uint8_t(2 * Cycle(uint8_t(stored / 2), 0, 4, forward));
    case 20:  // period to announce
      return Cycle(stored, 1, 20, forward);
    case 21:  // ring length
      return Cycle(stored, 1, 6, forward);
    case 22:  // printer port, among those installed
      if (!c.printScreenHooked || c.parallelPorts < 2) return std::nullopt;
      return Cycle(stored, 1, uint8_t(c.parallelPorts), forward);
    default:
      return stored;
  }
}

std::string ValueText(int row, uint8_t stored, const StepContext& c) {
  switch (row) {
    case 6:
      return "COM" + std::to_string(stored) + ":";
    case 8:
      return stored != 0 ? "Etendue" : "R\202duite";
    case 10:
      return stored == 0 ? " INACTIF" : RightAligned(stored, 3);
    case 13:
      return stored != 0 ? " Chain\202  " : "D\202roulant";
    case 14:
      return stored == 0 ? "Infinie" : std::to_string(stored) + " sec. ";
    case 20:
      return RightAligned(stored, 2);
    case 21:
      return std::to_string(stored);
    case 22:
      return c.printScreenHooked ? "LPT" + std::to_string(stored) + ":" : "----";
    default:
      return "";
  }
}

}  // namespace config
