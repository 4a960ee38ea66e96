// The interrupt-driven driver of the four COM ports. It programs the UARTs through their I/O
// ports as a DOS driver does, hooks the IRQ vectors, the timer tick (INT 1Ch) and INT 14h, keeps
// the receive and transmit rings of the active port in its data area, applies the hardware and
// software flow controls and answers the numbered function set (driver_calls*.cc) through INT 14h
// and through its direct far entry.
//
// Every wait goes through the machine's idle; counted polls are port reads, each costing
// pc::Machine::kPortAccessNs of machine time, so they last as long as on a PC of the period.
#pragma once

#include <array>
#include <cstdint>

#include "platform/cpu.h"
#include "serial/port_record.h"

namespace pc {
class Machine;
}

namespace serial {

// Status values returned in AH.
enum Status : uint8_t {
  kDone = 0,
  kInvalid = 1,
  kBreakReceived = 2,
  kNothingDone = 3,
  kTimeout = 4,
  kPortAbsent = 5,
  kTransmitNotEmpty = 7,
  kAlreadyActive = 8,
  kNoBuffer = 9,
  kReleaseFailed = 0x0A,
  kPortActive = 0x0B,
  kAddressRefused = 0x0C,
  kNotAvailable = 0x0D,
  kNoSharedEntry = 0x0E,
  kSharedPolarity = 0x0F,
};

// The function numbers (AH).
enum Function : uint8_t {
  kInitPortBios = 0,
  kSendChar = 1,
  kReceiveChar = 2,
  kGetStatus = 3,
  kInitPortExtended = 4,
  kModemControl = 5,
  kIdentify = 6,
  kInterruptMode = 7,
  kSelectPort = 8,
  kPortHardware = 9,
  kPortEnable = 10,
  kSetLine = 11,
  kGetLine = 12,
  kPoolInfo = 13,
  kFlushBuffers = 14,
  kResetReceive = 15,
  kResetTransmit = 16,
  kSetTimeouts = 17,
  kGetErrorModes = 18,
  kSetErrorMode = 19,
  kReadBlock = 20,
  kWriteBlock = 21,
  kReadByteNoWait = 22,
  kWriteByteNoWait = 23,
  kPeekByte = 24,
  kInjectReceived = 25,
  kSendPaced = 26,
  kTransmitControl = 27,
  kReceiveCount = 28,
  kTransmitRoom = 29,
  kSendBreak = 30,
  kErrorCounters = 31,
  kLineSignals = 32,
  kGetHandshake = 33,
  kSetHandshake = 34,
  kGetXonXoff = 35,
  kSetXonXoff = 36,
  kIsrIdle = 37,
  kSetCallback = 38,
  kClearCallback = 39,
  kSetErrorHook = 40,
  kClearErrorHook = 41,
  kDriverName = 43,
  kPolledPortHandling = 45,
  kMachineClassCall = 46,
  kLastFunction = 46,
};

// The BIOS-style time-out answer of functions 1 and 2.
inline constexpr uint16_t kBiosTimeout = 0x8000;
// Every call's answer while a hardware change is in progress.
inline constexpr uint16_t kBusyAnswer = 0xFFFF;

struct PoolSlot {
  int owner = -1;  // port index, -1 = free
  uint16_t offset = 0;
};

struct SharedStatusRegister {
  uint16_t port = 0;  // 0 = entry free
  uint8_t polarity = 1;
  uint8_t mask = 0;
};

class Driver {
 public:
  explicit Driver(pc::Machine& machine);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Surveys the ports and takes the vectors. False when already installed.
  bool Install();
  // Gives everything back. False when not installed.
  bool Uninstall();
  bool installed() const { return installed_; }

  // One call of the numbered function set (what INT 14h and the direct entry both run).
  void Call(pc::Regs& regs);
  // The far address of the direct entry (valid for the driver's lifetime).
  pc::FarPtr directEntry() const { return directRoutine_; }

  const PortTable& ports() const { return ports_; }
  PortTable& ports() { return ports_; }
  MachineKind machineKind() const { return kind_; }
  uint32_t tickCounter() const { return tickCounter_; }

 private:
  friend class DriverCalls;

