#include "platform/machine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <unordered_map>

#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "platform/devices/console.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/printer.h"
#include "platform/devices/serial_ports.h"
#include "platform/devices/speaker.h"
#include "platform/devices/timer.h"
#include "platform/devices/video.h"
#include "platform/dos/dos.h"
#include "platform/harness/harness.h"
#include "platform/host/display.h"
#include "platform/host/notice.h"
#include "platform/host/scan_codes.h"

namespace pc {

namespace {

Nanos MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return Nanos{ts.tv_sec} * kNsPerSecond + ts.tv_nsec;
}

// Routines live at addresses of their own: the program's at the top of conventional memory, where
// nothing else is placed, the platform's in the BIOS segment.
constexpr uint16_t kProgramRoutineSegment = 0x9F00;

// Machine time that may pass between two looks at the host descriptors while a program keeps
// computing without waiting.
constexpr Nanos kHostPollInterval = kNsPerMs;
// A burst of screen changes is drawn at most this often.
constexpr Nanos kPresentInterval = 16 * kNsPerMs;

// Puts a device that decodes its own ports (In, Out) on the port map.
template <typename Device>
class DevicePorts : public PortHandler {
 public:
  explicit DevicePorts(Device& device) : device_(device) {}
  uint8_t In(uint16_t port) override { return device_.In(port); }
  void Out(uint16_t port, uint8_t value) override { device_.Out(port, value); }

 private:
  Device& device_;
};

class SpeakerPort : public PortHandler {
 public:
  explicit SpeakerPort(Speaker& speaker) : speaker_(speaker) {}
  uint8_t In(uint16_t) override {
    // Bit 4 toggles with the DRAM refresh, which BIOS delay loops count on.
    refresh_ ^= 0x10;
    return uint8_t((speaker_.port61() & 0x0F) | refresh_);
  }
  void Out(uint16_t, uint8_t value) override { speaker_.SetGate(value); }

 private:
  Speaker& speaker_;
  uint8_t refresh_ = 0;
};

// Decoded host input goes to the keyboard controller and the mouse driver. A terminal that does
// not report releases taps a key with its modifiers around it all at once; a modifier's release
// then waits (with what follows it) until the program has taken the key from the buffer, so that
// it reads the shift state the key was typed with, as a hand would have held it. A program that
// does not read the keyboard gets them after a second all the same.
class InputRouter : public host::InputSink {
 public:
  static constexpr Nanos kPatience = kNsPerSecond;

  explicit InputRouter(Machine& machine) : machine_(machine) {}
  void Key(const host::KeyEvent& event) override {
    if (waiting_.empty() && !(IsModifierRelease(event) && !machine_.keyboard().BufferEmpty())) {
      machine_.keyboard().HostKey(event);
      return;
    }
    if (waiting_.empty()) {
      deadline_ = machine_.Now() + kPatience;
      wake_ = machine_.scheduler().ScheduleAt(deadline_, [] {});
    }
    waiting_.push_back(event);
  }
  void Char(uint8_t cp437) override { machine_.keyboard().HostChar(cp437); }
  void Mouse(const host::MouseEvent& event) override { machine_.mouse().HostMouse(event); }
  void CtrlBreak() override { machine_.keyboard().CtrlBreak(); }

  // At service points: the waiting events go once the key was taken.
  void Poll() {
    if (waiting_.empty()) return;
    if (!machine_.keyboard().BufferEmpty() && machine_.Now() < deadline_) return;
    std::vector<host::KeyEvent> events;
    events.swap(waiting_);
    wake_.Cancel();
    for (const host::KeyEvent& event : events) machine_.keyboard().HostKey(event);
  }

 private:
  static bool IsModifierRelease(const host::KeyEvent& event) {
    return !event.pressed && (event.scan == kScanLeftShift || event.scan == kScanRightShift ||
                              event.scan == kScanCtrl || event.scan == kScanAlt);
  }

