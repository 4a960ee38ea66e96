// The software PC. One object holds a whole machine: memory, the interrupt vector table, the
// interrupt flag, both 8259s, the event queue in machine time, the I/O port map, the devices and
// their host backends. Each test builds its own; nothing here is global.
//
// Interrupts are delivered only at service points: every BIOS or DOS call (Int), every port access
// (In, Out) and every wait (Idle, IdleUntil, Delay). A routine that re-enables interrupts (Sti) can
// be entered again at its own service points, exactly as on the PC.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/devices/pic.h"
#include "platform/io_ports.h"
#include "platform/memory.h"
#include "platform/scheduler.h"
#include "platform/settings.h"

namespace pc {

namespace host {
class Display;
class InputSink;
}  // namespace host

class Harness;
class Keyboard;
class Console;
class Video;
class Timer;
class Speaker;
class Printer;
class Mouse;
class Dos;
class Uart;
class SerialPorts;

// Thrown by Halt to unwind the running program to its exit chain, as DOS's terminate call does.
// It is the only exception in the system, and only the program runner catches it.
struct ProgramHalt {
  uint8_t code;
};

class Machine final : public EventLoop {
 public:
  // Machine time spent by one I/O port access: about what an ISA bus I/O cycle plus the
  // instruction around it takes, whatever the processor, the bus running at 8 MHz. Polling loops
  // (the serial driver's 65 535 reads of a status register) thus last as long as they did.
  static constexpr Nanos kPortAccessNs = 1'000;
  // Machine time spent by one turn of an empty counted loop (a delay loop that touches no port):
  // the processor's own speed, that of a 66 MHz 486, a usual machine when these programs were in
  // use, which runs such a turn in about four clocks. A port access is bound by the bus instead.
  static constexpr Nanos kLoopIterationNs = 60;

  explicit Machine(const Settings& settings);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const Settings& settings() const { return settings_; }
  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  Pic& pic() { return pic_; }
  Scheduler& scheduler() { return scheduler_; }

  // --- Time -------------------------------------------------------------------------------
  // Machine time since power-on. On the real clock it follows the monotonic clock (and may run
  // ahead of it after counted loops); on the virtual clock it moves only at idle and by charges.
  Nanos Now() const override { return scheduler_.Now(); }
  bool IsVirtualClock() const { return settings_.clock == ClockKind::kVirtual; }
  // Local wall-clock time now: the start time plus machine time.
  std::tm LocalTime() const;
  // Adds machine time used by a counted loop or an access (service point included).
  void Charge(Nanos ns);
  // Host monotonic time since power-on, whatever the clock.
  Nanos HostNow() const;
  // A host time (HostNow scale) by which any wait returns, for the harness's real-time limit.
  void SetHostDeadline(Nanos hostDeadline) { hostDeadline_ = hostDeadline; }

  // --- Service points and waiting ---------------------------------------------------------
  // Runs due events and delivers pending interrupts that the flag, masks and priorities allow.
  void Service();
  // Waits, without using CPU, until something happens: a host source is ready or the next
  // scheduled event is due; then runs it and delivers interrupts. Returns at once if an
  // interrupt or event was already pending.
  void Idle();
  // Like Idle, but returns by the given machine time at the latest.
  void IdleUntil(Nanos deadline);
  // Waits ms milliseconds of machine time through Idle (the run-time library's Delay).
  void Delay(uint32_t ms);

  // --- The interrupt flag -----------------------------------------------------------------
  void Cli() { interruptFlag_ = false; }
  void Sti();
  bool InterruptsEnabled() const { return interruptFlag_; }

  // --- Vectors and routines ---------------------------------------------------------------
  // Gives a routine a far address of its own (in the program's segment area, or in the BIOS
  // segment for the platform's own services). The address stays valid until removed.
  FarPtr InstallRoutine(Routine routine, bool biosRoutine = false);
  void RemoveRoutine(FarPtr address);
  bool HasRoutine(FarPtr address) const;
  // The vector table lives in memory at 0000:0000 and may also be read and written there.
  FarPtr GetVector(uint8_t vector) const;
  void SetVector(uint8_t vector, FarPtr address);
  // A software interrupt: clears the interrupt flag for the call and restores it afterwards, as
  // INT and IRET do. A null vector, or one that points at no routine, does nothing.
  void Int(uint8_t vector, Regs& regs);
  Regs Int(uint8_t vector, uint16_t ax);  // convenience: only AX set
  // A far call to a routine, for chaining to a saved vector. False when nothing lives there.
  bool CallFar(FarPtr address, Regs& regs);

  // --- I/O ports --------------------------------------------------------------------------
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  // Routes the ports to the handler until the claim is released or destroyed.
  [[nodiscard]] PortClaim ClaimPorts(uint16_t base, uint16_t count, PortHandler* handler);

