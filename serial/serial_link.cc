// The program side of the serial library: each wrapper loads the registers of one driver call and
// issues it through INT 14h or the driver's direct entry.
#include "serial/serial_link.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/bios/vectors.h"
#include "platform/machine.h"
#include "serial/driver.h"

namespace serial {

namespace {

// Turns C++ calls into register-level calls on a serial driver. A wrapper starts from Request,
// which packs the function into AH, an argument into AL and the current port into DX, then passes
// the registers through Issue to DriverCall, which chooses the call path. Buffers travel through a
// memory slice held by a Transfer. ComLink carries the shared state: settings, saved port values,
// remembered callback and nesting depth. ComStartup must succeed before the driver can be reached,
// ComOpenLink then selects and configures a port, and ComShutdown writes the saved values back.
pc::Regs Request(const ComLink& link, uint8_t function, uint8_t al = 0) {
  pc::Regs r;
  r.ax = static_cast<uint16_t>((function << 8) | al);
  r.dx = link.settings.portIndex;
  return r;
}

// The driver's status of a call (AH), or kInvalid when it could not be made.
uint8_t Issue(ComLink& link, pc::Regs& r) {
  if (!DriverCall(link, r)) return kInvalid;
  return r.AH();
}

// A call with no argument on the link's port; inert (done) without the driver.
uint8_t IssuePlain(ComLink& link, uint8_t function) {
  if (!link.driverPresent) return kDone;
  pc::Regs r = Request(link, function);
  return Issue(link, r);
}

// Overrides DX to address another port without touching settings.portIndex. *out is filled
// whatever the status, so callers must check the status first.
uint8_t IssueOn(ComLink& link, uint16_t port, uint8_t function, uint8_t al,
                pc::Regs* out = nullptr) {
  pc::Regs r = Request(link, function, al);
  r.dx = port;
  const uint8_t status = Issue(link, r);
  if (out) *out = r;
  return status;
}

// The transfer area for ES:DI buffers, one slice per level of nested calls: a wrapper may be
// called from an interrupt handler while another wrapper is waiting in the driver (the timer's
// carrier watch during a paced send), and the inner call must not write over the outer one's
// data. The slice is taken for the wrapper's whole call.
class Transfer {
 public:
  static constexpr uint16_t kSlice = kTransferSize / kTransferLevels;

  // The slice is picked before the depth is raised: the outermost call gets offset 0x2000 and a
  // call nested in it 0x2400. The clamp to level 3 stops at 0x2C00, which keeps the address inside
  // the area.
  explicit Transfer(ComLink& link)
      : link_(link),
        address_{kDriverSegment,
                 uint16_t(kTransferOffset +
                          std::min<uint16_t>(link.transferDepth, kTransferLevels - 1) * kSlice)} {
    ++link_.transferDepth;
  }
  ~Transfer() { --link_.transferDepth; }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  void Point(pc::Regs& r) const {
    r.es = address_.seg;
    r.di = address_.off;
  }
  void CopyIn(const uint8_t* data, uint16_t count) const {
    link_.machine.memory().CopyIn(address_.Linear(), data, count);
  }
  uint8_t Byte(uint16_t offset) const {
    return link_.machine.memory().Read8(address_.Linear() + offset);
  }