  Machine& machine_;
  std::vector<host::KeyEvent> waiting_;
  Nanos deadline_ = 0;
  ScheduledEvent wake_;
};

// SIGTERM, SIGHUP and SIGINT become Ctrl-Break at the next service point; the pipe wakes a waiting
// poll.
volatile sig_atomic_t gBreakSignals = 0;
int gWakePipe[2] = {-1, -1};
// Standard output is a pipe or a socket: its reader going away (`| head`) ends the run as a
// termination signal does, found by polling rather than by the next write's SIGPIPE.
bool gWatchStdout = false;

void OnTerminationSignal(int) {
  gBreakSignals = gBreakSignals + 1;
  if (gWakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(gWakePipe[1], &byte, 1);
  }
}

}  // namespace

struct Machine::Internals {
  std::unique_ptr<DevicePorts<Pic>> picPorts;
  std::unique_ptr<DevicePorts<Timer>> timerPorts;
  std::unique_ptr<SpeakerPort> speakerPort;
  std::unique_ptr<InputRouter> input;
  Nanos monoStart = 0;
  Nanos startEpochNs = 0;  // local wall-clock time of power-on, in ns since the epoch
  // Virtual time with a real-time far end open: machine time may not pass the host's.
  bool anchored = false;
  Nanos anchorHost = 0;
  Nanos anchorMachine = 0;
  std::vector<uint8_t> shadow;  // the cells last presented
  host::ScreenFrame lastFrame;
  uint64_t activity = 0;  // bumped by anything a waiting program may care about
  Scheduler::EventId presentEvent = 0;
  std::unordered_map<uint32_t, std::shared_ptr<Routine>> routines;
};

Machine::Machine(const Settings& settings)
    : internals_(std::make_unique<Internals>()),
      settings_(settings),
      pic_(*this),
      portMap_(0x10000, nullptr) {
  internals_->monoStart = MonotonicNs();
  host::ClearNotice();
  if (!settings_.startNotice.empty()) host::Hint(settings_.startNotice);
  if (IsVirtualClock()) {
    std::tm start = settings_.clockStart;
    start.tm_isdst = -1;
    internals_->startEpochNs = Nanos{mktime(&start)} * kNsPerSecond;
  } else {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    internals_->startEpochNs = Nanos{ts.tv_sec} * kNsPerSecond + ts.tv_nsec;
  }
  display_ = std::make_unique<host::Display>();
  internals_->input = std::make_unique<InputRouter>(*this);

  ResetBiosData();

  timer_ = std::make_unique<Timer>(*this);
  speaker_ = std::make_unique<Speaker>(*this);
  keyboard_ = std::make_unique<Keyboard>(*this);
  video_ = std::make_unique<Video>(*this);
  console_ = std::make_unique<Console>(*this);
  printer_ = std::make_unique<Printer>(*this);
  mouse_ = std::make_unique<Mouse>(*this);
  dos_ = std::make_unique<Dos>(*this);
  serialPorts_ = std::make_unique<SerialPorts>(*this);

  internals_->picPorts = std::make_unique<DevicePorts<Pic>>(pic_);
  internals_->timerPorts = std::make_unique<DevicePorts<Timer>>(*timer_);
  internals_->speakerPort = std::make_unique<SpeakerPort>(*speaker_);
  boardPorts_.push_back(ClaimPorts(0x20, 2, internals_->picPorts.get()));
  boardPorts_.push_back(ClaimPorts(0xA0, 2, internals_->picPorts.get()));
  boardPorts_.push_back(ClaimPorts(0x40, 4, internals_->timerPorts.get()));
  boardPorts_.push_back(ClaimPorts(0x61, 1, internals_->speakerPort.get()));

  // Every device has the same life cycle: built inert, brought to its power-on state by Reset
  // (ports and vectors taken there), its ports and events let go when it is destroyed.
  pic_.Reset();
  InstallBiosServices();
  timer_->Reset();
  speaker_->Reset();
  keyboard_->Reset();
  video_->Reset();
  console_->Reset();
  printer_->Reset();
  mouse_->Reset();
  serialPorts_->Reset();
}

Machine::~Machine() = default;

// --- Time ---------------------------------------------------------------------------------------

Nanos Machine::HostNow() const {
  return MonotonicNs() - internals_->monoStart;
}

