/*
 * Runs the timer interrupt: TimerTick does the cheap counting, and with the per-second work
 * enabled every 18th tick also runs PerSecondPass, which redraws the status row and then starts
 * the work that may take long. SlowWork runs with interrupts enabled, so later ticks, and even
 * another pass, can arrive inside it; counters.inSecondWork keeps it from being entered twice.
 * Each tick ends by calling the handler held in savedTimerVector_, also when the module is set
 * only to chain.
 */
#include "timer/timer_module.h"

#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "timer/status_row.h"
#include "ui/mouse.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"

namespace timer {

namespace {

constexpr uint8_t kRecordSeparator = 0x1E;
constexpr uint8_t kShiftIn = 0x0F;

// BIOS video modes 0 to 3 and 7 are text; 4 to 6 are graphics.
bool IsTextMode(uint8_t mode) {
  return mode <= 3 || mode == 7;
}

}  // namespace

TimerModule::~TimerModule() {
  // Nothing of the module may stay reachable through the vector table once it is gone.
  if (routine_.IsNull()) return;
  // The vector is put back only while it still points here; a handler installed since then is not
  // overwritten.
  if (machine_.GetVector(pc::ivt::kUserTick) == routine_) {
    machine_.SetVector(pc::ivt::kUserTick, savedTimerVector_);
  }
  machine_.RemoveRoutine(routine_);
}

void TimerModule::InstallInterruptHooks() {
  // The routine is made once, so a repeated call installs the same address again.
  if (routine_.IsNull()) routine_ = machine_.InstallRoutine([this](pc::Regs&) { TimerTick(); });
  machine_.SetVector(pc::ivt::kUserTick, routine_);
}

void TimerModule::RemoveInterruptHooks() {
  TimerPort::RemoveInterruptHooks();
}

void TimerModule::ZeroChronometer() {
  // The whole chronometer, not only its counters: a connection that ends before the next
  // per-second pass is not shown or billed the time of the one before.
  counters.connectionTicks = 0;
  counters.connectionDays = 0;
  counters.chronometer = {};
  counters.chronoTotalMinutes = 0;
  // No real second is -1, so second 0 of the next connection counts as new in SlowWork.
  counters.secondActedOn = -1;
}

ui::BilledTime TimerModule::ConnectionTime() const {
  return ui::ComputeBilledMinutes(counters.connectionTicks, counters.connectionDays);
}

void TimerModule::TimerTick() {
  if (chainOnly_) {
    ChainToPrevious();
    return;
  }
  state::TerminalState& st = state_;
  const bool active = st.emulatorActive;
  if (active && st.altArmed && st.altTicks < kAltTicksLimit) ++st.altTicks;
  if (active) ui::DoubleClickTick(toolkit_);
  if (st.connected) {
    // The count reaches kTicksPerDay itself; the tick after that brings it back to 0 and adds the
    // day.
    if (counters.connectionTicks >= kTicksPerDay) {
      counters.connectionTicks = 0;
      ++counters.connectionDays;
    } else {
      ++counters.connectionTicks;
    }
  }
  if (st.dialPending && !st.connected) ++st.dialTicks;
  if (active && settings.scrollSync) {
    const uint8_t flags = machine_.memory().Peek(pc::bda::kSegment, pc::bda::kKeyboardFlags);
    st.scrollMode = (flags & pc::bda::kScrollLock) == 0;
  }
  ++counters.secondTicks;
  if (counters.perSecondEnabled && counters.secondTicks >= kTicksPerPass) {
    // Cleared before the pass, because ticks that arrive during SlowWork already count towards the
    // next one. Left at 18, it would start a nested pass on each of them.
    counters.secondTicks = 0;
    PerSecondPass();
  }
  ChainToPrevious();
}

void TimerModule::ChainToPrevious() {
  pc::Regs regs;
  machine_.CallFar(savedTimerVector_, regs);
}

bool TimerModule::StatusWritable() const {
  return state_.emulatorActive && !terminal_.screen.blanked && !state_.statusRowTaken;
}

void TimerModule::PutStatusCell(int column, uint8_t character, uint8_t attribute) {
  videotex::WriteCellAt(terminal_, column, videotex::kStatusRow, character, attribute);
}

void TimerModule::ShowTime(const ui::ClockTime& time, int column, uint8_t attribute) {
  // PerSecondPass checks the other two conditions of StatusWritable before calling and leaves the
  // blanked screen to this test.
  if (terminal_.screen.blanked) return;
  const std::array<uint8_t, 8> cells = TimeCells(time.hours, time.minutes, time.seconds);
  for (size_t i = 0; i < cells.size(); ++i) PutStatusCell(column + int(i), cells[i], attribute);
}

void TimerModule::PerSecondPass() {
  state::TerminalState& st = state_;
  const StatusColumns at = StatusColumnsFor(st.mode, videotex::ScreenWidth(terminal_));
  const bool textMode = IsTextMode(machine_.memory().Peek(pc::bda::kSegment, pc::bda::kVideoMode));

  if (StatusWritable()) {
    if (st.ContinuousAscii) PutStatusCell(at.asciiCapture, 'A', kMarkAttribute);
    if (st.ContinuousVtx) PutStatusCell(at.vtxCapture, 'V', kMarkAttribute);
    if (st.ContinuousAddresses) PutStatusCell(at.addressCapture, 'S', kMarkAttribute);
  }

  // Comes before the connection cell and the chronometer, so a line lost in this pass is already
  // drawn as idle and no longer timed.
  WatchCarrier();

  // No status cell is written while another program has the screen.
  if (StatusWritable() && textMode) {
    const uint16_t cell = st.connected || st.connectionPending ? terminal_.screen.statusConnected
                                                               : terminal_.screen.statusIdle;
    // The word holds the character in its low byte and the attribute in its high byte.
    PutStatusCell(at.connection, uint8_t(cell & 0xFF), uint8_t(cell >> 8));
  }
  if (StatusWritable() && settings.alarmOn == 'O') {
    PutStatusCell(at.alarm, kAlarmGlyph, kMarkAttribute);
  }

  // The chronometer follows the connection whatever the screen shows, since the automatic
  // hang-up and the alarm read it.
  if (st.connected) UpdateChronometer();
  if (settings.chronoShown && st.emulatorActive && textMode && !st.statusRowTaken) {
    ShowTime(counters.chronometer, at.chronometer, kMarkAttribute);
  }

  if (StatusWritable()) {
    const uint8_t mark = AutoDisconnectMark(settings.maxConnectionMinutes, st.autoRedial);
    if (mark != 0) PutStatusCell(at.autoDisconnect, mark, kMarkAttribute);
  }

  if (settings.clockShown && st.emulatorActive && !st.statusRowTaken) {
    pc::Regs clock;
    // Function 0 of the BIOS clock interrupt returns the ticks since midnight, high word in CX and
    // low word in DX.
    clock.ax = 0x0000;
    machine_.Int(pc::ivt::kClock, clock);
    const ui::ClockTime now = ui::TicksToTime((uint32_t{clock.cx} << 16) | clock.dx);
    ShowTime(now, at.clock, ClockAttribute(toolkit_.palette, st.ColourScreen));
  }

  // A pass that arrives during the slow work ends here: the row is refreshed, and the rest is left
  // to the pass still running.
  if (counters.inSecondWork) return;
  counters.inSecondWork = true;
  // The serial and keyboard interrupts are served during the slow work: the hang-up and the
  // redial send paced commands that wait on later ticks, and the chime waits on its notes.
  machine_.Out(0x20, 0x20);
  // The flag is set before this, or a nested pass could enter SlowWork. The byte 0x20 sent to port
  // 0x20 ends the interrupt at the controller; without it, enabling interrupts would still let no
  // further tick through.
  machine_.Sti();
  SlowWork();
  counters.inSecondWork = false;
}

void TimerModule::WatchCarrier() {
  const bool wasConnected = state_.connected;
  peers_->CarrierWatch();
  // Only a line lost during the call above goes on from here.
  if (!wasConnected || state_.connected) return;
  videotex::ResetAttributes(terminal_);
  if (videotex::GetCursor(terminal_).row == videotex::kStatusRow) {
    videotex::SetCursor(terminal_, 1, videotex::kFirstPageRow);
    // In videotex, 0x1E sends the cursor home and 0x0F selects the alphanumeric set, so a replay
    // makes the same move off the status row.
    terminal_.replay.Append(kRecordSeparator);
    terminal_.replay.Append(kShiftIn);
  }
  serial::ComResetReceive(link_);
}

void TimerModule::UpdateChronometer() {
  // Recomputed from the ticks each time, so passes slightly less than a second apart cause no
  // drift.
  const ui::BilledTime b = ConnectionTime();
  counters.chronometer = b.time;
  counters.chronoTotalMinutes = b.billedMinutes;
}

void TimerModule::GiveScreenBack() {
  videotex::UnblankScreen(terminal_);
  // Without this, the idle check at the end of SlowWork would find the old count and blank the
  // screen again in the same pass.
  counters.inactivitySeconds = 0;
}

void TimerModule::SlowWork() {
  state::TerminalState& st = state_;
  const ui::ClockTime& chrono = counters.chronometer;
  const int64_t second = chrono.seconds + 60 * (chrono.minutes + 60 * int64_t{chrono.hours});
  // False without a connection, so neither the hang-up nor the chime can happen then.
  const bool newSecond = st.connected && second != counters.secondActedOn;
  if (newSecond) counters.secondActedOn = second;

  if (newSecond && HangUpDue(chrono, settings.maxConnectionMinutes)) {
    if (terminal_.screen.blanked) GiveScreenBack();
    st.dialPending = true;
    peers_->ModemCommand(kHangUpCommand, "");
    // The modem clears it as it hangs up; it stays set so that the redial below follows.
    st.dialPending = true;
    // The wait for the redial starts here: 1080 / 18.21 is 59.3 s.
    st.dialTicks = 0;
    st.Interrupted = true;
  }

  if (st.autoRedial == 'O' && !st.connected && st.dialPending && st.dialTicks > kRedialTicks &&
      st.emulatorActive) {
    if (terminal_.screen.blanked) GiveScreenBack();
    peers_->ModemCommand(kRedialCommand, "");
    st.Interrupted = true;
  }

  if (newSecond && settings.alarmOn == 'O' &&
      AlarmDue(chrono.minutes, chrono.seconds, settings.alarmPeriod, settings.alarmSeconds)) {
    // Two high-low pairs of 70 ms, 782 and 586 Hz, make 280 ms in all.
    for (int round = 0; round < 2; ++round) {
      PlayNote(4, 8, 70);
      PlayNote(4, 3, 70);
    }
  }

  if (!terminal_.screen.blanked && settings.blankDelay > 0) {
    // Stops at 65535 instead of wrapping to 0. The count goes on in graphics modes, so blanking
    // can come on the first pass after a return to text.
    if (counters.inactivitySeconds < UINT16_MAX) ++counters.inactivitySeconds;
    const uint8_t mode = machine_.memory().Peek(pc::bda::kSegment, pc::bda::kVideoMode);
    if (counters.inactivitySeconds >= settings.blankDelay && IsTextMode(mode)) {
      videotex::BlankScreen(terminal_);
    }
  }
}

void TimerModule::PlayNote(int octave, int note, uint32_t ms) {
  // The chime sounds even when the buzzer is switched off.
  const bool sound = toolkit_.flags.SoundEnabled;
  toolkit_.flags.SoundEnabled = true;
  ui::Beep(toolkit_, NoteHertz(octave, note), ms);
  toolkit_.flags.SoundEnabled = sound;
}

}  // namespace timer
