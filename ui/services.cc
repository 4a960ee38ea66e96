#include "ui/services.h"

#include <cmath>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/toolkit.h"

namespace ui {

namespace {

uint8_t KeyboardFlags(const Toolkit& tk) {
  return tk.machine.memory().Peek(pc::bda::kSegment, pc::bda::kKeyboardFlags);
}

void SetKeyboardFlag(Toolkit& tk, uint8_t bit, bool on) {
  uint8_t flags = KeyboardFlags(tk);
  flags = on ? static_cast<uint8_t>(flags | bit) : static_cast<uint8_t>(flags & ~bit);
  tk.machine.memory().Poke(pc::bda::kSegment, pc::bda::kKeyboardFlags, flags);
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string UpperCased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

constexpr size_t kArgumentLength = 100;
constexpr size_t kValueLength = 80;

// Finds the option word `name` in the arguments. On a match, *after receives the text that
// follows the word (without the "=" that ended it, when wordEndsAtEquals).
bool FindOption(const std::vector<std::string>& arguments, std::string_view name,
                bool wordEndsAtEquals, std::string* after) {
  const std::string wanted = UpperCased(name);
  for (const std::string& raw : arguments) {
    const std::string arg = UpperCased(std::string_view(raw).substr(0, kArgumentLength));
    for (size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] != '/') continue;
      size_t end = i + 1;
      while (end < arg.size() && arg[end] != '/' && arg[end] != ' ' &&
             !(wordEndsAtEquals && arg[end] == '=')) {
        ++end;
      }
      if (arg.compare(i + 1, end - i - 1, wanted) != 0) continue;
      if (after) {
        size_t v = end;
        if (v < arg.size() && arg[v] == '=') ++v;
        size_t stop = v;
        while (stop < arg.size() && arg[stop] != ' ' && arg[stop] != '/') ++stop;
        *after = arg.substr(v, std::min(stop - v, kValueLength));
      }
      return true;
    }
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void Beep(Toolkit& tk, uint16_t hertz, uint32_t milliseconds) {
  if (!tk.flags.SoundEnabled) return;
  pc::bios::Sound(tk.machine, hertz);
  tk.machine.Delay(milliseconds);
  pc::bios::NoSound(tk.machine);
}

bool AltDown(const Toolkit& tk) {
  return KeyboardFlags(tk) & pc::bda::kAlt;
}
bool ShiftDown(const Toolkit& tk) {
  return KeyboardFlags(tk) & (pc::bda::kLeftShift | pc::bda::kRightShift);
}
bool CapsLockOn(const Toolkit& tk) {
  return KeyboardFlags(tk) & pc::bda::kCapsLock;
}
bool NumLockOn(const Toolkit& tk) {
  return KeyboardFlags(tk) & pc::bda::kNumLock;
}
bool ScrollLockOn(const Toolkit& tk) {
  return KeyboardFlags(tk) & pc::bda::kScrollLock;
}
void SetCapsLock(Toolkit& tk, bool on) {
  SetKeyboardFlag(tk, pc::bda::kCapsLock, on);
}
void SetScrollLock(Toolkit& tk, bool on) {
  SetKeyboardFlag(tk, pc::bda::kScrollLock, on);
}

bool PrinterReady(Toolkit& tk) {
  tk.flags.PrinterFault = false;
  const uint8_t status =
      pc::bios::PrinterStatus(tk.machine, static_cast<uint8_t>(tk.flags.PrinterPort));
  return (status & 0x10) && (status & 0x80);
}

uint8_t PrintChar(Toolkit& tk, uint8_t c) {
  if (c < 32 && c != 13 && c != 10) c = ' ';
  const uint8_t status =
      pc::bios::PrintByte(tk.machine, static_cast<uint8_t>(tk.flags.PrinterPort), c);
  // The I/O error bit counts as well as time-out and paper out: a printer that went away (or a
  // closed print pipe) must not pass for one that printed.
  const uint8_t failure = status & (0x01 | 0x08 | 0x20);
  if (failure) tk.flags.PrinterFault = true;
  return failure;
}

std::vector<std::string> CommandArguments(const Toolkit& tk) {
  const std::string& tail = tk.machine.dos().CommandTail();
  std::vector<std::string> arguments;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && static_cast<uint8_t>(tail[i]) <= ' ') ++i;
    size_t start = i;
    while (i < tail.size() && static_cast<uint8_t>(tail[i]) > ' ') ++i;
    if (i > start) arguments.push_back(tail.substr(start, i - start));
  }
  return arguments;
}

bool HasOption(const std::vector<std::string>& arguments, std::string_view name) {
  return FindOption(arguments, name, false, nullptr);
}

bool OptionValue(const std::vector<std::string>& arguments, std::string_view name,
                 std::string* value) {
  std::string found;
  if (!FindOption(arguments, name, true, &found)) return false;
  if (value) *value = found;
  return true;
}

bool HasOption(const Toolkit& tk, std::string_view name) {
  return HasOption(CommandArguments(tk), name);
}

bool OptionValue(const Toolkit& tk, std::string_view name, std::string* value) {
  return OptionValue(CommandArguments(tk), name, value);
}

std::string HexWord(uint16_t w) {
  return HexDigits(w, 4);
}

std::string HexDigits(uint16_t value, int n) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (int i = n - 1; i >= 0; --i) {
    out.push_back(i < 4 ? kDigits[(value >> (4 * i)) & 0xF] : '0');
  }
  return out;
}

