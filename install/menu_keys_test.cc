/*
 * Table-driven checks of the code behind the menu's function keys and behind the emulator's start,
 * each calling a function that needs neither a machine nor a screen. The loops use EXPECT, so a
 * failing row does not hide the rows after it. The row's input goes into the message where the
 * compared results alone would not identify it.
 */
#include "install/menu_keys.h"

#include <gtest/gtest.h>

#include "install/start_quilmar.h"

namespace install {
namespace {

TEST(MenuKeys, AnAddressIsFourHexadecimalDigits) {
  struct Case {
    const char* text;
    std::optional<uint16_t> address;
  };
  // Either letter case passes, and "0000" must come back as the value 0, not as nullopt.
  const Case cases[] = {
      {"03F8", 0x3F8},        {"02e8", 0x2E8},    {"FFFF", 0xFFFF},        {"0000", 0},
      {"3F8", std::nullopt},  // padded with a blank
      {"03G8", std::nullopt}, {"", std::nullopt}, {"03F80", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAddress(c.text), c.address) << c.text;
}

TEST(MenuKeys, TheDriveListStopsAtItsEnds) {
  struct Case {
    int from;
    uint8_t key;
    int to;
  };
  // A page is five drives, cut at the ends: 7 goes to 2, but 3 to 0 and 23 to 25. An arrow at an
  // end returns the same drive; -1 is kept for other keys because 0 is drive A.
  const Case cases[] = {
      {2, ui::kKeyUp, 1},      {0, ui::kKeyLeft, 0},    {2, ui::kKeyDown, 3},
      {25, ui::kKeyRight, 25}, {7, ui::kKeyPgUp, 2},    {3, ui::kKeyPgUp, 0},
      {2, ui::kKeyPgDn, 7},    {23, ui::kKeyPgDn, 25},  {12, ui::kKeyHome, 0},
      {12, ui::kKeyEnd, 25},   {12, ui::kKeyEnter, -1}, {12, 'C', -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveDriveSelection(c.from, c.key), c.to) << c.from << " key " << int(c.key);
  }
}

TEST(StartQuilmar, TheArgumentLineFollowsTheAnswers) {
  struct Case {
    StartAnswers answers;
    const char* tail;
  };
  // No mouse is the null character, not the digit '0'. /R- stands for a "no" to 9600, so a "yes"
  // adds nothing.
  const Case cases[] = {
      {{.mousePort = '2', .modem9600 = false, .lastConfiguration = true},
       "/FROM_INSTALL /G2 /R- /DC"},
      {{.mousePort = 0, .modem9600 = true, .lastConfiguration = false}, "/FROM_INSTALL"},
      {{.mousePort = '4', .modem9600 = true, .lastConfiguration = false}, "/FROM_INSTALL /G4"},
      {{.mousePort = 0, .modem9600 = false, .lastConfiguration = false}, "/FROM_INSTALL /R-"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuilmarArguments(c.answers), c.tail);
}

TEST(StartQuilmar, DosResultsHaveTheirMessages) {
  EXPECT_EQ(ExecResultMessage(0), "");
  EXPECT_EQ(ExecResultMessage(2), "Programme absent");
  EXPECT_EQ(ExecResultMessage(8), "M\202moire insuffisante");
  EXPECT_EQ(ExecResultMessage(10), "Environnement non conforme");
  EXPECT_EQ(ExecResultMessage(11), "Environnement non conforme");
  // An empty message does not mean success: 5 is a failure without a text.
  EXPECT_EQ(ExecResultMessage(5), "");
}

}  // namespace
}  // namespace install
