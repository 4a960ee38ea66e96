// The host settings of a run (environment variables), parsed and checked once before the machine
// is built. A bad value stops the program before it starts (exit status 122).
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

enum class DisplayKind { kTty, kNone };
enum class ClockKind { kReal, kVirtual };
enum class MachineClass { kPc, kXt, kAt, kPs2 };
enum class Adapter { kMda, kCga, kEga, kVga };

// PC_MACHINE: comma-separated words, any order, each optional:
//   pc | xt | at | ps2          machine class (model byte FFh, FEh, FCh, FCh)
//   model=HH                    the model byte itself, whatever the class
//   mda | cga | ega | vga       display adapter (mda starts in mode 7, the others in mode 3)
//   NNNk                        conventional memory in KB (64..640)
//   ext=NNNk                    extended memory in KB (AT and PS/2 only)
//   fpu | nofpu                 maths coprocessor
//   floppies=N                  0..4 floppy drives
//   lpt=N                       0..3 parallel ports
struct MachineProfile {
  MachineClass machineClass = MachineClass::kAt;
  Adapter adapter = Adapter::kVga;
  uint16_t memoryKb = 640;
  uint16_t extendedKb = 0;
  bool coprocessor = false;
  uint8_t floppies = 1;
  uint8_t parallelPorts = 1;
  std::optional<uint8_t> modelByte;  // model=HH, else the class's
};

enum class UartType { k8250, k16450, k16550, k16550A };

struct ComSettings {
  std::string farEnd = "none";  // PC_COMn, validated by the serial backends' grammar
  UartType uart = UartType::k16550A;
  std::string logPath;           // PC_COMn_LOG
  std::string ptyPath;           // PC_COMn_PTY
  std::string tracePath;         // PC_COMn_TRACE
  std::optional<uint16_t> base;  // PC_COMn_BASE, else the class's place for port n
  std::optional<uint8_t> irq;    // PC_COMn_IRQ, likewise
};

struct Settings {
  DisplayKind display = DisplayKind::kNone;
  ClockKind clock = ClockKind::kReal;
  std::tm clockStart{};  // local time at which virtual time starts
  MachineProfile machine;
  bool mouse = true;
  std::array<std::string, 26> drives;  // host directory per drive letter, empty = no drive
  // PC_DRIVE_x_PROTECT=on: the drive behaves as a write-protected disk.
  std::array<bool, 26> driveProtected{};
  // PC_DRIVE_x_FREE: the bytes the drive reports free and the most the run may add to it;
  // none = the host's own free space.
  std::array<std::optional<unsigned long long>, 26> driveFreeBytes{};
  std::string programPath;  // DOS path of the program, empty = derive it
  std::array<ComSettings, 4> com;
  std::string dial;                      // PC_DIAL, raw
  std::string ring;                      // PC_RING, raw (SECONDS=TARGET)
  std::array<std::string, 3> lpt;        // PC_LPTn, raw ("none", "file:...", "pipe:...")
  std::string keysPath;                  // PC_KEYS
  std::string screenTextPath;            // PC_SCREEN_TEXT
  std::string screenRawPath;             // PC_SCREEN_RAW
  std::string speakerLogPath;            // PC_SPEAKER_LOG
  std::optional<double> timeoutSeconds;  // PC_TIMEOUT
  std::string startNotice;               // PC_NOTICE: a line shown below the screen at start

  // Reads every PC_* variable. On a bad value returns nothing and sets *error to a one-line
  // message naming the variable.
  static std::optional<Settings> FromEnvironment(std::string* error);

  // What unit tests start from: headless, virtual clock at the default start, C: unmapped,
  // every port absent, no mouse events, no harness files.
  static Settings ForTest();
};

// Parses PC_MACHINE's value (see MachineProfile); false on a bad word.
bool ParseMachineProfile(const std::string& text, MachineProfile* out, std::string* error);

// Whether a PC_ variable is one of the host's settings (any other name is not ours: true).
bool IsKnownSetting(std::string_view name);

// Parses YYYY-MM-DDTHH:MM:SS.
bool ParseClockStart(const std::string& text, std::tm* out);

}  // namespace pc
