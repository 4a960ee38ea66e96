#include "core/closing_lines.h"

#include <gtest/gtest.h>

namespace core {
namespace {

const std::string kNormal =
    "Fin NORMALE, Minitel d\x82"
    "connect\x82.       ";
const std::string kCost = "Co\x96t total des liaisons: ";
const std::string kLine =
    "D\x82"
    "connex. NON SURE";
const std::string kFiles = "ichiers NON \x85 jour.";

TEST(ClosingLines, ByExitCodeAndWarnings) {
  struct Case {
    const char* what;
    EndingFacts facts;
    std::vector<std::string> lines;
  };
  EndingFacts connected;
  connected.connected = true;
  EndingFacts connectedNoLog = connected;
  connectedNoLog.logEnabled = false;
  EndingFacts pending;
  pending.logPending = true;
  EndingFacts pendingNoLog = pending;
  pendingNoLog.logEnabled = false;
  EndingFacts capture;
  capture.captureRunning = true;
  EndingFacts breakEnd;
  breakEnd.exitCode = 2;
  breakEnd.totalCost = 1234.5;
  EndingFacts noPort;
  noPort.exitCode = 4;
  noPort.directoryModified = true;
  EndingFacts other;
  other.exitCode = 3;

  const Case cases[] = {
      {"normal", EndingFacts{}, {kNormal, kCost + "  0.00 Francs."}},
      {"line and log in doubt",
       connected,
       {kNormal, kLine + ",f" + kFiles, kCost + "  0.00 Francs."}},
      {"line in doubt alone",
       connectedNoLog,
       {kNormal, kLine + std::string(19, ' '), kCost + "  0.00 Francs."}},
      {"log record unwritten",
       pending,
       {kNormal, "F" + kFiles + std::string(19, ' '), kCost + "  0.00 Francs."}},
      {"an unwritten record without logging is no loss",
       pendingNoLog,
       {kNormal, kCost + "  0.00 Francs."}},
      {"capture still running",
       capture,
       {kNormal, "F" + kFiles + std::string(19, ' '), kCost + "  0.00 Francs."}},
      {"break, wide cost",
       breakEnd,
       {"Fin de QUILMAR sur Ctrl_Break ou Alt-X.", kCost + "1234.50 Francs."}},
      {"no port: no cost",
       noPort,
       {"Aucun port s\x82rie accessible !", "F" + kFiles + std::string(19, ' ')}},
      {"other codes print no line", other, {}},
  };
  for (const Case& k : cases) EXPECT_EQ(ClosingLines(k.facts), k.lines) << k.what;
}

TEST(ClosingLines, FixedField) {
  EXPECT_EQ(FixedField(3.92, 6, 2), "  3.92");
  EXPECT_EQ(FixedField(0.006, 6, 2), "  0.01");
  EXPECT_EQ(FixedField(12345.678, 6, 2), "12345.68");
}

}  // namespace
}  // namespace core
