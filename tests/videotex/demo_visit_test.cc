// A visit to the demonstration service end to end on the virtual clock: a program's UART on the
// simulated Minitel, the Minitel's connection command and keys written to the line, and what
// comes back at line speed decoded on a terminal, whose screen is checked at chosen cells after
// every step: the connection reported and billed, every kind of page reached by its key, and the
// Connexion/Fin key ending the call.
#include <gtest/gtest.h>

#include <string>

#include "platform/serial_link/serial_test_support.h"
#include "videotex/test_terminal.h"

namespace videotex {
namespace {

using pc::kNsPerSecond;
using testing::TestTerminal;

const std::string kConnect = "\x1B\x39\x68";
std::string Key(char letter) {
  return std::string{0x13, letter};
}

struct Step {
  std::string keys;  // what the program writes to the line
  int column, row;   // a cell of the page that comes back (PC position, 1-based)
  const char* text;  // CP437, from that cell
  int attrColumn;    // a cell whose attribute is checked (0: none)
  uint8_t attr;
};

TEST(DemoVisit, EveryKindOfPageByItsKeyOnTheSimulatedMinitel) {
  pc::Machine m(pc::host::testing::PortSettings("sim:minitel"));
  pc::host::testing::PortProbe port(m);
  port.Program();  // 1200 bit/s 7E1, as the emulator opens a Minitel link
  port.SetMcr(0x0B);
  TestTerminal tt;

  const Step kSteps[] = {
      {kConnect, 35, 5, "3615", 38, 0x06},                         // the title, its kiosk digit
      {"R", 19, 18, "Bravo, trouv\x82 !", 19, 0x06},               // R: the hidden message shown
      {Key('H'), 14, 6, "SOMMAIRE", 14, 0x06},                     // Suite: the Sommaire
      {"1" + Key('A'), 2, 7, "M\x82t\x82o : \x82t\x82", 2, 0x17},  // the news, on blue
      {Key('H'), 2, 9, "L'\x82tape de jeudi", 0, 0},               // Suite: its second page
      {Key('D'), 2, 8, "Deux pages de nouvelles", 0, 0},           // Guide: its help
      {Key('B'), 2, 9, "L'\x82tape de jeudi", 0, 0},               // Retour: back from the help
      {Key('F') + "2" + Key('A'), 2, 8, "Nom ou raison sociale", 0, 0},       // the directory
      {"MARTIN" + Key('H') + "PARIS" + Key('A'), 5, 5, "MARTIN Jean", 0, 0},  // answers
      {Key('H'), 5, 5, "MARTINET H\x82l\x8Ane", 0, 0},  // Suite: the second answer page
      {Key('F') + "3" + Key('A'), 2, 5, "LES MODES DU MINITEL", 0, 0},
      {Key('F') + "4" + Key('A'), 13, 8, "D", 0, 0},  // the title page again
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.keys);
    port.Write(step.keys);
    tt.Feed(port.ReadFor(30 * kNsPerSecond));
    EXPECT_EQ(tt.Row(step.row).substr(size_t(step.column - 1), std::string(step.text).size()),
              step.text);
    if (step.attrColumn) {
      EXPECT_EQ(tt.At(step.attrColumn, step.row).attr, step.attr);
    }
    EXPECT_TRUE(tt.state.connected);
  }
  EXPECT_EQ(tt.hooks.chronometerZeroed, 1) << "one connection";

  port.Write("\x13\x49");  // Connexion/Fin: the Minitel ends the call and reports it
  tt.Feed(port.ReadFor(5 * kNsPerSecond));
  EXPECT_FALSE(tt.state.connected);
  EXPECT_EQ(tt.hooks.endConnections, 1) << "the connection billed and logged";
}

// The same service behind a Hayes modem dialling a number PC_DIAL maps to it.
TEST(DemoVisit, TheServiceBehindAHayesModem) {
  pc::Machine m(pc::host::testing::PortSettings("sim:hayes", "3615=sim"));
  pc::host::testing::PortProbe port(m);
  port.Program(12);  // 9600 bit/s 7E1
  port.SetMcr(0x0B);
  TestTerminal tt;
  port.Write("ATDT3615\r");
  ASSERT_TRUE(port.RunUntil([&] { return port.Dcd(); }, 60 * kNsPerSecond));
  tt.Feed(port.ReadFor(10 * kNsPerSecond));
  EXPECT_EQ(tt.Row(5).substr(34, 4), "3615");
  port.Write(Key('H'));
  tt.Feed(port.ReadFor(10 * kNsPerSecond));
  EXPECT_EQ(tt.Row(6).substr(13, 8), "SOMMAIRE");
}

}  // namespace
}  // namespace videotex
