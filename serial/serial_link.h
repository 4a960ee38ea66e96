// The program side of the serial library: the thin wrappers through which the emulator opens,
// uses and closes its link. Each wrapper fills a driver call (function number in AH, port number
// in DX = portIndex) and reaches the driver either through INT 14h, where the driver installs
// itself, or through the driver's direct far entry when DirectCalls is set. Until ComStartup has
// found the driver, and whenever it did not, every wrapper is inert: it does nothing and returns 0
// or false, so the emulator runs without a link.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/cpu.h"
#include "serial/port_record.h"

namespace pc {
class Machine;
}

namespace serial {

class Driver;

// The few run-time settings of the terminal the link needs. The caller keeps them in step with
// its own record before each call; ComOpenLink writes back the port it ended up using.
struct LinkSettings {
  uint16_t portIndex = 0;          // COM1..COM4 as 0..3
  uint8_t mouseReservedPort = 10;  // port reserved for a serial mouse, 0..3, 10 = none
  uint8_t modemControl = 1;        // 0 none, 1 Minitel commands, 2 Hayes modem
  bool flowControl = true;         // RTS/CTS wanted
  bool DirectCalls = false;        // call the driver's far entry instead of INT 14h
};

// What the port had before the emulator applied its own settings, put back at exit.
struct LinkSaveState {
  uint8_t timerPaced = 0;      // InterruptMode query 5
  uint16_t lineWord = 0x0703;  // baud code in the high byte, line control value in the low byte
  uint8_t errorMode = 0;       // GetErrorModes AL (mode code, +100 with break insertion)
  uint8_t errorChar = 0xFE;
  uint8_t breakChar = 0x03;
  uint8_t rxTimeout = 20;  // half seconds
  uint8_t txTimeout = 20;
  uint8_t lowWater = 100;
  uint8_t resumePercent = 75;
  uint8_t ctsRtsLetter = 0;  // handshake letters: 'L', 'E', 'B' or 0
  uint8_t dsrDtrLetter = 0;
  uint8_t xonXoffLetter = 0;
  uint8_t xonChar = 0x11;
  uint8_t xoffChar = 0x13;
};

// Levels and change flags of the modem inputs, as function 32 reports them.
struct LineSignalState {
  bool dsr = false, cts = false, ri = false, dcd = false;
  bool modemChanged = false;
  uint8_t dsrChanges = 0, ctsChanges = 0, riEdges = 0, dcdChanges = 0;
};

// The three occasions on which the link is opened; they differ in what is saved first, whether
// the port may be changed and the speed rule.
enum class OpenVariant {
  kStartUp,        // after the configuration has been read at start-up
  kConfiguration,  // a configuration has been applied
  kAfterShell,     // back from the DOS shell or an external program
};

// ComOpenLink's outcome: kOpened, or kNoPort when no port could be selected (the program then
// ends with exit code 4, "Aucun port série accessible !"). An absent driver gives kOpened.
enum class OpenResult { kOpened, kNoPort };

// The program side's transfer area for ES:DI buffers, in the driver's data area (kDriverSegment),
// in slices for the levels of calls made from interrupt handlers during another call.
inline constexpr uint16_t kTransferOffset = 0x2000;
inline constexpr uint16_t kTransferSize = 0x1000;
inline constexpr uint16_t kTransferLevels = 4;

// The link's context: one per program run, held by its owner for the whole run.
struct ComLink {
  explicit ComLink(pc::Machine& m);
  ~ComLink();
  ComLink(const ComLink&) = delete;
  ComLink& operator=(const ComLink&) = delete;

