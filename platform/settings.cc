#include "platform/settings.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/host/serial_far_end.h"

namespace pc {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

bool ParseUnsigned(const std::string& text, unsigned long max, unsigned long* out) {
  if (text.empty() || text.size() > 9) return false;
  unsigned long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + unsigned(c - '0');
  }
  if (value > max) return false;
  *out = value;
  return true;
}

// "NNNk" or "NNNkb" (any case).
bool ParseKilobytes(std::string text, unsigned long max, unsigned long* out) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (text.size() > 2 && text.compare(text.size() - 2, 2, "kb") == 0)
    text.resize(text.size() - 2);
  else if (text.size() > 1 && text.back() == 'k')
    text.pop_back();
  else
    return false;
  return ParseUnsigned(text, max, out);
}

bool ValidPrinter(const std::string& v) {
  if (v == "none") return true;
  if (v.rfind("file:", 0) == 0) return v.size() > 5;
  if (v.rfind("pipe:", 0) == 0) return v.find_first_not_of(' ', 5) != std::string::npos;
  return false;
}

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value;
}

}  // namespace

bool ParseClockStart(const std::string& text, std::tm* out) {
  int y, mo, d, h, mi, s;
  char tail;
  if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h,
                                       &mi, &s, &tail) != 6) {
    return false;
  }
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return false;
  }
  // Every other place a digit: the conversions above would also take a blank or a sign.
  for (size_t i = 0; i < text.size(); ++i) {
    if (i != 4 && i != 7 && i != 10 && i != 13 && i != 16 && !std::isdigit(uint8_t(text[i]))) {
      return false;
    }
  }
  if (y < 1980 || y > 2099 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) {
    return false;
  }
  // A day the month does not have would silently become one of the next month.
  constexpr std::array<int, 12> kDaysInMonth = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  static_assert(kDaysInMonth.size() == 12);
  const bool leap = y % 4 == 0;  // 1980..2099: 2000 is a leap year
  if (d > kDaysInMonth[mo - 1] || (mo == 2 && d == 29 && !leap)) return false;
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  t.tm_isdst = -1;
  *out = t;
  return true;
}

bool ParseMachineProfile(const std::string& text, MachineProfile* out, std::string* error) {
  MachineProfile profile;
  bool extendedGiven = false;
  for (std::string word : Split(text, ',')) {
    for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
    unsigned long value = 0;
    if (word == "pc")
      profile.machineClass = MachineClass::kPc;
    else if (word == "xt")
      profile.machineClass = MachineClass::kXt;
    else if (word == "at")
      profile.machineClass = MachineClass::kAt;
    else if (word == "ps2")
      profile.machineClass = MachineClass::kPs2;
    else if (word == "mda")
      profile.adapter = Adapter::kMda;
    else if (word == "cga")
      profile.adapter = Adapter::kCga;
    else if (word == "ega")
      profile.adapter = Adapter::kEga;
    else if (word == "vga")
      profile.adapter = Adapter::kVga;
    else if (word == "fpu")
      profile.coprocessor = true;
    else if (word == "nofpu")
      profile.coprocessor = false;
    else if (word.rfind("ext=", 0) == 0 && ParseKilobytes(word.substr(4), 65535, &value)) {
      profile.extendedKb = uint16_t(value);
      extendedGiven = true;
    } else if (word.rfind("floppies=", 0) == 0 && ParseUnsigned(word.substr(9), 4, &value)) {
      profile.floppies = uint8_t(value);
    } else if (word.rfind("lpt=", 0) == 0 && ParseUnsigned(word.substr(4), 3, &value)) {
      profile.parallelPorts = uint8_t(value);
    } else if (ParseKilobytes(word, 640, &value) && value >= 64) {
      profile.memoryKb = uint16_t(value);
    } else {
      *error = "PC_MACHINE: mot inconnu ou hors limites: \"" + word + "\"";
      return false;
    }
  }
  const bool at =
      profile.machineClass == MachineClass::kAt || profile.machineClass == MachineClass::kPs2;
  if (extendedGiven && !at && profile.extendedKb > 0) {
    *error = "PC_MACHINE: ext= demande une machine at ou ps2";
    return false;
  }
  *out = profile;
  return true;
}

Settings Settings::ForTest() {
  Settings s;
  s.display = DisplayKind::kNone;
  s.clock = ClockKind::kVirtual;
  ParseClockStart("2001-03-05T09:00:00", &s.clockStart);
  s.mouse = true;
  for (ComSettings& com : s.com) com.farEnd = "none";
  for (std::string& lpt : s.lpt) lpt = "none";
  return s;
}

