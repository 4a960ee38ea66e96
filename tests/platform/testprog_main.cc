// TESTPROG.EXE: reads keys through the BIOS and answers on the console, so that tests can drive
// the whole machine through the host contract.
//   any character   echoed
//   T               prints the BIOS tick count
//   C (capital)     prints the clocks: "CLOCK ticks midnight pit-count YYYY-MM-DD HH:MM:SS" (the
//                   BIOS count and midnight flag, channel 0's latched count, DOS's date and time)
//   D               raises DTR and RTS on COM1 (a tcp: far end connects)
//   X then a digit  ends with that exit code
//   E               runs D:\TESTPROG.EXE /Q and prints its exit code
//   W               appends 1000 bytes to C:\ECRIT.TXT (made when missing) and prints
//                   "ECRIT error count" (the DOS error and the bytes written)
//   F               prints "LIBRE bytes", the free space of C: as INT 21h function 36h gives it
//   B               beeps 440 Hz for 250 ms (the program waits)
//   S, Q            starts a 1000 Hz tone and goes on at once; silences it
//   Esc, Alt-X      end with exit code 0
// With /Q on its command line it prints its greeting and ends at once with exit code 7.
//   Ctrl-Break      prints "BREAK" and ends with exit code 2
// Its exit procedure prints "AU REVOIR" on the way out.
#include <cstdio>
#include <string>

#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace {

// The exit procedure runs after the program's body has been unwound, so what it uses lives here.
bool broken = false;
pc::Machine::ExitProc previousExitProc;

std::string Clocks(pc::Machine& m) {
  bool midnight = false;
  const uint32_t ticks = pc::bios::GetTicks(m, &midnight);
  m.Out(0x43, 0x00);  // latch channel 0
  const uint8_t low = m.In(0x40);
  const unsigned pit = low | (m.In(0x40) << 8);
  pc::Regs date;
  date.SetAH(0x2A);
  m.Int(0x21, date);
  pc::Regs time;
  time.SetAH(0x2C);
  m.Int(0x21, time);
  char text[96];
  std::snprintf(text, sizeof text, "CLOCK %u %d %u %04u-%02u-%02u %02u:%02u:%02u", unsigned(ticks),
                midnight ? 1 : 0, pit, unsigned(date.cx), unsigned(date.DH()), unsigned(date.DL()),
                unsigned(time.CH()), unsigned(time.CL()), unsigned(time.DH()));
  return text;
}

std::string AppendThousandBytes(pc::Dos& dos) {
  uint16_t handle = 0;
  uint16_t error = dos.Open("C:\\ECRIT.TXT", pc::dos::kOpenWrite, &handle);
  if (error == pc::dos::kFileNotFound) error = dos.Create("C:\\ECRIT.TXT", 0, &handle);
  uint16_t done = 0;
  if (error == pc::dos::kOk) {
    uint32_t end = 0;
    dos.Seek(handle, 0, pc::dos::SeekFrom::kEnd, &end);
    const std::string bytes(1000, 'W');
    error = dos.Write(handle, bytes.data(), static_cast<uint16_t>(bytes.size()), &done);
    dos.Close(handle);
  }
  return "ECRIT " + std::to_string(error) + " " + std::to_string(done);
}

int TestProgram(pc::Machine& m) {
  pc::Console& con = m.console();
  m.SetVector(0x1B, m.InstallRoutine([](pc::Regs&) { broken = true; }));
  previousExitProc = m.SwapExitProc([&m] {
    m.console().WriteLine("AU REVOIR");
    if (previousExitProc) previousExitProc();
  });
  con.WriteLine("PRET" + m.dos().CommandTail());
  if (m.dos().CommandTail().find("/Q") != std::string::npos) return 7;
  for (;;) {
    if (broken) {
      con.WriteLine("BREAK");
      m.Halt(2);
    }
    uint16_t key = 0;
    if (!pc::bios::KeyAvailable(m, &key)) {
      m.Idle();
      continue;
    }
    key = pc::bios::ReadKey(m);
    const uint8_t ch = key & 0xFF;
    if (ch == 27 || key == 0x2D00) return 0;
    if (ch == 'T' || ch == 't') {
      con.WriteLine("TICKS " + std::to_string(pc::bios::GetTicks(m)));
    } else if (ch == 'D') {
      m.Out(0x3F8 + 4, 0x0B);  // modem control: DTR, RTS, OUT2
    } else if (ch == 'C') {
      con.WriteLine(Clocks(m));
    } else if (ch == 'B') {
      pc::bios::Sound(m, 440);
      m.Delay(250);
      pc::bios::NoSound(m);
    } else if (ch == 'S') {
      pc::bios::Sound(m, 1000);
    } else if (ch == 'Q') {
      pc::bios::NoSound(m);
    } else if (ch == 'X' || ch == 'x') {
      const uint8_t digit = pc::bios::ReadKey(m) & 0xFF;
      m.Halt(uint8_t(digit - '0'));
    } else if (ch == 'E' || ch == 'e') {
      uint8_t code = 0;
      const uint16_t error = m.dos().Exec("D:\\TESTPROG.EXE", " /Q", &code);
      con.WriteLine("ENFANT " + std::to_string(code) + " ERREUR " + std::to_string(error));
    } else if (ch == 'W') {
      con.WriteLine(AppendThousandBytes(m.dos()));
    } else if (ch == 'F') {
      pc::Regs regs;
      regs.ax = 0x3600;
      regs.SetDL(3);
      m.Int(0x21, regs);
      const unsigned long long bytes =
          regs.ax == 0xFFFF ? 0 : static_cast<unsigned long long>(regs.ax) * regs.bx * regs.cx;
      con.WriteLine("LIBRE " + std::to_string(bytes));
    } else if (ch == 13) {
      con.Write("\r\n");
    } else if (ch != 0) {
      con.Put(ch);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, TestProgram);
}