std::tm Machine::LocalTime() const {
  const time_t seconds = time_t((internals_->startEpochNs + Now()) / kNsPerSecond);
  std::tm out{};
  localtime_r(&seconds, &out);
  return out;
}

void Machine::Charge(Nanos ns) {
  scheduler_.AdvanceTo(Now() + ns);
  Service();
}

// --- Service points -----------------------------------------------------------------------------

void Machine::CheckBreakRequest() {
  if (gBreakSignals > 0) {
    gBreakSignals = 0;
    breakRequested_ = true;
  }
  if (breakRequested_) {
    breakRequested_ = false;
    ++internals_->activity;
    keyboard_->CtrlBreak();
  }
}

host::InputSink& Machine::HostInput() {
  return *internals_->input;
}

void Machine::Service() {
  if (!IsVirtualClock()) scheduler_.AdvanceTo(HostNow());
  if (scheduler_.NextDue() <= Now()) {
    if (scheduler_.RunDue()) ++internals_->activity;
  }
  if (Now() - lastHostPoll_ >= kHostPollInterval) PollHost(0);
  CheckBreakRequest();
  if (harness_) harness_->Poll();
  if (internals_->input) internals_->input->Poll();
  DeliverInterrupts();
}

void Machine::DeliverInterrupts() {
  while (interruptFlag_) {
    const int irq = pic_.PendingIrq();
    if (irq < 0) return;
    const uint8_t vector = pic_.Acknowledge(irq);
    ++internals_->activity;
    Regs regs;
    Int(vector, regs);
  }
}

void Machine::Sti() {
  interruptFlag_ = true;
  DeliverInterrupts();
}

bool Machine::AnyRealTimeSource() const {
  for (const HostSource* source : sources_) {
    if (source->LivesInRealTime() && source->Fd() >= 0) return true;
  }
  return false;
}

void Machine::PollHost(Nanos timeoutNs) {
  lastHostPoll_ = Now();
  std::vector<pollfd> fds;
  std::vector<HostSource*> owners;
  fds.reserve(sources_.size() + 2);
  for (HostSource* source : sources_) {
    const int fd = source->Fd();
    if (fd < 0) continue;
    fds.push_back({fd, source->Events(), 0});
    owners.push_back(source);
  }
  const bool readKeys =
      !displaySuspended_ && settings_.keysPath.empty() && display_->InputFd() >= 0;
  if (readKeys) fds.push_back({display_->InputFd(), POLLIN, 0});
  if (gWakePipe[0] >= 0) fds.push_back({gWakePipe[0], POLLIN, 0});
  const bool watchStdout = gWatchStdout;
  if (watchStdout) fds.push_back({STDOUT_FILENO, 0, 0});  // errors and hang-ups only
  // Waits to the nanosecond: character times at high speeds are far shorter than a millisecond.
  const timespec timeout{time_t(timeoutNs / kNsPerSecond), long(timeoutNs % kNsPerSecond)};
  if (fds.empty()) {
    if (timeoutNs > 0) nanosleep(&timeout, nullptr);
    return;
  }
  const int ready = ppoll(fds.data(), fds.size(), &timeout, nullptr);
  if (ready <= 0) return;
  ++internals_->activity;
  size_t i = 0;
  for (; i < owners.size(); ++i) {
    if (fds[i].revents) owners[i]->OnReady(fds[i].revents);
  }
  if (readKeys) {
    if (fds[i].revents) display_->ReadInput(*internals_->input);
    ++i;
  }
  if (gWakePipe[0] >= 0) {
    if (i < fds.size() && fds[i].revents) {
      char buffer[64];
      while (read(gWakePipe[0], buffer, sizeof buffer) > 0) {
      }
    }
    ++i;
  }
  if (watchStdout && i < fds.size() && (fds[i].revents & (POLLERR | POLLHUP))) {
    gWatchStdout = false;  // once: the program then ends on its own terms
    breakRequested_ = true;
  }
}

