#include "platform/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/host/notice.h"
#include "platform/host/printer_sink.h"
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

// A message quoting a value as the user gave it stays on one line: a control character in the
// value shows as \xNN.
std::string OneLine(std::string_view message) {
  std::string line;
  for (const char c : message) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      line += escaped;
    } else {
      line += c;
    }
  }
  return line;
}

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value;
}

bool AllDigits(std::string_view text, size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The suffixes a port's or a drive's variables take after PC_COMn and PC_DRIVE_x.
constexpr std::array<std::string_view, 7> kComSuffixes = {"",     "_BASE", "_IRQ",  "_UART",
                                                          "_LOG", "_PTY",  "_TRACE"};
static_assert(kComSuffixes.size() == 7);
constexpr std::array<std::string_view, 3> kDriveSuffixes = {"", "_PROTECT", "_FREE"};
static_assert(kDriveSuffixes.size() == 3);
// PC_INHERIT_FD is the platform's own, from a program of the suite to the one it starts.
constexpr std::array<std::string_view, 15> kPlainNames = {
    "PC_DISPLAY",    "PC_CLOCK",       "PC_CLOCK_START", "PC_MACHINE",    "PC_MOUSE",
    "PC_PROGRAM",    "PC_DIAL",        "PC_RING",        "PC_KEYS",       "PC_SCREEN_TEXT",
    "PC_SCREEN_RAW", "PC_SPEAKER_LOG", "PC_TIMEOUT",     "PC_INHERIT_FD", "PC_NOTICE"};
static_assert(kPlainNames.size() == 15);

bool OneOf(std::string_view text, const auto& table) {
  for (std::string_view entry : table) {
    if (text == entry) return true;
  }
  return false;
}

// What the message of an unknown PC_ variable offers instead.
constexpr const char* kKnownSettings =
    "PC_DISPLAY, PC_CLOCK, PC_CLOCK_START, PC_MACHINE, PC_MOUSE, "
    "PC_DRIVE_x[_PROTECT|_FREE] (x de A à Z), PC_PROGRAM, "
    "PC_COMn[_BASE|_IRQ|_UART|_LOG|_PTY|_TRACE] (n de 1 à 4), PC_DIAL, PC_RING, "
    "PC_LPTn (n de 1 à 3), PC_KEYS, PC_SCREEN_TEXT, PC_SCREEN_RAW, PC_SPEAKER_LOG, PC_TIMEOUT, "
    "PC_NOTICE";

// PC_NOTICE is drawn on the user's terminal as it stands: well-formed UTF-8 with no C0, DEL or C1
// character, so that it can never be read by the terminal as a control of its own.
bool IsPrintableLine(std::string_view text) {
  if (text.size() > 200) return false;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    int length = lead < 0x80             ? 1
                 : (lead & 0xE0) == 0xC0 ? 2
                 : (lead & 0xF0) == 0xE0 ? 3
                 : (lead & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (length == 0 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    constexpr std::array<uint32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
      return false;
    }
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
    i += length;
  }
  return true;
}

// A file the run will append to or write: it must open for writing now rather than fail silently
// later. Opening creates it, as the run would.
bool CheckWritable(const std::string& name, const std::string& path, std::string* error) {
  const int fd =
      path.empty() ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = name + ": impossible d'écrire dans \"" + path + "\" (" +
             (path.empty() ? std::string("chemin vide") : host::SystemErrorText(errno)) +
             "); il faut un fichier que l'on peut créer ou compléter";
    return false;
  }
  close(fd);
  return true;
}

bool CheckReadable(const std::string& name, const std::string& path, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = name + ": impossible de lire \"" + path + "\" (" + host::SystemErrorText(errno) +
             "); file:CHEMIN demande un fichier lisible";
    return false;
  }
  close(fd);
  return true;
}

}  // namespace