std::optional<Settings> Settings::FromEnvironment(std::string* error) {
  Settings s;
  ParseClockStart("2001-03-05T09:00:00", &s.clockStart);
  auto fail = [error](std::string message) {
    *error = std::move(message);
    return std::optional<Settings>();
  };

  s.display = isatty(STDOUT_FILENO) ? DisplayKind::kTty : DisplayKind::kNone;
  if (const char* v = Env("PC_DISPLAY")) {
    if (!std::strcmp(v, "tty"))
      s.display = DisplayKind::kTty;
    else if (!std::strcmp(v, "none"))
      s.display = DisplayKind::kNone;
    else
      return fail(std::string("PC_DISPLAY: valeur invalide \"") + v + "\" (tty ou none)");
  }
  if (const char* v = Env("PC_CLOCK")) {
    if (!std::strcmp(v, "real"))
      s.clock = ClockKind::kReal;
    else if (!std::strcmp(v, "virtual"))
      s.clock = ClockKind::kVirtual;
    else
      return fail(std::string("PC_CLOCK: valeur invalide \"") + v + "\" (real ou virtual)");
  }
  if (const char* v = Env("PC_CLOCK_START")) {
    if (!ParseClockStart(v, &s.clockStart)) {
      return fail(std::string("PC_CLOCK_START: date invalide \"") + v + "\" (AAAA-MM-JJTHH:MM:SS)");
    }
  }
  if (const char* v = Env("PC_MACHINE")) {
    std::string message;
    if (!ParseMachineProfile(v, &s.machine, &message)) return fail(message);
  }
  if (const char* v = Env("PC_MOUSE")) {
    if (!std::strcmp(v, "on"))
      s.mouse = true;
    else if (!std::strcmp(v, "off"))
      s.mouse = false;
    else
      return fail(std::string("PC_MOUSE: valeur invalide \"") + v + "\" (on ou off)");
  }
  for (int i = 0; i < 26; ++i) {
    const std::string name = std::string("PC_DRIVE_") + char('A' + i);
    if (const char* v = Env(name.c_str())) {
      if (!*v || access(v, R_OK | X_OK) != 0) {
        return fail(name + ": répertoire inaccessible \"" + v + "\"");
      }
      s.drives[i] = v;
    }
  }
  if (s.drives[2].empty()) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) s.drives[2] = cwd;
  }
  if (const char* v = Env("PC_PROGRAM")) {
    const std::string path = v;
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\' || !std::isalpha(uint8_t(path[0]))) {
      return fail("PC_PROGRAM: chemin DOS complet attendu (C:\\...): \"" + path + "\"");
    }
    s.programPath = path;
  }
  for (int i = 0; i < 4; ++i) {
    const std::string base = "PC_COM" + std::to_string(i + 1);
    ComSettings& com = s.com[i];
    com.farEnd = i == 0 ? "sim:minitel" : "none";
    if (const char* v = Env(base.c_str())) {
      host::FarEndSetting farEnd;
      std::string message;
      if (!host::ParseFarEnd(v, &farEnd, &message)) {
        return fail(base + ": " + message);
      }
      com.farEnd = v;
    }
    if (const char* v = Env((base + "_UART").c_str())) {
      if (!std::strcmp(v, "8250"))
        com.uart = UartType::k8250;
      else if (!std::strcmp(v, "16450"))
        com.uart = UartType::k16450;
      else if (!std::strcmp(v, "16550"))
        com.uart = UartType::k16550;
      else if (!std::strcmp(v, "16550A"))
        com.uart = UartType::k16550A;
      else
        return fail(base + "_UART: type invalide \"" + v + "\" (8250, 16450, 16550, 16550A)");
    }
    if (const char* v = Env((base + "_LOG").c_str())) com.logPath = v;
    if (const char* v = Env((base + "_PTY").c_str())) com.ptyPath = v;
  }
  if (const char* v = Env("PC_DIAL")) {
    host::DialPlan plan;
    std::string message;
    if (!host::ParseDialPlan(v, &plan, &message)) {
      return fail(std::string("PC_DIAL: liste invalide \"") + v + "\" (" + message + ")");
    }
    s.dial = v;
  }
  for (int i = 0; i < 3; ++i) {
    const std::string name = "PC_LPT" + std::to_string(i + 1);
    s.lpt[i] = "none";
    if (const char* v = Env(name.c_str())) {
      if (!ValidPrinter(v)) return fail(name + ": imprimante invalide \"" + v + "\"");
      s.lpt[i] = v;
    }
  }
  if (const char* v = Env("PC_KEYS")) s.keysPath = v;
  if (const char* v = Env("PC_SCREEN_TEXT")) s.screenTextPath = v;
  if (const char* v = Env("PC_SCREEN_RAW")) s.screenRawPath = v;
  if (const char* v = Env("PC_TIMEOUT")) {
    char* end = nullptr;
    const double seconds = std::strtod(v, &end);
    if (!*v || *end || !(seconds > 0) || seconds > 1e7) {
      return fail(std::string("PC_TIMEOUT: nombre de secondes invalide \"") + v + "\"");
    }
    s.timeoutSeconds = seconds;
  }
  return s;
}

}  // namespace pc