void Machine::WaitFor(Nanos deadline, bool returnOnAnyEvent) {
  Present();
  const uint64_t before = internals_->activity;
  Service();
  if (returnOnAnyEvent && internals_->activity != before) return;
  if (Now() >= deadline) return;

  const Nanos next = std::min(scheduler_.NextDue(), deadline);
  if (IsVirtualClock()) {
    const bool realTime = AnyRealTimeSource();
    if (realTime && !internals_->anchored) {
      internals_->anchored = true;
      internals_->anchorHost = HostNow();
      internals_->anchorMachine = Now();
    } else if (!realTime) {
      internals_->anchored = false;
    }
    if (internals_->anchored) {
      // Machine time may not pass the host's since the anchor: wait for the host to get there.
      const Nanos allowed = internals_->anchorMachine + (HostNow() - internals_->anchorHost);
      if (next > allowed) {
        Nanos waitNs = next - allowed;
        if (hostDeadline_ != Scheduler::kNever)
          waitNs = std::min(waitNs, hostDeadline_ - HostNow());
        PollHost(std::clamp<Nanos>(waitNs, 0, kNsPerSecond));
      } else {
        PollHost(0);
      }
      const Nanos reached = internals_->anchorMachine + (HostNow() - internals_->anchorHost);
      scheduler_.AdvanceTo(std::min(next, reached));
    } else {
      PollHost(0);
      if (internals_->activity == before || !returnOnAnyEvent) {
        if (next != Scheduler::kNever) scheduler_.AdvanceTo(next);
      }
    }
  } else {
    Nanos waitNs = next == Scheduler::kNever ? Nanos{1000} * kNsPerMs : next - HostNow();
    if (hostDeadline_ != Scheduler::kNever) waitNs = std::min(waitNs, hostDeadline_ - HostNow());
    PollHost(std::clamp<Nanos>(waitNs, 0, kNsPerSecond));
  }
  Service();
}

void Machine::Idle() {
  WaitFor(Scheduler::kNever, true);
}

void Machine::IdleUntil(Nanos deadline) {
  WaitFor(deadline, true);
}

void Machine::Delay(uint32_t ms) {
  const Nanos until = Now() + Nanos{ms} * kNsPerMs;
  while (Now() < until) WaitFor(until, false);
}

// --- Vectors and routines -----------------------------------------------------------------------

FarPtr Machine::InstallRoutine(Routine routine, bool biosRoutine) {
  FarPtr address;
  if (biosRoutine) {
    address = {kBiosSegment, nextBiosOffset_};
    nextBiosOffset_ = uint16_t(nextBiosOffset_ + 0x10);
  } else {
    address = {kProgramRoutineSegment, nextProgramOffset_};
    nextProgramOffset_ = uint16_t(nextProgramOffset_ + 0x10);
  }
  internals_->routines[address.Linear()] = std::make_shared<Routine>(std::move(routine));
  return address;
}

void Machine::RemoveRoutine(FarPtr address) {
  internals_->routines.erase(address.Linear());
}

bool Machine::HasRoutine(FarPtr address) const {
  return internals_->routines.count(address.Linear()) != 0;
}

FarPtr Machine::GetVector(uint8_t vector) const {
  const uint32_t at = uint32_t{vector} * 4;
  return {memory_.Read16(at + 2), memory_.Read16(at)};
}

void Machine::SetVector(uint8_t vector, FarPtr address) {
  const uint32_t at = uint32_t{vector} * 4;
  memory_.Write16(at, address.off);
  memory_.Write16(at + 2, address.seg);
}

bool Machine::CallFar(FarPtr address, Regs& regs) {
  auto it = internals_->routines.find(address.Linear());
  if (it == internals_->routines.end()) return false;
  // Held by a copy so that a routine may remove itself while it runs.
  std::shared_ptr<Routine> routine = it->second;
  (*routine)(regs);
  return true;
}

void Machine::Int(uint8_t vector, Regs& regs) {
  Service();
  const bool printCall = vector == ivt::kPrinter && regs.AH() == 0;
  const bool flag = interruptFlag_;
  interruptFlag_ = false;
  CallFar(GetVector(vector), regs);
  interruptFlag_ = flag;
  // Whatever the program does after printing, the printed bytes are in the printer's file.
  if (!printCall && printer_) printer_->FlushHeld();
  if (flag) DeliverInterrupts();
}