  // --- UART access (driver_uart.cc) ------------------------------------------------------------
  uint8_t In(const PortRecord& p, uint16_t reg);
  void Out(const PortRecord& p, uint16_t reg, uint8_t value);
  void Spin(uint32_t iterations);
  void DetermineMachineClass();
  void ProgramLine(PortRecord& p);
  void SaveUart(PortRecord& p);
  void RestoreUart(PortRecord& p);
  void TestUart(PortRecord& p);
  uint8_t DetectIrq(int index);
  uint8_t ReadModemStatus(PortRecord& p);
  uint8_t ReadLineStatus(PortRecord& p);
  // Reads LSR for a poll; error bits it carries are counted as the line-status path would.
  uint8_t PollLineStatus(PortRecord& p);
  void EnableUartInterrupts(PortRecord& p);
  void DisableUartInterrupts(PortRecord& p);
  void UnmaskIrq(const PortRecord& p);
  void MaskIrq(int index);
  // ProgramLine, and on an active port the interrupts turned back on and transmission restarted.
  void Reprogram(PortRecord& p);

  // --- Vectors (driver_install.cc) -------------------------------------------------------------
  static uint8_t VectorOfIrq(uint8_t irq);
  void HookIrq(uint8_t irq);
  void UnhookIrqIfUnused(uint8_t irq, int exceptIndex);
  // The IRQ's vector is still the one found at installation or the driver's own.
  bool IrqVectorFree(uint8_t irq) const;

  // --- Rings and flow control (driver_rings.cc) ------------------------------------------------
  bool PutReceived(PortRecord& p, uint8_t byte);
  bool GetReceived(PortRecord& p, uint8_t* byte);
  bool PutTransmit(PortRecord& p, uint8_t byte);
  bool GetTransmit(PortRecord& p, uint8_t* byte);
  void FlushReceive(PortRecord& p);
  void FlushTransmit(PortRecord& p);
  void ClearErrors(PortRecord& p);
  bool HandshakeAllows(const PortRecord& p) const;
  bool MaySendData(const PortRecord& p) const;
  // Writes a byte to THR after at most 4095 polls for an empty register; false if it stayed busy.
  bool WriteThr(PortRecord& p, uint8_t byte);
  bool SendFlowChar(PortRecord& p, uint8_t byte);
  void SendXoff(PortRecord& p);
  void RaiseDrivenOutputs(PortRecord& p);
  void ResumeAfterRead(PortRecord& p);
  void KickTransmit(PortRecord& p);
  void StartTransmit(PortRecord& p);  // clears txIdle, then KickTransmit
  // A byte arriving (from the line or injected): XON/XOFF obeyed, stored, flow control applied.
  // True when it was stored.
  bool Receive(PortRecord& p, uint8_t byte);
  bool StoreReceived(PortRecord& p, uint8_t byte);
  void CountLost(PortRecord& p);

  // --- Activation (driver_rings.cc) --------------------------------------------------------------
  uint8_t Activate(int index, bool callerBuffers, uint16_t segment, uint16_t offset,
                   uint16_t rxSize, uint16_t txSize);
  // False when the buffers could not be given back.
  bool Deactivate(int index);
  bool ReleaseBuffers(int index);
  void RunActivationSteps(PortRecord& p);
  uint8_t RingByte(const PortRecord& p, uint16_t ringOffset, uint16_t index) const;
  void SetRingByte(PortRecord& p, uint16_t ringOffset, uint16_t index, uint8_t value);

  // --- Interrupt level (driver_isr.cc) -----------------------------------------------------------
  void InterruptRoutine(bool slaveWrapper);
  void ServiceCause(PortRecord& p, uint8_t cause, uint8_t iir);
  void ServiceTransmit(PortRecord& p, bool fifoWorking);
  void ServiceReceive(PortRecord& p);
  void ServiceLineStatus(PortRecord& p);
  void CountLineErrors(PortRecord& p, uint8_t lsr);
  // The line-error handling for an LSR value already read (errors counted, the next byte marked).
  void AbsorbLineStatus(PortRecord& p, uint8_t lsr);
  void TickService(pc::Regs& regs);
  bool SharedStatusPending();
  void SendEoi(bool slave);