bool ParseHex(std::string_view text, uint16_t* value) {
  if (text.empty() || text.size() > 4) return true;
  uint16_t v = 0;
  for (char c : text) {
    const int digit = HexValue(c);
    if (digit < 0) return true;
    v = static_cast<uint16_t>(v * 16 + digit);
  }
  if (value) *value = v;
  return false;
}

ClockTime TicksToTime(uint32_t ticks) {
  // 65 543 ticks an hour and 1 092 a minute, as the chronometer has always counted them.
  ClockTime t;
  t.hours = static_cast<int>(ticks / 65543);
  const uint32_t inHour = ticks % 65543;
  t.minutes = static_cast<int>(inHour / 1092);
  t.seconds = static_cast<int>(std::trunc((inHour % 1092) / 18.21));
  if (t.seconds >= 60) {
    ++t.minutes;
    t.seconds = 0;
  }
  if (t.minutes >= 60) {
    if (t.hours < 24) ++t.hours;
    t.minutes = 0;
  }
  if (t.hours > 24) t.hours = 24;
  return t;
}

void AddTime(ClockTime& time, int addHours, int addMinutes, int addSeconds) {
  time.seconds += addSeconds;
  time.minutes += time.seconds / 60;
  time.seconds %= 60;
  time.minutes += addMinutes;
  time.hours += time.minutes / 60;
  time.minutes %= 60;
  time.hours += addHours;
}

BilledTime ComputeBilledMinutes(uint32_t connectionTicks, uint32_t connectionDays) {
  BilledTime b;
  b.time = TicksToTime(connectionTicks);
  b.time.hours += static_cast<int>(24 * connectionDays);
  b.billedMinutes = static_cast<uint32_t>(b.time.hours * 60 + b.time.minutes);
  if (b.time.seconds > 0) ++b.billedMinutes;
  return b;
}

uint32_t FreeMemoryKB(Toolkit& tk) {
  pc::Regs regs;
  regs.ax = 0x5200;
  tk.machine.Int(0x21, regs);
  if (regs.es == 0 && regs.bx == 0) return 0;  // no list of lists
  const pc::Memory& mem = tk.machine.memory();
  const uint16_t listSegment = regs.es;
  const uint16_t first = mem.PeekW(regs.es, static_cast<uint16_t>(regs.bx - 2));

  struct Block {
    uint16_t segment, owner, size;
  };
  std::vector<Block> chain;
  // The chain is read from memory: a broken one ends the walk rather than looping.
  uint32_t segment = first;
  while (segment < 0x10000 && chain.size() < 0x10000) {
    const auto seg = static_cast<uint16_t>(segment);
    const uint8_t signature = mem.Peek(seg, 0);
    if (signature != 'M' && signature != 'Z') break;
    const Block block{seg, mem.PeekW(seg, 1), mem.PeekW(seg, 3)};
    chain.push_back(block);
    if (signature == 'Z') break;
    segment = uint32_t{seg} + block.size + 1;
  }
  const Block* last = nullptr;
  for (const Block& b : chain) {
    if (b.owner == static_cast<uint16_t>(b.segment + 1) || b.owner < listSegment) last = &b;
  }
  if (!last) return 0;
  uint32_t paragraphs = 0;
  for (const Block& b : chain) {
    if (b.owner == last->owner) paragraphs += uint32_t{b.size} + 1;
  }
  return static_cast<uint32_t>(std::lround(paragraphs * 16.0 / 1024.0));
}

}  // namespace ui