Regs Machine::Int(uint8_t vector, uint16_t ax) {
  Regs regs;
  regs.ax = ax;
  Int(vector, regs);
  return regs;
}

// --- Ports --------------------------------------------------------------------------------------

uint8_t Machine::In(uint16_t port) {
  scheduler_.AdvanceTo(Now() + kPortAccessNs);
  Service();
  PortHandler* handler = portMap_[port];
  return handler ? handler->In(port) : 0xFF;
}

void Machine::Out(uint16_t port, uint8_t value) {
  scheduler_.AdvanceTo(Now() + kPortAccessNs);
  if (PortHandler* handler = portMap_[port]) handler->Out(port, value);
  Service();
}

PortClaim Machine::ClaimPorts(uint16_t base, uint16_t count, PortHandler* handler) {
  for (uint32_t p = base; p < uint32_t{base} + count && p < 0x10000; ++p) portMap_[p] = handler;
  return PortClaim(this, base, count, handler);
}

void Machine::UnmapPorts(uint16_t base, uint16_t count, PortHandler* handler) {
  for (uint32_t p = base; p < uint32_t{base} + count && p < 0x10000; ++p) {
    if (portMap_[p] == handler) portMap_[p] = nullptr;
  }
}

PortClaim& PortClaim::operator=(PortClaim&& other) noexcept {
  if (this != &other) {
    if (machine_ != nullptr && machine_ == other.machine_ && handler_ == other.handler_) {
      // The same handler claiming again (a device reset): only the ports the new claim leaves
      // out are let go, or the ports it has just taken would go with the old claim.
      const uint32_t newEnd = uint32_t{other.base_} + other.count_;
      for (uint32_t p = base_; p < uint32_t{base_} + count_ && p < 0x10000; ++p) {
        if (p < other.base_ || p >= newEnd) machine_->UnmapPorts(uint16_t(p), 1, handler_);
      }
      machine_ = nullptr;
    }
    Release();
    machine_ = std::exchange(other.machine_, nullptr);
    base_ = other.base_;
    count_ = other.count_;
    handler_ = other.handler_;
  }
  return *this;
}

void PortClaim::Release() {
  if (machine_ != nullptr) machine_->UnmapPorts(base_, count_, handler_);
  machine_ = nullptr;
}

// --- Host sources -------------------------------------------------------------------------------

void Machine::AddSource(HostSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
    sources_.push_back(source);
  }
}