  pc::Machine& machine;
  LinkSettings settings;
  bool driverPresent = false;  // set by ComStartup
  bool portOpen = false;       // a port was selected by ComOpenLink
  LinkSaveState saved;
  pc::FarPtr programCallback;      // the routine SetCallback last installed, for reopening
  uint16_t transferDepth = 0;      // wrapper calls under way, nested ones counted
  std::unique_ptr<Driver> driver;  // the driver ComStartup installed
};

// --- Start and end of the run -----------------------------------------------------------------

// Installs the driver, checks it with Identify, deactivates and queries every port, and reads
// LinkSaveState from COM1. When mouseReservedPort names a port, that port is disabled right
// after (PortEnable 0). True when the driver is present.
bool ComStartup(ComLink& link);

// Opens the link on settings.portIndex, or on the first of COM1..COM4 that can be selected
// (settings.portIndex then names it): callback, timer pacing (Minitel), 7 data bits, 1 stop bit,
// even parity at the variant's speed, error replacement by DBh, time-outs of one second, RTS/CTS
// and XON/XOFF per the settings. kStartUp and kConfiguration record the port's previous values in
// link.saved and clear the callback first; kStartUp also empties both rings. With kConfiguration
// and connected set, the port is kept as it is. kAfterShell first disables the mouse port again
// and enables the current one, and never falls back to another port.
OpenResult ComOpenLink(ComLink& link, OpenVariant variant, bool connected = false);

// Puts LinkSaveState back on the port, deactivates it and uninstalls the driver.
void ComShutdown(ComLink& link);

// --- Use of the link
// ------------------------------------------------------------------------------

// True when at least one received byte waits; *count (optional) receives how many.
bool ComBytesWaiting(ComLink& link, uint16_t* count = nullptr);

// Reads one received byte (function 20 with a count of 1). False when none came in time.
bool ComRead(ComLink& link, uint8_t* byte);

// Queues count bytes for sending (function 21, waiting at most the transmit time-out for room).
// Returns the driver status (0 done, 3 nothing done, 4 time-out; 0 when the driver is absent);
// *queued (optional) receives the number of bytes queued.
uint8_t ComWrite(ComLink& link, const uint8_t* data, uint16_t count, uint16_t* queued = nullptr);

// Sends up to 255 bytes one per three timer ticks, straight to the UART (function 26), lowering
// DTR during the send when lowerDtr is set. Returns the driver status (3 for a count of 0).
uint8_t ComSendPaced(ComLink& link, const uint8_t* data, uint8_t count, bool lowerDtr = false);

// True when the transmit ring is empty (line-status bit 40h of function 3). False also when the
// driver is absent.
bool ComTransmitEmpty(ComLink& link);

// Reads and clears the modem-input state (function 32, AL = 0). False when the driver is absent
// or the call failed; *out is then left as it was.
bool ComLineSignals(ComLink& link, LineSignalState* out);

// Sets the line format: dataBits '5'..'8', stopBits '1' or '2', parity 'N' none, 'I' odd,
// 'P' even, 'T' mark, 'R' space (either case), baud one of 110 .. 115200. Returns 1 for any other
// argument (nothing changed), 2 when the driver is absent, else the SetLine status; the ring sizes
// go to *rxSize / *txSize (optional).
uint8_t ComSetLineParams(ComLink& link, char dataBits, char stopBits, char parity, uint32_t baud,
                         uint16_t* rxSize = nullptr, uint16_t* txSize = nullptr);

// Installs routine as the port's notification callback (function 38) and remembers it for the
// next ComOpenLink. The routine is called from the interrupt routine with AL = last cause.
uint8_t SetCallback(ComLink& link, pc::FarPtr routine);

// Removes the port's callback (function 39). The remembered routine is kept for reopening.
uint8_t ClearCallback(ComLink& link);

// --- Other calls the emulator makes
// ---------------------------------------------------------------

// Empties both rings and clears the error counters (function 14).
uint8_t ComFlushBuffers(ComLink& link);
// Reprograms the port and empties the receive ring (function 15), when the carrier is lost.
uint8_t ComResetReceive(ComLink& link);
// Reprograms the port and empties the transmit ring (function 16), the transmit-buffer key.
uint8_t ComResetTransmit(ComLink& link);
// PortEnable (function 10) with AL = 1 (enable) or 0 (disable) on the given port.
uint8_t ComPortEnable(ComLink& link, uint16_t port, bool enable);
// PortHardware set (function 9, AL = 1) on the given port: base address, IRQ number or 'A' to
// detect, FIFO set-up byte (the configuration uses 8Eh).
uint8_t ComPortHardware(ComLink& link, uint16_t port, uint16_t base, uint8_t irq,
                        uint8_t fifoSetup);
// PortHardware query (function 9, AL = 0): the base address and IRQ the driver holds for a port
// that is present; false, with nothing written, for an absent port or without the driver.
bool ComPortHardwareOf(ComLink& link, uint16_t port, uint16_t* base, uint8_t* irq);
// The driver's version text ("2.32") from Identify (function 6); empty when the driver is absent.
// Writes at most 5 bytes including the terminating 0.
void ComVersionText(ComLink& link, char text[5]);

// One raw call of the numbered function set through the path DirectCalls chooses (DX is the
// caller's). False, with regs untouched, when the driver is absent.
bool DriverCall(ComLink& link, pc::Regs& regs);

}  // namespace serial
