// The character devices behind DOS names: NUL swallows and reads as end of file; CON writes on
// the console and reads the keyboard a line at a time (DOS's cooked mode, with echo and
// Backspace); PRN and LPTn go through INT 17h, AUX and COMn through INT 14h, so that a program
// hooking those vectors sees the bytes as on a PC.
#include <algorithm>

#include "platform/bios/bios.h"
#include "platform/bios/vectors.h"
#include "platform/devices/console.h"
#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kEndOfFile = 0x1A;
// DOS's buffered keyboard input holds 127 characters and the CR.
constexpr size_t kConsoleLineLength = 127;

// INT 17h status bits.
constexpr uint8_t kPrinterTimeOut = 0x01;
constexpr uint8_t kPrinterIoError = 0x08;
constexpr uint8_t kPrinterOutOfPaper = 0x20;
// INT 14h: AH bit 7 reports a time-out on send and receive.
constexpr uint8_t kSerialTimeOut = 0x80;

int PrinterIndex(dos::Device device) {
  switch (device) {
    case dos::Device::kLpt2:
      return 1;
    case dos::Device::kLpt3:
      return 2;
    default:
      return 0;  // PRN, LPT1
  }
}

int SerialIndex(dos::Device device) {
  switch (device) {
    case dos::Device::kCom2:
      return 1;
    case dos::Device::kCom3:
      return 2;
    case dos::Device::kCom4:
      return 3;
    default:
      return 0;  // AUX, COM1
  }
}

bool IsPrinter(dos::Device device) {
  return device == dos::Device::kPrn || device == dos::Device::kLpt1 ||
         device == dos::Device::kLpt2 || device == dos::Device::kLpt3;
}

}  // namespace

uint16_t Dos::Impl::DeviceRead(dos::Device device, uint8_t* buffer, uint16_t count,
                               uint16_t* done) {
  *done = 0;
  switch (device) {
    case dos::Device::kCon: {
      if (consoleLine.empty()) {
        // Cooked mode: a whole line is typed, echoed and edited before the program gets any
        // of it; the line ends with CR LF. Ctrl-Z ends the input as end of file.
        std::string line;
        Console& console = machine.console();
        for (;;) {
          const uint8_t ch = bios::ReadKey(machine) & 0xFF;
          if (ch == kCarriageReturn) {
            console.Write("\r\n");
            line += "\r\n";
            break;
          }
          if (ch == kBackspace) {
            if (!line.empty()) {
              line.pop_back();
              console.Write("\b \b");
            }
            continue;
          }
          if (ch == kEndOfFile) {
            console.Write("^Z");
            line.push_back(static_cast<char>(kEndOfFile));
            continue;
          }
          if (ch == 0 || ch == 0xE0 || (ch < 0x20 && ch != kTab)) continue;  // extended keys
          if (line.size() >= kConsoleLineLength) {
            console.Put(0x07);  // DOS beeps at a full line
            continue;
          }
          line.push_back(static_cast<char>(ch));
          console.Put(ch);
        }
        const size_t end = line.find(static_cast<char>(kEndOfFile));
        consoleLine = end == std::string::npos ? line : line.substr(0, end);
        if (consoleLine.empty()) return dos::kOk;
      }
      const size_t n = std::min<size_t>(count, consoleLine.size());
      std::copy_n(consoleLine.begin(), n, buffer);
      consoleLine.erase(0, n);
      *done = static_cast<uint16_t>(n);
      return dos::kOk;
    }
    case dos::Device::kAux:
    case dos::Device::kCom1:
    case dos::Device::kCom2:
    case dos::Device::kCom3:
    case dos::Device::kCom4:
      while (*done < count) {
        Regs regs;
        regs.SetAH(0x02);
        regs.dx = static_cast<uint16_t>(SerialIndex(device));
        machine.Int(ivt::kSerial, regs);
        if ((regs.AH() & kSerialTimeOut) != 0) break;
        buffer[(*done)++] = regs.AL();
      }
      return dos::kOk;
    default:
      return dos::kOk;  // NUL and the printers read as end of file
  }
}

uint16_t Dos::Impl::DeviceWrite(dos::Device device, const uint8_t* data, uint16_t count,
                                uint16_t* done) {
  *done = 0;
  if (device == dos::Device::kNul) {
    *done = count;
    return dos::kOk;
  }
  if (device == dos::Device::kCon) {
    Console& console = machine.console();
    for (uint16_t i = 0; i < count; ++i) {
      if (data[i] == kTab) {
        // DOS's console expands a tab to the next multiple of 8 columns.
        do {
          console.Put(' ');
        } while ((console.WhereX() - 1) % 8 != 0);
      } else {
        console.Put(data[i]);
      }
    }
    *done = count;
    return dos::kOk;
  }
  if (IsPrinter(device)) {
    const auto port = static_cast<uint8_t>(PrinterIndex(device));
    for (; *done < count; ++*done) {
      const uint8_t status = bios::PrintByte(machine, port, data[*done]);
      // A printer that failed reports an I/O error; one that never answered (none attached,
      // switched off) only the time-out, whatever its floating paper line says.
      if ((status & kPrinterIoError) != 0) return dos::kWriteFault;
      if ((status & kPrinterTimeOut) != 0) return dos::kDriveNotReady;
      if ((status & kPrinterOutOfPaper) != 0) return dos::kPrinterOutOfPaper;
    }
    return dos::kOk;
  }
  for (; *done < count; ++*done) {
    Regs regs;
    regs.SetAH(0x01);
    regs.SetAL(data[*done]);
    regs.dx = static_cast<uint16_t>(SerialIndex(device));
    machine.Int(ivt::kSerial, regs);
    if ((regs.AH() & kSerialTimeOut) != 0) return dos::kWriteFault;
  }
  return dos::kOk;
}

}  // namespace pc