 private:
  ComLink& link_;
  pc::FarPtr address_;
};

// --- LinkSaveState ----------------------------------------------------------------------------

void ReadPacing(ComLink& link, LinkSaveState& s) {
  pc::Regs r = Request(link, kInterruptMode, 5);
  if (Issue(link, r) == kDone) s.timerPaced = r.AL();
}

void ReadLineWord(ComLink& link, LinkSaveState& s) {
  const Transfer transfer(link);
  pc::Regs r = Request(link, kGetLine);
  transfer.Point(r);
  if (Issue(link, r) == kDone) {
    // Byte 1 is the baud code and byte 2 the line control value, so 7 and 3 give 0x0703.
    // SetLineWord sends the same layout in BX.
    s.lineWord = static_cast<uint16_t>((transfer.Byte(1) << 8) | transfer.Byte(2));
  }
}

void ReadErrorModes(ComLink& link, LinkSaveState& s) {
  pc::Regs r = Request(link, kGetErrorModes);
  if (Issue(link, r) == kDone) {
    s.errorMode = r.AL();
    s.errorChar = r.BL();
    s.breakChar = r.BH();
  }
}

void ReadHandshakes(ComLink& link, LinkSaveState& s) {
  pc::Regs r = Request(link, kGetHandshake, 1);
  if (Issue(link, r) == kDone) s.ctsRtsLetter = r.AL();
  r = Request(link, kGetHandshake, 2);
  if (Issue(link, r) == kDone) s.dsrDtrLetter = r.AL();
}

void ReadXonXoff(ComLink& link, LinkSaveState& s) {
  const Transfer transfer(link);
  pc::Regs r = Request(link, kGetXonXoff);
  transfer.Point(r);
  if (Issue(link, r) == kDone) {
    s.xonChar = transfer.Byte(0);
    s.xoffChar = transfer.Byte(1);
    s.xonXoffLetter = transfer.Byte(4);
  }
}

// SetTimeouts answers with the values it replaced, which is how the previous ones are read.
uint8_t SetTimeouts(ComLink& link, uint8_t rx, uint8_t tx, uint8_t low, uint8_t percent,
                    LinkSaveState* previous) {
  pc::Regs r = Request(link, kSetTimeouts);
  // Two one-byte values share a register: 20, 20, 100 and 75 travel as BX = 0x1414 and CX =
  // 0x644B, and the replaced values come back in the same places.
  r.bx = static_cast<uint16_t>((rx << 8) | tx);
  r.cx = static_cast<uint16_t>((low << 8) | percent);
  const uint8_t status = Issue(link, r);
  if (status == kDone && previous) {
    previous->rxTimeout = r.BH();
    previous->txTimeout = r.BL();
    previous->lowWater = r.CH();
    previous->resumePercent = r.CL();
  }
  return status;
}

uint8_t SetErrorMode(ComLink& link, uint8_t mode, uint8_t byte) {
  pc::Regs r = Request(link, kSetErrorMode, mode);
  r.SetBL(byte);
  return Issue(link, r);
}

uint8_t SetHandshake(ComLink& link, uint8_t pair, uint8_t letter) {
  pc::Regs r = Request(link, kSetHandshake, pair);
  r.SetBH(letter);
  return Issue(link, r);
}

uint8_t SetXonXoff(ComLink& link, uint8_t xon, uint8_t xoff, uint8_t letter) {
  pc::Regs r = Request(link, kSetXonXoff, letter);
  r.SetBH(xon);
  r.SetBL(xoff);
  return Issue(link, r);
}

uint8_t SetPacing(ComLink& link, bool on) {
  pc::Regs r = Request(link, kInterruptMode, on ? 3 : 4);
  return Issue(link, r);
}

uint8_t SetLineWord(ComLink& link, uint16_t lineWord) {
  pc::Regs r = Request(link, kSetLine);
  r.bx = lineWord;
  return Issue(link, r);
}

// Works on the port settings.portIndex names at that moment. Statuses are not looked at, so a
// refused call does not stop the following ones.
void WriteBack(ComLink& link, const LinkSaveState& s) {
  SetPacing(link, s.timerPaced != 0);
  SetLineWord(link, s.lineWord);
  // A recorded mode of 100 or more means break insertion was on: 102 becomes mode 2 with
  // errorChar, followed by mode 200 with breakChar. Below 100, mode 100 is sent instead to switch
  // break insertion off.
  const uint8_t mode = s.errorMode >= 100 ? s.errorMode - 100 : s.errorMode;
  SetErrorMode(link, mode, s.errorChar);
  if (s.errorMode >= 100) {
    SetErrorMode(link, 200, s.breakChar);
  } else {
    SetErrorMode(link, 100, 0);
  }
  SetTimeouts(link, s.rxTimeout, s.txTimeout, s.lowWater, s.resumePercent, nullptr);
  SetHandshake(link, 1, s.ctsRtsLetter);
  SetHandshake(link, 2, s.dsrDtrLetter);
  SetXonXoff(link, s.xonChar, s.xoffChar, s.xonXoffLetter);
}

uint8_t SelectPort(ComLink& link, uint16_t port) {
  return IssueOn(link, port, kSelectPort, 0);
}

// The rules differ for modemControl 0 without flow control: 9600 after the shell, 1200 otherwise.
// Hayes (2) gets 9600 with flow control and 1200 without it, and Minitel (1) gets 1200 in both
// branches.
uint32_t LinkSpeed(const LinkSettings& s, OpenVariant variant) {
  if (variant == OpenVariant::kAfterShell) {
    return s.modemControl == 0 || (s.modemControl == 2 && s.flowControl) ? 9600 : 1200;
  }
  return (s.modemControl == 0 || s.modemControl == 2) && s.flowControl ? 9600 : 1200;
}

}  // namespace

ComLink::ComLink(pc::Machine& m) : machine(m) {}
ComLink::~ComLink() = default;

// True means that the call was issued, not that the driver accepted it; the driver's verdict is in
// AH.
bool DriverCall(ComLink& link, pc::Regs& regs) {
  if (!link.driverPresent) return false;
  if (link.settings.DirectCalls && link.driver) {
    if (!link.machine.CallFar(link.driver->directEntry(), regs)) return false;
  } else {
    link.machine.Int(pc::ivt::kSerial, regs);
  }
  return true;
}

bool ComStartup(ComLink& link) {
  if (link.driverPresent) return true;
  link.driver = std::make_unique<Driver>(link.machine);
  if (!link.driver->Install()) {
    link.driver.reset();
    return false;
  }
  // Presence is judged from the driver's own answer to Identify, as for a resident driver.
  link.driverPresent = true;
  // DriverCall refuses while driverPresent is false, so the flag is raised provisionally for this
  // call and then takes the real result.
  pc::Regs r = Request(link, kIdentify);
  link.driverPresent = Issue(link, r) == kDone && r.AL() != 0;
  if (!link.driverPresent) {
    link.driver->Uninstall();
    link.driver.reset();
    return false;
  }
  pc::Regs name = Request(link, kDriverName);
  Issue(link, name);
  for (uint16_t port = 0; port < kPortCount; ++port) {
    IssueOn(link, port, kInterruptMode, 7);
    IssueOn(link, port, kInterruptMode, 2);
  }
  // Request takes its port from the settings, so the index is moved to 0 while the Read helpers
  // query COM1, and put back afterwards.
  const uint16_t current = link.settings.portIndex;
  link.settings.portIndex = 0;
  ReadPacing(link, link.saved);
  ReadLineWord(link, link.saved);
  ReadErrorModes(link, link.saved);
  SetTimeouts(link, 0, 0, 0, 0, &link.saved);
  ReadHandshakes(link, link.saved);
  ReadXonXoff(link, link.saved);
  link.settings.portIndex = current;
  // The default of 10 fails this test. Disabling comes after the reads, so COM1 is queried before
  // it can be disabled itself.
  if (link.settings.mouseReservedPort < kPortCount) {
    ComPortEnable(link, link.settings.mouseReservedPort, false);
  }
  return true;
}

OpenResult ComOpenLink(ComLink& link, OpenVariant variant, bool connected) {
  if (!link.driverPresent) return OpenResult::kOpened;
  LinkSettings& s = link.settings;
  const bool recording = variant != OpenVariant::kAfterShell;
  if (recording) {
    // The earlier values go back first, because a second opening would otherwise find this
    // function's own settings on the port, such as time-outs of 2, and record them as the ones to
    // restore at exit.
    WriteBack(link, link.saved);
    ClearCallback(link);
  } else {
    if (s.mouseReservedPort < kPortCount) ComPortEnable(link, s.mouseReservedPort, false);
    ComPortEnable(link, s.portIndex, true);
  }

  // For a configuration change during a connection, selection is skipped, so settings.portIndex
  // stays and the fall-back search does not run.
  const bool keepPort = variant == OpenVariant::kConfiguration && connected;
  if (!keepPort) {
    if (SelectPort(link, s.portIndex) != kDone) {
      if (variant == OpenVariant::kAfterShell) {
        link.portOpen = false;
        return OpenResult::kNoPort;
      }
      bool found = false;
      for (uint16_t port = 0; port < kPortCount && !found; ++port) {
        if (SelectPort(link, port) == kDone) {
          s.portIndex = port;
          found = true;
        }
      }
      if (!found) {
        link.portOpen = false;
        return OpenResult::kNoPort;
      }
    }
  }
  link.portOpen = true;

  // ClearCallback removed the routine from the driver but not from the link, so it can be
  // installed again once the port is settled.
  if (!link.programCallback.IsNull()) SetCallback(link, link.programCallback);

  LinkSaveState& saved = link.saved;
  // From here on a setting is recorded just before it is replaced; the other order would save the
  // emulator's own value.
  if (recording) ReadPacing(link, saved);
  SetPacing(link, s.modemControl == 1);
  if (recording) ReadLineWord(link, saved);
  ComSetLineParams(link, '7', '1', 'P', LinkSpeed(s, variant));
  if (recording) ReadErrorModes(link, saved);
  SetErrorMode(link, 1, 0xDB);
  SetErrorMode(link, 100, 0);
  // Time-outs count half seconds, so 2 is one second; the zeros leave the low-water and resume
  // values as they were. After the shell nothing is recorded, which keeps the values saved
  // earlier.
  SetTimeouts(link, 2, 2, 0, 0, recording ? &saved : nullptr);
  if (recording) ReadHandshakes(link, saved);
  SetHandshake(link, 1, s.flowControl ? 'B' : 0);
  SetHandshake(link, 2, 0);
  if (recording) ReadXonXoff(link, saved);
  // The characters sent are the recorded ones, so on a recording opening this has to follow
  // ReadXonXoff.
  SetXonXoff(link, saved.xonChar, saved.xoffChar, s.modemControl == 0 ? 'B' : 0);
  if (variant == OpenVariant::kStartUp) ComFlushBuffers(link);
  return OpenResult::kOpened;
}

void ComShutdown(ComLink& link) {
  if (!link.driverPresent) return;
  // Restoring needs the driver, so it comes before driverPresent is cleared; after that DriverCall
  // refuses.
  WriteBack(link, link.saved);
  pc::Regs r = Request(link, kInterruptMode, 7);
  Issue(link, r);
  link.portOpen = false;
  link.driverPresent = false;
  if (link.driver) {
    link.driver->Uninstall();
    link.driver.reset();
  }
}

bool ComBytesWaiting(ComLink& link, uint16_t* count) {
  pc::Regs r = Request(link, kReceiveCount);
  const bool waiting = Issue(link, r) == kDone && r.AL() == 0 && r.cx > 0;
  if (count) *count = waiting ? r.cx : 0;
  return waiting;
}

bool ComRead(ComLink& link, uint8_t* byte) {
  const Transfer transfer(link);
  pc::Regs r = Request(link, kReadBlock);
  r.cx = 1;
  transfer.Point(r);
  // A done status alone is not enough: CX comes back as the number of bytes read, and *byte is
  // written only when that is 1.
  if (Issue(link, r) != kDone || r.cx != 1) return false;
  *byte = transfer.Byte(0);
  return true;
}

// Splits the data into pieces that fit one transfer slice of 1024 bytes: 2500 bytes go as 1024,
// 1024 and 452. A status other than done ends the loop early.
uint8_t ComWrite(ComLink& link, const uint8_t* data, uint16_t count, uint16_t* queued) {
  uint16_t done = 0;
  uint8_t status = kDone;
  if (!link.driverPresent) {
    if (queued) *queued = 0;
    return kDone;
  }
  if (count == 0) status = kNothingDone;
  const Transfer transfer(link);
  while (done < count) {
    const uint16_t chunk = std::min<uint16_t>(count - done, Transfer::kSlice);
    transfer.CopyIn(data + done, chunk);
    pc::Regs r = Request(link, kWriteBlock);
    r.cx = chunk;
    transfer.Point(r);
    status = Issue(link, r);
    // CX now holds what the driver took, so a partly accepted piece still counts towards *queued;
    // the limit keeps done from passing count.
    done = static_cast<uint16_t>(done + std::min<uint16_t>(r.cx, chunk));
    if (status != kDone) break;
  }
  if (queued) *queued = done;
  return status;
}

uint8_t ComSendPaced(ComLink& link, const uint8_t* data, uint8_t count, bool lowerDtr) {
  if (!link.driverPresent) return kDone;
  const Transfer transfer(link);
  transfer.CopyIn(data, count);
  pc::Regs r = Request(link, kSendPaced, count);
  r.SetBH(lowerDtr ? 1 : 0);
  transfer.Point(r);
  return Issue(link, r);
}

bool ComTransmitEmpty(ComLink& link) {
  pc::Regs r = Request(link, kGetStatus);
  // This function answers with the line status in AH instead of a result code, so DriverCall is
  // used directly and bit 40h tested.
  if (!DriverCall(link, r)) return false;
  return (r.AH() & 0x40) != 0;
}

bool ComLineSignals(ComLink& link, LineSignalState* out) {
  const Transfer transfer(link);
  pc::Regs r = Request(link, kLineSignals, 0);
  transfer.Point(r);
  if (Issue(link, r) != kDone) return false;
  // The block is fetched only after success, so *out stays untouched on failure. The four signal
  // levels start at offset 1.
  std::array<uint8_t, 10> b{};
  for (uint16_t i = 0; i < b.size(); ++i) b[i] = transfer.Byte(i);
  out->dsr = b[1];
  out->cts = b[2];
  out->ri = b[3];
  out->dcd = b[4];
  out->modemChanged = b[5];
  out->dsrChanges = b[6];
  out->ctsChanges = b[7];
  out->riEdges = b[8];
  out->dcdChanges = b[9];
  return true;
}

uint8_t ComSetLineParams(ComLink& link, char dataBits, char stopBits, char parity, uint32_t baud,
                         uint16_t* rxSize, uint16_t* txSize) {
  static constexpr std::array<uint32_t, 13> kBauds = {110,  150,   300,   600,   1200,  2400,  4800,
                                                      9600, 19200, 28800, 38400, 57600, 115200};
  // The arguments are checked before the driver's presence, so a bad format gives 1 even without a
  // driver.
  if (dataBits < '5' || dataBits > '8') return 1;
  if (stopBits != '1' && stopBits != '2') return 1;
  uint8_t parityBits;
  switch (parity) {
    case 'N':
    case 'n':
      parityBits = 0x00;
      break;
    case 'I':
    case 'i':
      parityBits = 0x08;
      break;
    case 'P':
    case 'p':
      parityBits = 0x18;
      break;
    case 'T':
    case 't':
      parityBits = 0x28;
      break;
    case 'R':
    case 'r':
      parityBits = 0x38;
      break;
    default:
      return 1;
  }
  const auto found = std::find(kBauds.begin(), kBauds.end(), baud);
  if (found == kBauds.end()) return 1;
  if (!link.driverPresent) return 2;
  // The position in kBauds is the driver's baud code, so the table's order must not change: 1200
  // is 4, 9600 is 7 and 115200 is 12.
  const uint8_t code = static_cast<uint8_t>(found - kBauds.begin());
  // The parts occupy separate bits: data bits 5 to 8 become 0 to 3, a second stop bit adds 4, and
  // parity lies above. '8', '2', 'R' gives 3 + 4 + 0x38 = 0x3F.
  const uint8_t lcr =
      static_cast<uint8_t>((dataBits - '5') | (stopBits == '2' ? 0x04 : 0) | parityBits);
  pc::Regs r = Request(link, kSetLine);
  r.SetBH(code);
  r.SetBL(lcr);
  const uint8_t status = Issue(link, r);
  if (status == kDone) {
    if (rxSize) *rxSize = r.bx;
    if (txSize) *txSize = r.cx;
  }
  return status;
}

uint8_t SetCallback(ComLink& link, pc::FarPtr routine) {
  if (!link.driverPresent) return kDone;
  // Remembered before the call, so a later opening tries the routine again even if the driver
  // refuses it now.
  link.programCallback = routine;
  pc::Regs r = Request(link, kSetCallback);
  r.es = routine.seg;
  r.di = routine.off;
  return Issue(link, r);
}

uint8_t ClearCallback(ComLink& link) {
  return IssuePlain(link, kClearCallback);
}

uint8_t ComFlushBuffers(ComLink& link) {
  return IssuePlain(link, kFlushBuffers);
}

uint8_t ComResetReceive(ComLink& link) {
  return IssuePlain(link, kResetReceive);
}

uint8_t ComResetTransmit(ComLink& link) {
  return IssuePlain(link, kResetTransmit);
}

uint8_t ComPortEnable(ComLink& link, uint16_t port, bool enable) {
  if (!link.driverPresent) return kDone;
  return IssueOn(link, port, kPortEnable, enable ? 1 : 0);
}

uint8_t ComPortHardware(ComLink& link, uint16_t port, uint16_t base, uint8_t irq,
                        uint8_t fifoSetup) {
  if (!link.driverPresent) return kDone;
  pc::Regs r = Request(link, kPortHardware, 1);
  r.dx = port;
  r.bx = base;
  r.SetCH(irq);
  r.SetCL(fifoSetup);
  return Issue(link, r);
}

bool ComPortHardwareOf(ComLink& link, uint16_t port, uint16_t* base, uint8_t* irq) {
  if (!link.driverPresent) return false;
  pc::Regs r;
  if (IssueOn(link, port, kPortHardware, 0, &r) != kDone) return false;
  *base = r.bx;
  *irq = r.CH();
  return true;
}

void ComVersionText(ComLink& link, char text[5]) {
  text[0] = 0;
  pc::Regs r = Request(link, kIdentify);
  if (Issue(link, r) != kDone) return;
  text[0] = static_cast<char>(r.AL());
  text[1] = '.';
  // DI carries the two digits after the point as characters, the first in the high byte: AL '2'
  // with DI 0x3332 reads 2.32.
  text[2] = static_cast<char>(r.di >> 8);
  text[3] = static_cast<char>(r.di & 0xFF);
  text[4] = 0;
}

}  // namespace serial