  // --- The event loop the host side runs on ----------------------------------------------
  EventId At(Nanos at, std::function<void()> callback) override {
    return scheduler_.At(at, std::move(callback));
  }
  EventId After(Nanos delay, std::function<void()> callback) override {
    return scheduler_.After(delay, std::move(callback));
  }
  void Cancel(EventId id) override { scheduler_.Cancel(id); }
  void AddSource(HostSource* source) override;
  void RemoveSource(HostSource* source) override;

  // --- Devices ----------------------------------------------------------------------------
  Keyboard& keyboard() { return *keyboard_; }
  Video& video() { return *video_; }
  Console& console() { return *console_; }
  Timer& timer() { return *timer_; }
  Speaker& speaker() { return *speaker_; }
  Printer& printer() { return *printer_; }
  Mouse& mouse() { return *mouse_; }
  Dos& dos() { return *dos_; }
  SerialPorts& serialPorts() { return *serialPorts_; }

  // Video memory of the current mode (B000h in mode 7, else B800h), its width and height.
  uint8_t* VideoMemory();
  const uint8_t* VideoMemory() const;
  int ScreenColumns() const;
  int ScreenRows() const { return 25; }

  // --- Host display -----------------------------------------------------------------------
  // The renderer that shows video memory; a headless one unless PC_DISPLAY=tty.
  host::Display& display() { return *display_; }
  void SetDisplay(std::unique_ptr<host::Display> display);
  // A child program takes the terminal: the display stops drawing and reading keys until
  // ResumeDisplay, which redraws the whole screen.
  void SuspendDisplay();
  void ResumeDisplay();
  // Shows video memory now if it changed (at most every ~16 ms while bytes keep coming).
  void Present(bool force = false);

  // --- Program life -----------------------------------------------------------------------
  // The exit procedure chain of the run-time library: a procedure installed here runs when the
  // program ends in any way; it chains to the one it replaced by calling it itself.
  using ExitProc = std::function<void()>;
  ExitProc SwapExitProc(ExitProc next);
  uint8_t exitCode = 0;
  bool runtimeError = false;  // the program ended through RunError
  // Ends the program with a DOS exit code: unwinds to the runner, which runs the exit chain.
  [[noreturn]] void Halt(uint8_t code);
  [[noreturn]] void RunError(uint8_t code);
  // Set by SIGTERM, SIGHUP or SIGINT; turned into Ctrl-Break at the next service point.
  void RequestBreak() { breakRequested_ = true; }
  // The harness (key script, dumps, time-out) when the program runs under the host contract.
  // Where the host's decoded input enters the machine (the terminal's reader, and tests).
  host::InputSink& HostInput();
  Harness* harness() { return harness_; }
  void SetHarness(Harness* harness) { harness_ = harness; }

  // Runs every installed exit procedure (the runner does this after Halt or a normal return).
  void RunExitChain();

 private:
  friend class Pic;
  friend class PortClaim;
  void UnmapPorts(uint16_t base, uint16_t count, PortHandler* handler);
  void DeliverInterrupts();
  void PollHost(Nanos timeoutNs);
  void WaitFor(Nanos deadline, bool returnOnAnyEvent);
  bool AnyRealTimeSource() const;
  void CheckBreakRequest();
  void ResetBiosData();
  void InstallBiosServices();

  struct Internals;  // port adapters, host clock anchors, the presented frame
  std::unique_ptr<Internals> internals_;
  Settings settings_;
  Memory memory_;
  Scheduler scheduler_;
  Pic pic_;
  bool interruptFlag_ = true;
  bool breakRequested_ = false;
  std::vector<PortHandler*> portMap_;  // one entry per port, 64 K ports
  std::vector<PortClaim> boardPorts_;  // the PIC's, the PIT's and the speaker's
  std::vector<HostSource*> sources_;
  Nanos lastHostPoll_ = 0;
  Nanos hostDeadline_ = Scheduler::kNever;

  struct RoutineSlot {
    FarPtr address;
    Routine routine;
  };
  std::vector<RoutineSlot> routines_;
  uint16_t nextProgramOffset_ = 0;
  uint16_t nextBiosOffset_ = 0x1000;

  ExitProc exitProc_;
  Harness* harness_ = nullptr;

  std::unique_ptr<host::Display> display_;
  Nanos lastPresent_ = 0;
  bool presentScheduled_ = false;
  bool displaySuspended_ = false;

  std::unique_ptr<Timer> timer_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<Video> video_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<Printer> printer_;
  std::unique_ptr<Mouse> mouse_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<SerialPorts> serialPorts_;
};

// Turns SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGPIPE, and the reader of a piped standard output
// going away, into Ctrl-Break requests for the machine (the program runner calls it).
void InstallTerminationSignals();

}  // namespace pc
