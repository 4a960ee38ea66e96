// The timer's INT 1Ch handler on the virtual clock: the per-tick counts, the status row drawn
// once a second, the automatic hang-up and redial, the chime, the day boundary and the screen
// saver.
#include "timer/timer_module.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/bios/vectors.h"
#include "platform/devices/speaker.h"
#include "timer/status_row.h"
#include "timer/timer_rig.h"
#include "ui/mouse.h"

namespace timer {
namespace {

// --- Every tick ----------------------------------------------------------------------------------

TEST(TimerTick, CountsWhatEachTickCounts) {
  TimerRig rig;
  state::TerminalState& st = rig.parts.state;
  st.altArmed = true;
  // Set together with a connection, so that the first ten ticks show the connection taking
  // precedence over the dialling time.
  st.dialPending = true;
  rig.Connect();
  rig.RunTicks(10);
  EXPECT_EQ(st.altTicks, 10);
  EXPECT_EQ(rig.timer.counters.connectionTicks, 10u);
  EXPECT_EQ(st.dialTicks, 0) << "no dialling time while connected";
  st.connected = false;
  // Alt has now been armed for 70 ticks, past the limit of 55, while dialTicks starts only when
  // the line drops and so reaches 60.
  rig.RunTicks(60);
  EXPECT_EQ(st.altTicks, kAltTicksLimit) << "the long-Alt count stops at 55";
  EXPECT_EQ(st.dialTicks, 60);
  EXPECT_EQ(rig.timer.counters.connectionTicks, 10u) << "the chronometer stops with the line";
}

TEST(TimerTick, ScrollLockDrivesTheScrollingModeWhileSynchronised) {
  TimerRig rig;
  state::TerminalState& st = rig.parts.state;
  pc::Memory& memory = rig.parts.machine.memory();
  const struct {
    bool scrollLock, sync, active, expected;
  } cases[] = {
      {true, true, true, false},
      {false, true, true, true},
      {false, false, true, false},  // not synchronised: left alone
      {false, true, false, false},  // another program has the screen: left alone
  };
  for (const auto& c : cases) {
    // Starting from false, a true can only come from the tick. In the last two cases Scroll Lock
    // is off, which would turn the mode on if the tick wrote it.
    st.scrollMode = false;
    rig.timer.settings.scrollSync = c.sync;
    st.emulatorActive = c.active;
    uint8_t flags = memory.Peek(pc::bda::kSegment, pc::bda::kKeyboardFlags);
    // Only the Scroll Lock bit changes; the other keyboard flags in the same byte keep their
    // values.
    flags = c.scrollLock ? uint8_t(flags | pc::bda::kScrollLock)
                         : uint8_t(flags & ~pc::bda::kScrollLock);
    memory.Poke(pc::bda::kSegment, pc::bda::kKeyboardFlags, flags);
    rig.RunTicks(1);
    EXPECT_EQ(st.scrollMode, c.expected) << c.scrollLock << c.sync << c.active;
  }
}

TEST(TimerTick, AFirstClickIsDroppedAfterEighteenTicksUnlessTheEmulatorIsAway) {
  for (const bool active : {true, false}) {
    TimerRig rig;
    rig.parts.state.emulatorActive = active;
    rig.parts.state.altArmed = true;
    ui::MouseState& mouse = rig.parts.toolkit.mouse;
    mouse.FirstClickSeen = true;
    mouse.TicksSinceFirstClick = 0;
    // The click survives 18 ticks and is gone by the 20th. With the emulator away neither
    // DoubleClickTick nor the long-Alt count runs, so the click stays and altTicks remains 0.
    rig.RunTicks(18);
    EXPECT_TRUE(mouse.FirstClickSeen) << active;
    rig.RunTicks(2);
    EXPECT_EQ(mouse.FirstClickSeen, !active) << active;
    EXPECT_EQ(rig.parts.state.altTicks, active ? 20 : 0) << "no long-Alt count either";
  }
}

// Built from the parts instead of the rig, so that a counting handler is in the vector before the
// module starts. The module is declared after the parts and is therefore destroyed first, while
// the machine its destructor uses still exists.
TEST(TimerTick, ChainsToThePreviousHandlerAtEveryTick) {
  TimerParts parts;
  int previousCalls = 0;
  const pc::FarPtr previous = parts.machine.InstallRoutine([&](pc::Regs&) { ++previousCalls; });
  parts.machine.SetVector(pc::ivt::kUserTick, previous);
  TimerModule timer(parts.machine, parts.state, parts.toolkit, parts.link, parts.terminal);
  timer.Start();
  timer.InstallInterruptHooks();
  ui::InitToolkit(parts.toolkit);
  videotex::InitScreenModel(parts.terminal);
  // 40 delays of 55 ms are 2.2 s, about 40 ticks of 54.9 ms, which hold two passes.
  for (int i = 0; i < 40; ++i) parts.machine.Delay(55);
  EXPECT_GE(previousCalls, 39);
  // Each pass takes 18 ticks off secondTicks, so with two passes done the calls must equal the
  // remainder plus 36: 40 calls leave 4.
  EXPECT_EQ(previousCalls, timer.counters.secondTicks + 18 * 2);
  timer.RemoveInterruptHooks();
  EXPECT_EQ(parts.machine.GetVector(pc::ivt::kUserTick), previous);
}

// Chaining alone returns before secondTicks is counted as well, so the 18 ticks after it is
// switched off make exactly one pass and one carrier watch.
TEST(TimerTick, OnlyChainsWhileAnotherProgramRunsWithoutConnectionChecks) {
  TimerRig rig;
  rig.Connect();
  rig.parts.state.dialPending = true;
  rig.timer.SetChainOnly(true);
  rig.RunSeconds(3);
  EXPECT_EQ(rig.timer.counters.connectionTicks, 0u);
  EXPECT_EQ(rig.peers.carrierWatches, 0);
  EXPECT_EQ(rig.StatusText(), std::string(40, ' '));
  rig.timer.SetChainOnly(false);
  rig.RunTicks(18);
  EXPECT_EQ(rig.timer.counters.connectionTicks, 18u);
  EXPECT_EQ(rig.peers.carrierWatches, 1);
}

// --- The status row ------------------------------------------------------------------------------

// Everything on: connected with its chronometer, every capture, the alarm, the maximum time
// with the redial, and the clock, after 90 ticks of connection from 09:00:00 (the clock a second
// ahead of the chronometer, which counts 18.21 ticks a second). The second row of
// each drawing is the background of each cell (3: the information panels' cyan, 7: the white
// of the marks).
struct StatusCase {
  const char* name;
  uint8_t mode;
  uint8_t screenColumns;
  const char* text;
  const char* backgrounds;
};

TEST(StatusRow, EveryCellForEachModeAndWidth) {
  const StatusCase cases[] = {
      {"VideoTex on 40 columns", state::kVideoTex, 40, " 09:00:05               AVS #00:00:04 CY",
       "0333333330000000000000007770777777777077"},
      {"TeleInfo40 on 40 columns", state::kTeleInfo40, 40,
       " 09:00:05               AVS #00:00:04 CY", "0333333330000000000000007770777777777077"},
      {"VideoTex on 80 columns", state::kVideoTex, 80,
       "                                      C  09:00:05               AVS #00:00:04 Y ",
       "00000000000000000000000000000000000000700333333330000000000000007770777777777070"},
      {"TeleInfo40 on 80 columns", state::kTeleInfo40, 80,
       "                                      C  09:00:05               AVS #00:00:04 Y ",
       "00000000000000000000000000000000000000700333333330000000000000007770777777777070"},
      {"Mixte", state::kMixte, 80,
       " 09:00:05                                                       AVS #00:00:04 YC",
       "03333333300000000000000000000000000000000000000000000000000000007770777777777070"},
      {"TeleInfo80", state::kTeleInfo80, 80,
       " 09:00:05                                                       AVS #00:00:04 YC",
       "03333333300000000000000000000000000000000000000000000000000000007770777777777070"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    TimerRig rig(c.mode, c.screenColumns);
    state::TerminalState& st = rig.parts.state;
    st.ContinuousAscii = st.ContinuousVtx = st.ContinuousAddresses = true;
    st.autoRedial = 'O';
    // A limit together with the redial makes the mark 'Y'. Ten minutes is far enough away that no
    // hang-up falls within the 90 ticks.
    rig.timer.settings.maxConnectionMinutes = 10;
    rig.timer.settings.clockShown = true;
    rig.Connect();
    // Five passes, the last on tick 90. The chronometer then stands at 90 / 18.21 = 4.94 s and
    // shows 4 whole seconds.
    rig.RunTicks(90);
    EXPECT_EQ(rig.StatusText(), c.text);
    EXPECT_EQ(rig.StatusBackgrounds(), c.backgrounds);
  }
}

// The rig starts with the chronometer shown and the clock hidden, as the blank first columns of
// the expected row tell.
TEST(StatusRow, IdleAndAnnouncedConnectionCells) {
  TimerRig rig;
  state::TerminalState& st = rig.parts.state;
  rig.timer.settings.alarmOn = 'N';
  rig.RunTicks(18);
  EXPECT_EQ(rig.StatusText(), "                             00:00:00 F ")
      << "idle: the last chronometer, no alarm, no disconnection mark";
  // No connection is made: connectionPending alone selects the connected cell.
  st.connectionPending = true;
  rig.RunTicks(18);
  EXPECT_EQ(rig.StatusText().substr(38, 1), "C") << "a connection announced shows as connected";
  st.connectionPending = false;
  rig.timer.settings.chronoShown = false;
  // A pass writes indicators but does not erase those switched off, so the old chronometer has to
  // be cleared before its absence can be seen.
  videotex::ClearTerminalScreen(rig.parts.terminal);
  st.autoRedial = 'O';
  rig.RunTicks(18);
  EXPECT_EQ(rig.StatusText(), "                                      FR")
      << "no chronometer when it is not shown; R for the redial alone";
}

TEST(StatusRow, NothingWrittenWhileAnotherProgramHasTheScreen) {
  TimerRig rig;
  state::TerminalState& st = rig.parts.state;
  st.ContinuousAscii = true;
  rig.timer.settings.clockShown = true;
  rig.timer.settings.maxConnectionMinutes = 2;
  rig.Connect();
  // Each write on the row depends on this flag, whereas UpdateChronometer depends on the
  // connection alone, so the time keeps counting unseen.
  st.emulatorActive = false;
  rig.RunSeconds(5);
  EXPECT_EQ(rig.StatusText(), std::string(40, ' '));
  EXPECT_GT(rig.timer.counters.chronometer.seconds, 3) << "the chronometer goes on";
  st.emulatorActive = true;
  rig.RunTicks(18);
  EXPECT_NE(rig.StatusText(), std::string(40, ' '));
}

TEST(StatusRow, WordPointingsLineStaysUntilTheRowIsGivenBack) {
  // While connected every cell of the row has something to draw each second: the clock, the
  // three capture marks, the connection cell, the chronometer, the disconnection mark.
  for (const uint8_t columns : {40, 80}) {
    SCOPED_TRACE(int(columns));
    TimerRig rig(state::kVideoTex, columns);
    state::TerminalState& st = rig.parts.state;
    st.ContinuousAscii = st.ContinuousVtx = st.ContinuousAddresses = true;
    rig.timer.settings.maxConnectionMinutes = 10;
    rig.timer.settings.clockShown = true;
    rig.Connect();
    rig.RunSeconds(2);
    const std::string drawn = rig.StatusText();
    ASSERT_NE(drawn.find("#00:00:0"), std::string::npos) << drawn;

    std::string line = "MOT EN 14, 3:";
    line.resize(columns, ' ');
    // The number fills the last four columns, where the connection cell or the disconnection mark
    // would otherwise be drawn over it.
    line.replace(columns - 4, 4, "3615");
    for (int column = 1; column <= columns; ++column) {
      videotex::WriteCellAt(rig.parts.terminal, column, videotex::kStatusRow,
                            uint8_t(line[size_t(column - 1)]), 0x1E);
    }
    // The flag stops the timer's own writes only, which is why the line above could be written
    // straight to the cells.
    st.statusRowTaken = true;
    const uint8_t before = rig.timer.counters.chronometer.seconds;
    rig.RunSeconds(3);
    EXPECT_EQ(rig.StatusText(), line) << "three seconds on, the pointed word is still shown";
    // Three seconds hold about three passes, slightly out of step with the chronometer's seconds,
    // so an advance of 2 is the least to expect.
    EXPECT_GE(rig.timer.counters.chronometer.seconds, before + 2) << "the chronometer counts on";

    st.statusRowTaken = false;
    // 19 ticks contain at least one pass wherever secondTicks stood.
    rig.RunTicks(19);
    const std::string back = rig.StatusText();
    char chronometer[12];
    // The chronometer is read after the redraw, so the text is compared with the second that the
    // latest pass displayed.
    std::snprintf(chronometer, sizeof chronometer, "#00:00:%02d",
                  int(rig.timer.counters.chronometer.seconds));
    EXPECT_NE(back.find(chronometer), std::string::npos) << "drawn again at once: " << back;
    EXPECT_NE(back.find("AVS"), std::string::npos) << back;
  }
}

// --- Automatic hang-up and redial ----------------------------------------------------------------

TEST(AutomaticHangUp, FourSecondsBeforeTheLimitThenEveryFifteenSeconds) {
  TimerRig rig;
  rig.timer.settings.maxConnectionMinutes = 2;
  rig.Connect();
  // The hang-up is due at 116, 131 and 146 s; the next, at 161 s, lies beyond the 150 s run. The
  // line stays connected here, which is what makes the command repeat.
  rig.RunSeconds(150);
  std::vector<std::string> seen;
  for (const RecordedCommand& c : rig.peers.commands) {
    EXPECT_EQ(c.command, kHangUpCommand);
    seen.push_back(std::to_string(c.chronometer.minutes) + ":" +
                   std::to_string(c.chronometer.seconds));
  }
  // Passes are a little less than a second apart, so no second is missed, and some are seen twice.
  // One command for each due second shows that secondActedOn works.
  EXPECT_EQ(seen, (std::vector<std::string>{"1:56", "2:11", "2:26"}));
  EXPECT_TRUE(rig.parts.state.dialPending);
  EXPECT_TRUE(rig.parts.state.Interrupted);
}

// Follows one whole cycle: the idle screen blanks, the hang-up brings it back, and then two
// redials go out in turn because no carrier comes.
TEST(AutomaticHangUp, GivesTheScreenBackAndArmsTheRedial) {
  TimerRig rig;
  state::TerminalState& st = rig.parts.state;
  rig.timer.settings.maxConnectionMinutes = 2;
  rig.timer.settings.blankDelay = 60;
  st.autoRedial = 'O';
  // The modem hangs up at once and clears its dial; each redial restarts the dialling time.
  rig.peers.onCommand = [&](int command) {
    if (command == kHangUpCommand) {
      st.connected = false;
      st.dialPending = false;
    }
    // SlowWork does not clear dialTicks after a redial. Without this line the condition would stay
    // true and the command would go out again at each later pass.
    if (command == kRedialCommand) st.dialTicks = 0;
  };
  rig.Connect();
  // At 100 s the 60 s idle delay has passed, but the hang-up at 1:56 has not yet come.
  rig.RunSeconds(100);
  ASSERT_TRUE(rig.parts.terminal.screen.blanked);
  rig.RunSeconds(20);
  ASSERT_EQ(rig.peers.commands.size(), 1u);
  EXPECT_FALSE(rig.parts.terminal.screen.blanked) << "the hang-up shows the screen";
  // The pass that hangs up sets the count to 0 and then adds 1 in its own idle check; the three
  // passes that follow before 120 s bring it to 4.
  EXPECT_EQ(rig.timer.counters.inactivitySeconds, 4) << "counted again from the hang-up";
  EXPECT_TRUE(st.dialPending) << "left set for the redial";
  rig.RunSeconds(130);
  ASSERT_EQ(rig.peers.commands.size(), 3u);
  EXPECT_EQ(rig.peers.commands[1].command, kRedialCommand);
  EXPECT_EQ(rig.peers.commands[2].command, kRedialCommand);
  const double first = rig.SecondsSince(rig.peers.commands[0].at, rig.peers.commands[1].at);
  const double second = rig.SecondsSince(rig.peers.commands[1].at, rig.peers.commands[2].at);
  // 1080 ticks are exactly 60 passes, and the count must be greater, so the redial goes out on the
  // 61st: 1098 / 18.21 = 60.3 s.
  EXPECT_GT(first, 59.3);
  EXPECT_LT(first, 60.5);
  EXPECT_GT(second, 59.3) << "a redial that brings no carrier is tried again 59 s later";
  EXPECT_LT(second, 60.5);
}

TEST(AutomaticRedial, NotWhileAnotherProgramHasTheScreen) {
  TimerRig rig;
  state::TerminalState& st = rig.parts.state;
  st.autoRedial = 'O';
  st.dialPending = true;
  st.emulatorActive = false;
  // 70 s are about 1274 ticks, past the 1080 needed. The dialling time counts whether or not the
  // emulator has the screen; only the command waits for it.
  rig.RunSeconds(70);
  EXPECT_TRUE(rig.peers.commands.empty());
  st.emulatorActive = true;
  // 1.1 s is 20 ticks, enough to reach the next pass.
  rig.RunSeconds(1.1);
  ASSERT_EQ(rig.peers.commands.size(), 1u);
  EXPECT_EQ(rig.peers.commands[0].command, kRedialCommand);
}

// Unlike the redial, the hang-up does not look at emulatorActive. 118 s takes in the one due at
// 1:56 and stops short of 2:11.
TEST(AutomaticHangUp, GoesOnWhileAnotherProgramHasTheScreen) {
  TimerRig rig;
  rig.timer.settings.maxConnectionMinutes = 2;
  rig.Connect();
  rig.parts.state.emulatorActive = false;
  rig.RunSeconds(118);
  ASSERT_EQ(rig.peers.commands.size(), 1u);
  EXPECT_EQ(rig.peers.commands[0].command, kHangUpCommand);
}

// --- The chime -----------------------------------------------------------------------------------

// The chimes heard: each a group of four notes, high, low, high, low.
std::vector<pc::Nanos> Chimes(const pc::Speaker& speaker) {
  std::vector<pc::Nanos> starts;
  const std::vector<pc::Speaker::Tone>& tones = speaker.tones();
  // Takes complete groups of four only; a remainder is caught by the modulo check after the loop.
  for (size_t i = 0; i + 3 < tones.size(); i += 4) {
    for (size_t k = 0; k < 4; ++k) {
      // Even positions are NoteHertz(4, 8), odd ones NoteHertz(4, 3), in the order SlowWork plays
      // them.
      const uint32_t expected = k % 2 == 0 ? 782 : 586;
      EXPECT_NEAR(double(tones[i + k].hertz), expected, 2.0);
      // Times are in nanoseconds, so dividing by 1e6 gives milliseconds.
      EXPECT_NEAR(double(tones[i + k].end - tones[i + k].start) / 1e6, 70.0, 1.0);
    }
    starts.push_back(tones[i].start);
  }
  EXPECT_EQ(tones.size() % 4, 0u);
  return starts;
}

std::string Clock(const ui::ClockTime& t) {
  const std::array<uint8_t, 8> cells = TimeCells(t.hours, t.minutes, t.seconds);
  return std::string(cells.begin(), cells.end());
}

// Runs the clock for that many ticks and notes the chronometer at each chime heard.
std::vector<std::string> ChimesHeard(TimerRig& rig, uint32_t ticks) {
  const pc::Speaker& speaker = rig.parts.machine.speaker();
  std::vector<std::string> heard;
  size_t tones = speaker.tones().size();
  // The end is set in BIOS ticks, not in calls of Idle, since a chime takes several ticks inside
  // the handler.
  const uint32_t end = rig.BiosTicks() + ticks;
  while (rig.BiosTicks() < end) {
    rig.parts.machine.Idle();
    if (speaker.tones().size() != tones) {
      tones = speaker.tones().size();
      // A chime lasts 280 ms, well under the 18 ticks between passes, so the chronometer still
      // shows the second for which it was sounded.
      heard.push_back(Clock(rig.timer.counters.chronometer));
    }
  }
  // Called for its checks on pitch, length and grouping; the start times are not needed here.
  Chimes(speaker);
  return heard;
}

// The rig's alarm period is 3 minutes with a last second of 1, so a chiming minute gives two
// entries. Minute 57 and minute 3 of the second hour are multiples of 3; minute 4 is not, and
// minute 0 is excluded outright.
TEST(Alarm, ChimesInTheFirstSecondsOfEveryThirdMinuteOfTheHour) {
  using Heard = std::vector<std::string>;
  const struct {
    const char* name;
    uint32_t fromTicks;  // where the chronometer stands
    char alarmOn;
    bool buzzer;
    Heard heard;
  } cases[] = {
      {"3:00 and 3:01", TicksAt(0, 2, 55), 'O', true, {"00:03:00", "00:03:01"}},
      {"57:00 and 57:01", TicksAt(0, 56, 55), 'O', true, {"00:57:00", "00:57:01"}},
      {"1:03:00 and 1:03:01", TicksAt(1, 2, 55), 'O', true, {"01:03:00", "01:03:01"}},
      {"not at 1:00:00", TicksAt(0, 59, 55), 'O', true, {}},
      {"not at 4:00", TicksAt(0, 3, 55), 'O', true, {}},
      {"alarm off", TicksAt(0, 2, 55), 'N', true, {}},
      {"the buzzer off does not silence it",
       TicksAt(0, 2, 55),
       'O',
       false,
       {"00:03:00", "00:03:01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TimerRig rig;
    rig.timer.settings.alarmOn = c.alarmOn;
    rig.parts.state.SoundEnabled = c.buzzer;
    rig.Connect();
    // Set after Connect, which starts the chronometer from zero. Five seconds before the minute in
    // question, a run of 180 ticks (9.9 s) covers seconds 0 and 1 with room to spare.
    rig.timer.counters.connectionTicks = c.fromTicks;
    EXPECT_EQ(ChimesHeard(rig, 10 * 18), c.heard);
    EXPECT_EQ(rig.parts.state.SoundEnabled, c.buzzer) << "the buzzer switch is put back";
  }
}

// SlowWork can be interrupted because PerSecondPass ends the interrupt at the controller and
// enables interrupts first. Each 280 ms chime spans about five ticks, and the count would fall
// short if they were held back.
TEST(Alarm, TicksGoOnDuringTheChime) {
  TimerRig rig;
  rig.Connect();
  rig.timer.counters.connectionTicks = TicksAt(0, 2, 59);
  rig.RunTicks(3 * 18);
  ASSERT_EQ(Chimes(rig.parts.machine.speaker()).size(), 2u);
  // 280 ms of notes inside the handler held no tick back.
  EXPECT_EQ(rig.timer.counters.connectionTicks - TicksAt(0, 2, 59), 3u * 18);
}

// --- A day and beyond ----------------------------------------------------------------------------

TEST(Chronometer, PassesTwentyFourHoursAndCountsOn) {
  TimerRig rig;
  rig.Connect();
  // Places the count 54 ticks, three passes, before the end of the day.
  rig.timer.counters.connectionTicks = kTicksPerDay - 3 * 18;
  rig.RunSeconds(5);
  EXPECT_EQ(rig.timer.counters.connectionDays, 1);
  // Columns 30 to 36 hold the chronometer without its last digit, so the check does not depend on
  // the exact second.
  EXPECT_EQ(rig.StatusText().substr(29, 7), "24:00:0");
  // A minute that has begun is billed whole: 24 hours and a second or so make 1441 minutes.
  EXPECT_EQ(rig.timer.ConnectionTime().billedMinutes, 24u * 60 + 1);
  // connectionDays is still 1, so this stands for 25:59:58, and three seconds later the hours read
  // 26.
  rig.timer.counters.connectionTicks = TicksAt(1, 59, 58);
  rig.RunSeconds(3);
  EXPECT_EQ(rig.StatusText().substr(29, 7), "26:00:0");
}

TEST(Chronometer, ZeroedWholeWhenAConnectionStarts) {
  TimerRig rig;
  rig.Connect();
  rig.RunSeconds(65);
  // 65 s is one full minute and a second one begun, billed as 2.
  EXPECT_EQ(rig.timer.counters.chronoTotalMinutes, 2u);
  rig.parts.state.connected = false;
  rig.Connect();
  // A connection ended within its first second is billed its own time, not the one before's.
  rig.RunTicks(3);
  // Three ticks are less than a second. The total kept by the last pass must already be gone,
  // since ZeroChronometer clears it along with the ticks.
  EXPECT_EQ(rig.timer.counters.chronoTotalMinutes, 0u);
  EXPECT_EQ(rig.timer.ConnectionTime().billedMinutes, 0u);
  EXPECT_EQ(rig.timer.ConnectionTime().time, (ui::ClockTime{0, 0, 0}));
}

// --- A connection that ends ----------------------------------------------------------------------

TEST(CarrierWatch, AConnectionThatEndsPutsThePageBackInOrder) {
  TimerRig rig;
  state::TerminalState& st = rig.parts.state;
  videotex::Terminal& t = rig.parts.terminal;
  rig.Connect();
  // The line drops inside the CarrierWatch call, so WatchCarrier sees a connection before it and
  // none after, the one change it acts on.
  rig.peers.onCarrierWatch = [&] { st.connected = false; };
  t.screen.inverse = 1;
  t.screen.foreground = 3;
  // Column 12 of row 1 is on the status row, which is the condition for the cursor to be moved and
  // the two bytes to be added.
  videotex::SetCursor(t, 12, 1);
  // The replay may already hold bytes, so the new ones are looked for from this position.
  const uint16_t replayed = t.replay.count;
  rig.RunTicks(18);
  EXPECT_EQ(rig.peers.carrierWatches, 1);
  EXPECT_EQ(t.screen.inverse, 0);
  EXPECT_EQ(t.screen.foreground, 7);
  // Row 2 is the first row of the page, just below the status row.
  EXPECT_EQ(videotex::GetCursor(t).row, 2);
  EXPECT_EQ(videotex::GetCursor(t).column, 1);
  ASSERT_EQ(t.replay.count, replayed + 2);
  EXPECT_EQ(t.replay.bytes[replayed], 0x1E);
  EXPECT_EQ(t.replay.bytes[replayed + 1], 0x0F);
}

// --- The screen saver ----------------------------------------------------------------------------

TEST(ScreenSaver, BlanksAfterTheDelayOfInactivity) {
  TimerRig rig;
  videotex::Terminal& t = rig.parts.terminal;
  rig.RunSeconds(200);
  rig.timer.ResetInactivity();
  // Passes come every 0.99 s, so 230 s adds about 233 to the count and the further 10 s about ten
  // more; the rig's delay lies between. The 200 s before the reset would have carried the count
  // past it.
  rig.RunSeconds(230);
  EXPECT_FALSE(t.screen.blanked) << "a key or byte starts the count again";
  rig.RunSeconds(10);
  EXPECT_TRUE(t.screen.blanked);
}

TEST(ScreenSaver, NeverWithNoDelayOrOutsideTextModes) {
  TimerRig rig;
  rig.timer.settings.blankDelay = 0;
  // With a delay of 0 the idle count is not advanced either, so the second half starts from 0.
  rig.RunSeconds(300);
  EXPECT_FALSE(rig.parts.terminal.screen.blanked);
  rig.timer.settings.blankDelay = 5;
  rig.parts.machine.memory().Poke(pc::bda::kSegment, pc::bda::kVideoMode, 4);  // graphics
  // Ten passes are twice the delay of 5, so only the video mode holds the blanking back.
  rig.RunSeconds(10);
  EXPECT_FALSE(rig.parts.terminal.screen.blanked);
}

TEST(ScreenSaver, NoStatusWritesWhileBlankedAndThePageShowsOnceGivenBack) {
  TimerRig rig;
  videotex::Terminal& t = rig.parts.terminal;
  rig.timer.settings.blankDelay = 5;
  rig.timer.settings.clockShown = true;
  rig.parts.state.ContinuousVtx = true;
  rig.Connect();
  // The fifth pass comes on tick 90, at 4.94 s, and brings the idle count to the delay of 5. The
  // run stops before a sixth at 5.93 s.
  rig.RunSeconds(5.5);
  ASSERT_TRUE(t.screen.blanked);
  const std::string blankRow(40, ' ');
  // The first 80 bytes are the status row of the saved page: 40 cells of a character and an
  // attribute each.
  const std::vector<uint8_t> page(t.screen.blankingSave.cells.begin(),
                                  t.screen.blankingSave.cells.begin() + 80);
  // The line is still connected, so about twenty passes update the chronometer without writing to
  // either copy of the row.
  rig.RunSeconds(20);
  EXPECT_EQ(rig.StatusText(), blankRow);
  EXPECT_EQ(std::vector<uint8_t>(t.screen.blankingSave.cells.begin(),
                                 t.screen.blankingSave.cells.begin() + 80),
            page)
      << "nor on the page drawn unseen";
  // A byte comes in: the driver's callback gives the screen back.
  rig.timer.ResetInactivity();
  // The count reset above stood at 5 while the screen was blanked. Without that reset the next
  // pass would make it 6 and blank the screen again.
  videotex::UnblankScreen(t);
  // Columns 25 and 26: the ASCII capture is off and stays blank, the videotex capture shows its
  // mark.
  EXPECT_EQ(rig.StatusText().substr(24, 2), " V") << "the row as it was";
  rig.RunTicks(18);
  EXPECT_EQ(rig.StatusText().substr(29, 8), Clock(rig.timer.counters.chronometer))
      << "and drawn again at the next second";
  EXPECT_EQ(rig.StatusText().substr(29, 6), "00:00:");
}

}  // namespace
}  // namespace timer
