/*
 * Turns the equipment word, the model byte, a number of free bytes and a modem's replies into the
 * texts, counts and verdicts to show; the functions share no state and need no order.
 */
#include "install/survey_rules.h"

#include <cstdio>

namespace install {

std::string_view VideoModeText(uint16_t equipment) {
  switch ((equipment >> 4) & 3) {
    case 1:
      return "40x25 Coul";
    case 2:
      return "80x25 Coul";
    case 3:
      return "80x25 Mono";
    default:
      return "";
  }
}

int FloppyCount(uint16_t equipment) {
  // The bits hold the count less one, so the result runs from 1 to 4, never 0: 0x4063 has 01 there
  // and gives 2.
  return ((equipment >> 6) & 3) + 1;
}

int ParallelPortCount(uint16_t equipment) {
  return (equipment >> 14) & 3;
}

bool CoprocessorPresent(uint16_t equipment) {
  return (equipment & 0x0002) != 0;
}

std::string_view MachineTypeText(uint8_t modelByte) {
  switch (modelByte) {
    case 0xFB:
      return "XT";
    case 0xFC:
      return "AT";
    case 0xFD:
      return "PCjr";
    case 0xFE:
    case 0xFF:
      return "PC";
    default:
      return "";
  }
}

bool ShowsExtendedMemory(uint8_t modelByte) {
  return modelByte == 0xFC;
}

std::string MegabytesText(uint64_t bytes) {
  char text[32];
  // Five is a minimum width: 1 GiB gives "1024.0", six characters.
  std::snprintf(text, sizeof text, "%5.1f", double(bytes) / double(1 << 20));
  return text;
}

PortFinding JudgeHayesTest(std::string_view echo, std::string_view answer) {
  // A wrong echo settles the verdict, whatever the answer holds.
  if (echo != "AT") return PortFinding::kNothing;
  return answer == "OK" ? PortFinding::kHayesModem : PortFinding::kEchoingDevice;
}

}  // namespace install
