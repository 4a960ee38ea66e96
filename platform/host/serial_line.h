// What sits at the far end of a serial port, as the UART sees it: a source of characters, a sink
// for the characters the UART has shifted out, four modem inputs (CTS, DSR, RI, DCD) and the
// outputs it drives (DTR, RTS, OUT1, OUT2, break). The UART owns the timing: it takes a character
// from the far end only when its receiver can hold it, one character time after the previous one,
// so a far end never loses a byte because the program was slow to read; it hands over a character
// it transmits once the character has been shifted out.
//
// Far ends are never subclasses of the UART; each one implements this interface (a termios
// device, a TCP connection, a pty, a file, a simulated Minitel or Hayes modem, a test's fake).
#pragma once

#include <cstdint>

namespace pc::host {

enum class Parity : uint8_t { kNone, kOdd, kEven, kMark, kSpace };

// The character format and speed the UART is programmed for.
struct LineFormat {
  uint32_t divisor = 12;  // of the 1.8432 MHz / 16 clock: 115 200 / divisor bauds
  uint8_t dataBits = 8;   // 5..8
  Parity parity = Parity::kNone;
  uint8_t stopBits = 1;  // 1 or 2 (2 with 5 data bits is 1.5 on the wire)

  uint32_t BaudRate() const { return divisor == 0 ? 115'200 / 65'536 : 115'200 / divisor; }
  friend bool operator==(const LineFormat&, const LineFormat&) = default;
};

// The UART's outputs as the far end sees them (all inactive while the UART is in loop-back).
struct ModemOutputs {
  bool dtr = false;
  bool rts = false;
  bool out1 = false;
  bool out2 = false;
  bool breakOn = false;  // the line is held spacing (LCR bit 6)
  friend bool operator==(const ModemOutputs&, const ModemOutputs&) = default;
};

// The modem inputs the far end presents to the UART.
struct ModemInputs {
  bool cts = false;
  bool dsr = false;
  bool ri = false;
  bool dcd = false;
  friend bool operator==(const ModemInputs&, const ModemInputs&) = default;
};

// Line errors that come with a received character, in the bit positions of the line status
// register (parity 04h, framing 08h, break 10h).
inline constexpr uint8_t kParityError = 0x04;
inline constexpr uint8_t kFramingError = 0x08;
inline constexpr uint8_t kBreakReceived = 0x10;

struct ReceivedChar {
  uint8_t byte = 0;
  uint8_t errors = 0;  // kParityError | kFramingError | kBreakReceived
};

// The UART side, told when the far end has something new.
class SerialLineClient {
 public:
  virtual ~SerialLineClient() = default;
  // A character is waiting (or may be): the UART takes it when its receiver is ready.
  virtual void LineReadable() = 0;
  // The value of Inputs() may have changed.
  virtual void LineInputsChanged() = 0;
};

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  void Attach(SerialLineClient* client) { client_ = client; }

  // A character has been shifted out of the UART: only its data bits are set.
  virtual void Transmit(uint8_t byte) = 0;
  // Takes the next waiting character, if any. Called only when the UART's receiver has room.
  virtual bool Receive(ReceivedChar* out) = 0;
  virtual ModemInputs Inputs() const = 0;
  // The UART's outputs and format changed (also called once when the UART attaches).
  virtual void SetOutputs(const ModemOutputs& outputs) { (void)outputs; }
  virtual void SetFormat(const LineFormat& format) { (void)format; }

 protected:
  void NotifyReadable() {
    if (client_) client_->LineReadable();
  }
  void NotifyInputsChanged() {
    if (client_) client_->LineInputsChanged();
  }

 private:
  SerialLineClient* client_ = nullptr;
};

}  // namespace pc::host
