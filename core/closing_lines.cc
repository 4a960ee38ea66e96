#include "core/closing_lines.h"

#include <cmath>
#include <cstdio>

namespace core {

namespace {

constexpr char kNormalEnd[] =
    "Fin NORMALE, Minitel d\x82"
    "connect\x82.       ";
constexpr char kBreakEnd[] = "Fin de QUILMAR sur Ctrl_Break ou Alt-X.";
constexpr char kNoPort[] = "Aucun port s\x82rie accessible !";
constexpr char kLineInDoubt[] =
    "D\x82"
    "connex. NON SURE";
constexpr char kFilesInDoubt[] = "ichiers NON \x85 jour.";
constexpr char kTotalCost[] = "Co\x96t total des liaisons: ";
constexpr char kFrancs[] = " Francs.";
constexpr int kWarningPadding = 19;

}  // namespace

std::string FixedField(double value, int width, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  return text;
}

std::vector<std::string> ClosingLines(const EndingFacts& f) {
  std::vector<std::string> lines;
  switch (f.exitCode) {
    case 0:
      lines.emplace_back(kNormalEnd);
      break;
    case 2:
      lines.emplace_back(kBreakEnd);
      break;
    case 4:
      lines.emplace_back(kNoPort);
      break;
    default:
      break;
  }
  const bool lineInDoubt = f.connected;
  const bool filesInDoubt =
      ((f.connected || f.logPending) && f.logEnabled) || f.captureRunning || f.directoryModified;
  if (lineInDoubt && filesInDoubt) {
    lines.push_back(std::string(kLineInDoubt) + ",f" + kFilesInDoubt);
  } else if (lineInDoubt) {
    lines.push_back(std::string(kLineInDoubt) + std::string(kWarningPadding, ' '));
  } else if (filesInDoubt) {
    lines.push_back("F" + std::string(kFilesInDoubt) + std::string(kWarningPadding, ' '));
  }
  if (f.exitCode < 3) lines.push_back(kTotalCost + FixedField(f.totalCost, 6, 2) + kFrancs);
  return lines;
}

}  // namespace core