void Machine::RemoveSource(HostSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

// --- Video memory and display -------------------------------------------------------------------

uint8_t* Machine::VideoMemory() {
  const uint16_t segment =
      memory_.Peek(bda::kSegment, bda::kVideoMode) == 7 ? kMonoVideoSegment : kColourVideoSegment;
  return memory_.Span(Memory::Linear(segment, 0), 80 * 25 * 2);
}

const uint8_t* Machine::VideoMemory() const {
  const uint16_t segment =
      memory_.Peek(bda::kSegment, bda::kVideoMode) == 7 ? kMonoVideoSegment : kColourVideoSegment;
  return memory_.Span(Memory::Linear(segment, 0), 80 * 25 * 2);
}

int Machine::ScreenColumns() const {
  const uint16_t columns = memory_.PeekW(bda::kSegment, bda::kVideoColumns);
  return columns == 40 ? 40 : 80;
}

void Machine::SetDisplay(std::unique_ptr<host::Display> display) {
  display_ = display ? std::move(display) : std::make_unique<host::Display>();
  internals_->shadow.clear();
}

void Machine::SuspendDisplay() {
  if (displaySuspended_) return;
  displaySuspended_ = true;
  display_->Suspend();
  host::LendStandardError(true);
}

void Machine::ResumeDisplay() {
  if (!displaySuspended_) return;
  displaySuspended_ = false;
  host::LendStandardError(false);
  display_->Resume();
  internals_->shadow.clear();
  Present(true);
}

void Machine::Present(bool force) {
  if (speaker_->TakeBell()) display_->Bell();
  if (displaySuspended_ || !display_->IsTerminal()) return;
  host::ScreenFrame frame;
  frame.cells = VideoMemory();
  frame.columns = ScreenColumns();
  frame.rows = ScreenRows();
  frame.videoMode = memory_.Peek(bda::kSegment, bda::kVideoMode);
  const uint16_t cursor = memory_.PeekW(bda::kSegment, bda::kCursorPos);
  frame.cursorColumn = cursor & 0xFF;
  frame.cursorRow = cursor >> 8;
  const uint16_t shape = memory_.PeekW(bda::kSegment, bda::kCursorShape);
  frame.cursorStart = uint8_t(shape >> 8);
  frame.cursorEnd = uint8_t(shape & 0xFF);
  // Programs hide the cursor by parking it off the screen as often as through its shape.
  if (frame.cursorRow >= frame.rows || frame.cursorColumn >= frame.columns)
    frame.cursorStart = 0x20;
  frame.blinkEnabled = memory_.Peek(bda::kSegment, bda::kCrtMode) & 0x20;
  frame.keyboardFlags = memory_.Peek(bda::kSegment, bda::kKeyboardFlags);
  frame.pointerVisible = mouse_->PointerVisible();
  frame.pointerColumn = mouse_->PointerColumn();
  frame.pointerRow = mouse_->PointerRow();
  frame.notice = host::CurrentNotice();

  const size_t bytes = size_t(frame.columns) * frame.rows * 2;
  const host::ScreenFrame& last = internals_->lastFrame;
  const bool same =
      internals_->shadow.size() == bytes &&
      std::memcmp(internals_->shadow.data(), frame.cells, bytes) == 0 &&
      last.columns == frame.columns && last.videoMode == frame.videoMode &&
      last.cursorColumn == frame.cursorColumn && last.cursorRow == frame.cursorRow &&
      last.cursorStart == frame.cursorStart && last.cursorEnd == frame.cursorEnd &&
      last.blinkEnabled == frame.blinkEnabled && last.keyboardFlags == frame.keyboardFlags &&
      last.pointerVisible == frame.pointerVisible && last.pointerColumn == frame.pointerColumn &&
      last.pointerRow == frame.pointerRow && last.notice == frame.notice;
  if (same && !force) return;
  if (!force && Now() - lastPresent_ < kPresentInterval) {
    // Within a burst: draw when the interval is over, so the last change is never left out.
    if (!scheduler_.IsPending(internals_->presentEvent)) {
      internals_->presentEvent = scheduler_.At(lastPresent_ + kPresentInterval, [] {});
    }
    return;
  }
  lastPresent_ = Now();
  internals_->shadow.assign(frame.cells, frame.cells + bytes);
  internals_->lastFrame = frame;
  display_->Present(frame);
}

// --- Program life -------------------------------------------------------------------------------

Machine::ExitProc Machine::SwapExitProc(ExitProc next) {
  ExitProc previous = std::move(exitProc_);
  exitProc_ = std::move(next);
  return previous;
}

void Machine::Halt(uint8_t code) {
  exitCode = code;
  throw ProgramHalt{code};
}

void Machine::RunError(uint8_t code) {
  runtimeError = true;
  exitCode = code;
  throw ProgramHalt{code};
}

void Machine::RunExitChain() {
  // A program may end from inside an interrupt service; the exit procedures run with
  // interrupts enabled, as after DOS's terminate.
  interruptFlag_ = true;
  // As in the run-time library: each procedure is taken off the chain before it runs, so a Halt
  // inside one goes on with the next.
  while (exitProc_) {
    ExitProc proc = std::move(exitProc_);
    exitProc_ = nullptr;
    try {
      proc();
    } catch (const ProgramHalt& halt) {
      exitCode = halt.code;
    }
  }
}

void InstallTerminationSignals() {
  if (gWakePipe[0] < 0 && pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    gWakePipe[0] = gWakePipe[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // Ctrl-C and Ctrl-\ in a terminal that is not ours (a headless run), and a write to a standard
  // output nobody reads any more: the exit routine still runs.
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) {
    sigaction(signal, &action, nullptr);
  }
  struct stat out {};
  gWatchStdout =
      fstat(STDOUT_FILENO, &out) == 0 && (S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode));
}

}  // namespace pc