  // --- The numbered functions (driver_calls*.cc, port_hardware.cc) ---------------------------
  // Each returns the status for AH; the BIOS-style ones (0-5) set AX themselves and return
  // kBiosStyle.
  static constexpr int kBiosStyle = -1;
  int Dispatch(pc::Regs& r);
  int CallInitPortBios(pc::Regs& r, PortRecord& p);
  int CallSendChar(pc::Regs& r, PortRecord& p);
  int CallReceiveChar(pc::Regs& r, PortRecord& p);
  int CallGetStatus(pc::Regs& r, PortRecord& p);
  int CallInitPortExtended(pc::Regs& r, PortRecord& p);
  int CallModemControl(pc::Regs& r, PortRecord& p);
  int CallInterruptMode(pc::Regs& r, int index);
  int CallSelectPort(int index);
  int CallPortHardware(pc::Regs& r);
  int CallPortEnable(pc::Regs& r);
  int CallSetLine(pc::Regs& r, PortRecord& p);
  int CallSetTimeouts(pc::Regs& r, PortRecord& p);
  int CallSetErrorMode(pc::Regs& r, PortRecord& p);
  int CallReadBlock(pc::Regs& r, PortRecord& p);
  int CallWriteBlock(pc::Regs& r, PortRecord& p);
  int CallPeekByte(pc::Regs& r, PortRecord& p);
  int CallSendPaced(pc::Regs& r, PortRecord& p);
  int CallTransmitControl(pc::Regs& r, PortRecord& p);
  int CallSendBreak(pc::Regs& r, PortRecord& p);
  int CallErrorCounters(pc::Regs& r, PortRecord& p);
  int CallLineSignals(pc::Regs& r, int index);
  int CallGetHandshake(pc::Regs& r, PortRecord& p);
  int CallSetHandshake(pc::Regs& r, PortRecord& p);
  int CallGetXonXoff(pc::Regs& r, PortRecord& p);
  int CallSetXonXoff(pc::Regs& r, PortRecord& p);
  int CallSetCallback(pc::Regs& r, PortRecord& p);
  int CallSetErrorHook(pc::Regs& r);
  int CallMachineClass(pc::Regs& r);
  // Reprograms, empties the chosen rings, clears the errors, re-reads the modem status and, when
  // active, turns the interrupts back on. Returns the MSR value read.
  uint8_t ResetPort(PortRecord& p, bool receive, bool transmit);
  // Functions 1, 2, 3 and 5 on a port that is not active: polled here or handed to the previous
  // INT 14h handler.
  void ForwardOrPoll(pc::Regs& r, PortRecord& p);
  void PolledSend(pc::Regs& r, PortRecord& p);
  void PolledReceive(pc::Regs& r, PortRecord& p);
  int PortHardwareSet(pc::Regs& r, int index);
  int SharedStatusSet(pc::Regs& r, int index);
  void RemoveFromSharedStatus(PortRecord& p);
  void ResetRecordToAbsent(int index);
  uint16_t ReceiveWaiting(const PortRecord& p) const;
  uint16_t TransmitWaiting(const PortRecord& p) const;
  // Waits until the port's tickThirds reaches 1, or machine time shows the ticks did not come.
  void WaitTickThird(PortRecord& p);

  // --- Waiting ---------------------------------------------------------------------------------
  // True once a tickHalves-based wait has run out.
  static bool Expired(uint8_t halves, uint8_t limit) { return halves > limit || halves == 255; }
  void IdleOnce();

  pc::Machine& machine_;
  PortTable ports_{};
  MachineKind kind_{};
  std::array<PoolSlot, kPoolSlots> pool_{};
  std::array<SharedStatusRegister, 3> shared_{};
  int sharedInUse_ = 0;

  std::array<pc::FarPtr, 16> savedIrqVectors_{};  // by IRQ; 2-7 and 8-15 are saved
  pc::FarPtr savedTick_;
  pc::FarPtr savedInt14_;
  std::array<uint16_t, kPortCount> savedBiosCom_{};

  pc::FarPtr isrMaster_;
  pc::FarPtr isrSlave_;
  pc::FarPtr tickRoutine_;
  pc::FarPtr int14Routine_;
  pc::FarPtr directRoutine_;

  bool installed_ = false;
  bool busy_ = false;
  bool ownPolled_ = false;
  uint32_t tickCounter_ = 0;
  uint8_t tickDivider_ = 0;
  uint32_t lastBiosTicks_ = 0;
  bool errorHookSet_ = false;
  pc::FarPtr errorHook_;
  // The IRQ number a temporary detection handler recorded.
  uint8_t detectedIrq_ = 0;
  int detectingPort_ = -1;
};

}  // namespace serial