bool IsKnownSetting(std::string_view name) {
  if (name.rfind("PC_", 0) != 0) return true;  // not ours
  if (OneOf(name, kPlainNames)) return true;
  if (name.size() >= 7 && name.substr(0, 6) == "PC_COM" && name[6] >= '1' && name[6] <= '4') {
    return OneOf(name.substr(7), kComSuffixes);
  }
  if (name.size() >= 10 && name.substr(0, 9) == "PC_DRIVE_" && name[9] >= 'A' && name[9] <= 'Z') {
    return OneOf(name.substr(10), kDriveSuffixes);
  }
  return name.size() == 7 && name.substr(0, 6) == "PC_LPT" && name[6] >= '1' && name[6] <= '3';
}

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
    } else if (word.rfind("model=", 0) == 0 && word.size() == 8 &&
               std::isxdigit(uint8_t(word[6])) && std::isxdigit(uint8_t(word[7]))) {
      profile.modelByte = uint8_t(std::strtoul(word.c_str() + 6, nullptr, 16));
    } else if (word.rfind("lpt=", 0) == 0 && ParseUnsigned(word.substr(4), 3, &value)) {
      profile.parallelPorts = uint8_t(value);
    } else if (ParseKilobytes(word, 640, &value) && value >= 64) {
      profile.memoryKb = uint16_t(value);
    } else {
      *error = OneLine("PC_MACHINE: mot inconnu ou hors limites: \"" + word + "\"");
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
  auto fail = [error](const std::string& message) {
    *error = OneLine(message);
    return std::optional<Settings>();
  };

  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text = *entry;
    const std::string name(text.substr(0, text.find('=')));
    if (!IsKnownSetting(name)) {
      return fail(name + ": variable inconnue (variables connues: " + kKnownSettings + ")");
    }
  }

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
    if (const char* v = Env((name + "_PROTECT").c_str())) {
      if (std::strcmp(v, "on") && std::strcmp(v, "off")) {
        return fail(name + "_PROTECT: valeur invalide \"" + v + "\" (on ou off)");
      }
      s.driveProtected[i] = !std::strcmp(v, "on");
    }
    if (const char* v = Env((name + "_FREE").c_str())) {
      if (!AllDigits(v, 18)) {
        return fail(name + "_FREE: nombre d'octets invalide \"" + v +
                    "\" (un nombre entier d'octets, chiffres seuls)");
      }
      s.driveFreeBytes[i] = std::strtoull(v, nullptr, 10);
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
      if (farEnd.kind == host::FarEndKind::kFile && !CheckReadable(base, farEnd.path, &message)) {
        return fail(message);
      }
      com.farEnd = v;
    }
    if (const char* v = Env((base + "_BASE").c_str())) {
      const std::string_view text = v;
      if (text.empty() || text.size() > 4 ||
          text.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
        return fail(base + "_BASE: adresse invalide \"" + v +
                    "\" (HHHH, l'adresse d'entrée-sortie en hexadécimal, par exemple 03F8)");
      }
      com.base = uint16_t(std::strtoul(v, nullptr, 16));
    }
    if (const char* v = Env((base + "_IRQ").c_str())) {
      unsigned long irq = 0;
      if (!ParseUnsigned(v, 15, &irq)) {
        return fail(base + "_IRQ: ligne d'interruption invalide \"" + v + "\" (0 à 15)");
      }
      com.irq = uint8_t(irq);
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
    std::string message;
    if (const char* v = Env((base + "_LOG").c_str())) {
      if (!CheckWritable(base + "_LOG", v, &message)) return fail(message);
      com.logPath = v;
    }
    if (const char* v = Env((base + "_PTY").c_str())) {
      if (!CheckWritable(base + "_PTY", v, &message)) return fail(message);
      com.ptyPath = v;
    }
    if (const char* v = Env((base + "_TRACE").c_str())) {
      if (!CheckWritable(base + "_TRACE", v, &message)) return fail(message);
      com.tracePath = v;
    }
  }
  if (const char* v = Env("PC_DIAL")) {
    host::DialPlan plan;
    std::string message;
    if (!host::ParseDialPlan(v, &plan, &message)) {
      return fail(std::string("PC_DIAL: liste invalide \"") + v + "\" (" + message + ")");
    }
    s.dial = v;
  }
  if (const char* v = Env("PC_RING")) {
    host::IncomingCall call;
    std::string message;
    if (!host::ParseIncomingCall(v, &call, &message)) {
      return fail(std::string("PC_RING: appel invalide \"") + v +
                  "\" (SECONDES=DESTINATION, la destination comme dans PC_DIAL: sim ou "
                  "tcp:HÔTE:PORT)");
    }
    s.ring = v;
  }
  for (int i = 0; i < 3; ++i) {
    const std::string name = "PC_LPT" + std::to_string(i + 1);
    s.lpt[i] = "none";
    if (const char* v = Env(name.c_str())) {
      if (!host::ValidPrinterSetting(v)) {
        return fail(name + ": imprimante invalide \"" + v +
                    "\" (none, file:CHEMIN, pipe:PROGRAMME ARGUMENTS..., paperout, ioerror ou "
                    "busy)");
      }
      s.lpt[i] = v;
    }
  }
  if (const char* v = Env("PC_KEYS")) s.keysPath = v;
  std::string message;
  if (const char* v = Env("PC_SCREEN_TEXT")) {
    if (!CheckWritable("PC_SCREEN_TEXT", v, &message)) return fail(message);
    s.screenTextPath = v;
  }
  if (const char* v = Env("PC_SCREEN_RAW")) {
    if (!CheckWritable("PC_SCREEN_RAW", v, &message)) return fail(message);
    s.screenRawPath = v;
  }
  if (const char* v = Env("PC_SPEAKER_LOG")) {
    if (!CheckWritable("PC_SPEAKER_LOG", v, &message)) return fail(message);
    s.speakerLogPath = v;
  }
  if (const char* v = Env("PC_TIMEOUT")) {
    char* end = nullptr;
    const double seconds = std::strtod(v, &end);
    if (!*v || *end || !(seconds > 0) || seconds > 1e7) {
      return fail(std::string("PC_TIMEOUT: nombre de secondes invalide \"") + v +
                  "\" (plus de 0, au plus 10000000)");
    }
    s.timeoutSeconds = seconds;
  }
  if (const char* v = Env("PC_NOTICE")) {
    if (!IsPrintableLine(v)) {
      return fail("PC_NOTICE: une ligne de texte UTF-8 attendue, sans caractère de contrôle");
    }
    s.startNotice = v;
  }
  return s;
}

}  // namespace pc
