// The settings screen's rules: each row's next and previous values, what the line, the modem and
// the machine refuse, and the values as shown.
#include "config/config_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "state/terminal_state.h"

namespace config {
namespace {

// Has the type StepSetting and ChoosePort return, so a refusal equals only another empty optional.
// A returned 0 is a value, as when the protocol wraps from 2 to 0, and does not pass for a
// refusal.
constexpr std::optional<uint8_t> kRefused = std::nullopt;

// The base of the other contexts, in which the port and printer rows can step. The defaults of
// StepContext, no parallel port and no COM port present, would have both refused. What is not set
// here keeps its default: no call on, print screen hooked, modem control 1 and mode 1.
StepContext Idle() {
  StepContext c;
  c.parallelPorts = 3;
  c.portPresent = {true, true, true, true};
  return c;
}
// All four ports stay present, so a port refused in this context is refused for the call alone.
StepContext Connected() {
  StepContext c = Idle();
  c.connected = true;
  return c;
}
// Takes the numbers of StepContext::modemControl: 0 refuses the chronometer, alarm, hang-up and
// redial rows, 1 refuses only redial among them, and 2 allows all four.
StepContext Modem(uint8_t control) {
  StepContext c = Idle();
  c.modemControl = control;
  return c;
}
// Among the rows stepped, only the width row looks at the mode.
StepContext Mode(uint8_t mode) {
  StepContext c = Idle();
  c.mode = mode;
  return c;
}
// The first entry stands for COM1, so COM3 is the entry at index 2.
StepContext Ports(std::array<bool, 4> present) {
  StepContext c = Idle();
  c.portPresent = present;
  return c;
}

// The entries of the table below are filled in by position, so a field added or moved here shifts
// the meaning of each of them.
struct StepCase {
  const char* what;
  int row;
  uint8_t stored;
  bool forward;
  StepContext context;
  std::optional<uint8_t> next;
};

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, GiveTheNextValueOrRefuse) {
  // The reference stays good for the whole test, as the framework keeps the parameter until the
  // test is over. The text in what is added to a failure, since the struct has no printer of its
  // own and would show as raw bytes.
  const StepCase& c = GetParam();
  EXPECT_EQ(StepSetting(c.row, c.stored, c.forward, c.context), c.next) << c.what;
}

// Most cases sit at an end of a range or on a condition that refuses. With COM3 absent, 2 steps to
// 3 and gives nothing rather than going on to 4. The hang-up row is tried around its gap: 0 to 2
// forwards, 2 to 0 backwards, and a stored 1 to 0 backwards. The alarm accepts Hayes as it does
// the protocol, while redial accepts Hayes only. The framework numbers the cases by position, so
// one inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Rows, Steps,
                         ::testing::Values(StepCase{"port wraps", kPortRow, 4, true, Idle(), 1},
                                           StepCase{"port back wraps", kPortRow, 1, false, Idle(),
                                                    4},
                                           StepCase{"port while connected", kPortRow, 1, true,
                                                    Connected(), kRefused},
                                           StepCase{"absent port", kPortRow, 2, true,
                                                    Ports({true, true, false, true}), kRefused},
                                           StepCase{"protocol to Hayes", kProtocolRow, 1, true,
                                                    Idle(), 2},
                                           StepCase{"protocol wraps", kProtocolRow, 2, true, Idle(),
                                                    0},
                                           StepCase{"protocol back wraps", kProtocolRow, 0, false,
                                                    Idle(), 2},
                                           StepCase{"protocol while connected", kProtocolRow, 1,
                                                    true, Connected(), kRefused},
                                           StepCase{"line only while connected", kLineRow, 0, true,
                                                    Idle(), kRefused},
                                           StepCase{"line steps", kLineRow, 6, true, Connected(),
                                                    7},
                                           StepCase{"line wraps", kLineRow, 7, true, Connected(),
                                                    0},
                                           StepCase{"line back wraps", kLineRow, 0, false,
                                                    Connected(), 7},
                                           StepCase{"width in VideoTex", kWidthRow, 40, true,
                                                    Mode(state::kVideoTex), 80},
                                           StepCase{"width back", kWidthRow, 80, false,
                                                    Mode(state::kTeleInfo40), 40},
                                           StepCase{"width in Mixte", kWidthRow, 80, true,
                                                    Mode(state::kMixte), kRefused},
                                           StepCase{"width in TeleInfo80", kWidthRow, 80, true,
                                                    Mode(state::kTeleInfo80), kRefused},
                                           StepCase{"colour", kColourRow, 1, true, Idle(), 0},
                                           StepCase{"clock", kClockRow, 0, false, Idle(), 1},
                                           StepCase{"chronometer", kChronoRow, 1, true, Idle(), 0},
                                           StepCase{"chronometer without modem", kChronoRow, 1,
                                                    true, Modem(0), kRefused},
                                           StepCase{"alarm with Hayes", kAlarmRow, 0, true,
                                                    Modem(2), 1},
                                           StepCase{"alarm without modem", kAlarmRow, 1, true,
                                                    Modem(0), kRefused},
                                           StepCase{"redial with Hayes",
                                                    kRedialRow, 0, true, Modem(2), 1},
                                           StepCase{"redial with the protocol",
                                                    kRedialRow, 0, true, Modem(1), kRefused},
                                           StepCase{
                                               "redial without modem", kRedialRow, 0,
                                               true, Modem(0), kRefused},
                                           StepCase{"hang-up skips 1", kMaxConnectionRow, 0,
                                                    true, Idle(), 2},
                                           StepCase{"hang-up steps", kMaxConnectionRow, 2,
                                                    true, Idle(), 3},
                                           StepCase{"hang-up wraps", kMaxConnectionRow, 255, true,
                                                    Idle(), 0},
                                           StepCase{"hang-up back wraps", kMaxConnectionRow, 0,
                                                    false, Idle(), 255},
                                           StepCase{"hang-up back skips 1", kMaxConnectionRow, 2,
                                                    false, Idle(), 0},
                                           StepCase{"hang-up from a file's 1", kMaxConnectionRow, 1,
                                                    false, Idle(), 0},
                                           StepCase{"hang-up without modem", kMaxConnectionRow, 0,
                                                    true, Modem(0), kRefused},
                                           StepCase{"period past 9",
                                                    kPeriodRow, 9, true, Idle(), 10},
                                           StepCase{"period wraps",
                                                    kPeriodRow, 20, true, Idle(), 1},
                                           StepCase{"printer with one port", kPrinterRow, 1, true,
                                                    [] {
                                                      StepContext c = Idle();
                                                      // One port is just below the two that StepSetting
                                                      // asks for; the hook stays on, so the count alone
                                                      // causes the refusal.
                                                      c.parallelPorts = 1;
                                                      return c;
                                                    }(),
                                                    kRefused},
                                           StepCase{
                                               "printer without the hook", kPrinterRow, 1, true,
                                               [] {
                                                 StepContext c = Idle();
                                                 // Idle leaves three parallel ports, enough to step
                                                 // among, so here the missing hook alone causes the
                                                 // refusal.
                                                 c.printScreenHooked = false;
                                                 return c;
                                               }(),
                                               kRefused}));

// TEST joins the suite and test names into one class name, so the suite Ports does not clash with
// the function Ports used inside.
TEST(Ports, ADigitChoosesAPresentPortWhenNotConnected) {
  // The character '3' becomes the number 3, and the entry at index 2 is checked for presence.
  EXPECT_EQ(ChoosePort('3', Idle()), 3);
  EXPECT_EQ(ChoosePort('3', Ports({true, true, false, false})), kRefused);
  // COM1 is present in this context, so only the call can refuse it.
  EXPECT_EQ(ChoosePort('1', Connected()), kRefused);
}

// The row and the stored byte go to ValueText; shown is the full text expected, blanks included.
struct TextCase {
  int row;
  uint8_t stored;
  const char* shown;  // CP437
};

class Texts : public ::testing::TestWithParam<TextCase> {};

TEST_P(Texts, AsTheRowShowsThem) {
  // ValueText returns a std::string, so the comparison is of characters and not of pointers, and a
  // missing blank fails. Idle serves for each case, because only the printer row reads the context
  // and the table has no such row.
  EXPECT_EQ(ValueText(GetParam().row, GetParam().stored, Idle()), GetParam().shown);
}

// The line cases show the jump in the numbering: 1 gives 36-11 but 2 gives 36-13, and 6 gives
// 36-17 before 7 falls to the last text. For the numbers, 80 gets one blank to fill three places,
// whereas 255 fills them and gets none. A 0 on the hang-up row shows a word instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Rows, Texts,
    ::testing::Values(TextCase{kProtocolRow, 0, "  Aucun  "},
                      TextCase{kProtocolRow, 1, "Protocole"},
                      TextCase{kProtocolRow, 2, "  Hayes  "}, TextCase{kLineRow, 0, "Aucune"},
                      TextCase{kLineRow, 1, "36-11  "}, TextCase{kLineRow, 2, "36-13  "},
                      TextCase{kLineRow, 6, "36-17  "}, TextCase{kLineRow, 7, "Autre "},
                      TextCase{kWidthRow, 80, " 80"}, TextCase{kColourRow, 0, "MONOCHR"},
                      TextCase{kColourRow, 1, "COULEUR"}, TextCase{kClockRow, 1, "OUI"},
                      TextCase{kChronoRow, 0, "Non"}, TextCase{kMaxConnectionRow, 0, "INACTIVE"},
                      TextCase{kMaxConnectionRow, 255, "255"}, TextCase{kRedialRow, 1, " ACTIVE "},
                      TextCase{kAlarmRow, 0, "INACTIVE"}, TextCase{kPeriodRow, 15, "15"}));

TEST(Clicks, ActWhereTheScreenSaysSo) {
  struct Case {
    int column, row;
    ClickTarget target;
  };
  // The cases stand on both sides of the edges: column 21 still restores and 22 does nothing, 37
  // still saves and 38 does nothing, 33 does nothing and 34 closes. Row 5 lies just above the
  // first setting, and 22 is the last one.
  const Case cases[] = {
      {10, 6, ClickTarget::kRow},      {10, 22, ClickTarget::kRow},  {6, 23, ClickTarget::kRestore},
      {21, 23, ClickTarget::kRestore}, {22, 23, ClickTarget::kNone}, {25, 23, ClickTarget::kSave},
      {37, 23, ClickTarget::kSave},    {38, 23, ClickTarget::kNone}, {34, 24, ClickTarget::kClose},
      {39, 24, ClickTarget::kClose},   {33, 24, ClickTarget::kNone}, {10, 5, ClickTarget::kNone},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ lets the loop go on after a failure, so one run reports each wrong position; the
    // column and row are printed because the cases have no names.
    EXPECT_EQ(ClickTargetAt(c.column, c.row), c.target) << c.column << "," << c.row;
  }
}

}  // namespace
}  // namespace config
