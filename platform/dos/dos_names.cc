/*
 * Checks and converts file names, device names, search patterns and packed times between the forms
 * programs or the host give and the forms DOS keeps. Names from either side pass the same byte
 * test and the same upper-casing. A search turns the pattern and each name into 11-byte forms and
 * compares them byte by byte. The functions share only constant tables, and they report a bad name
 * or pattern through an empty result.
 */
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <array>

namespace pc::dos {
namespace {

// Upper case of the codes 80h..A5h in DOS's country table for code page 437; the codes above
// A5h have no case.
constexpr std::array<uint8_t, 0x26> kHighUpperCase = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80,  // Ç ü é â ä à å ç
    0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F,  // ê ë è ï î ì Ä Å
    0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55,  // É æ Æ ô ö ò û ù
    0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,              // á í ó ú ñ Ñ
};
static_assert(kHighUpperCase.size() == 0xA6 - 0x80);

struct DeviceName {
  std::string_view name;
  Device device;
};
// Upper case and without extensions, because DeviceOfName brings a component to that form before
// it compares.
constexpr std::array<DeviceName, 11> kDeviceNames = {{
    {"NUL", Device::kNul},
    {"CON", Device::kCon},
    {"PRN", Device::kPrn},
    {"AUX", Device::kAux},
    {"COM1", Device::kCom1},
    {"COM2", Device::kCom2},
    {"COM3", Device::kCom3},
    {"COM4", Device::kCom4},
    {"LPT1", Device::kLpt1},
    {"LPT2", Device::kLpt2},
    {"LPT3", Device::kLpt3},
}};
static_assert(kDeviceNames.size() == 11);

constexpr std::string_view kSpecialNameChars = "!#$%&'()-@^_`{}~";

// Fills one part of an 11-byte pattern from the pattern's text; false on a byte that is neither
// a name byte nor a wildcard.
bool FillPatternPart(std::string_view text, size_t width, std::string* out) {
  // Built apart from *out, which stays as it was when a bad byte rejects the part.
  std::string part;
  for (char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == '*') {
      part.resize(width, '?');
      break;
    }
    if (c != '?' && !IsNameChar(c)) return false;
    // Bytes beyond the width are dropped, but only after the check above, so a bad one still
    // rejects the pattern.
    if (part.size() < width) part.push_back(static_cast<char>(c == '?' ? c : UpperCaseChar(c)));
  }
  part.resize(width, ' ');
  *out += part;
  return true;
}

}  // namespace

bool IsNameChar(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  if (c >= 0x80 && c <= 0xFE) return true;
  return kSpecialNameChars.find(static_cast<char>(c)) != std::string_view::npos;
}

uint8_t UpperCaseChar(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  // The table starts at 80h: é is 82h, so entry 2 gives 45h, a plain 'E'.
  if (c >= 0x80 && c < 0x80 + kHighUpperCase.size()) return kHighUpperCase[c - 0x80];
  return c;
}

std::string UpperCase(std::string_view cp437) {
  std::string out(cp437);
  for (char& ch : out) ch = static_cast<char>(UpperCaseChar(static_cast<uint8_t>(ch)));
  return out;
}

// Splits at the first dot, checks both parts, then cuts them. "." and ".." have an empty base and
// come back empty, so they cannot be normalised here.
std::string NormaliseName(std::string_view component) {
  const size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : component.substr(dot + 1);
  if (base.empty() || ext.find('.') != std::string_view::npos) return {};
  // The whole base is checked, not just the 8 bytes kept, so a bad byte in the part to be cut
  // still makes the name invalid.
  for (char ch : component.substr(0, dot)) {
    if (!IsNameChar(static_cast<uint8_t>(ch))) return {};
  }
  for (char ch : ext) {
    if (!IsNameChar(static_cast<uint8_t>(ch))) return {};
  }
  std::string name = UpperCase(base.substr(0, 8));
  if (!ext.empty()) name += "." + UpperCase(ext.substr(0, 3));
  return name;
}

// Uses the same bytes and capitals as NormaliseName but refuses whatever that would alter by
// cutting. A trailing dot is refused too, since "name." would otherwise be seen with a dot that
// DOS names do not keep.
std::optional<std::string> DosNameOfHostName(std::string_view cp437) {
  const size_t dot = cp437.find('.');
  const std::string_view base = cp437.substr(0, dot);
  if (base.empty() || base.size() > 8) return std::nullopt;
  if (dot != std::string_view::npos) {
    const std::string_view ext = cp437.substr(dot + 1);
    if (ext.empty() || ext.size() > 3 || ext.find('.') != std::string_view::npos) {
      return std::nullopt;
    }
  }
  for (size_t i = 0; i < cp437.size(); ++i) {
    if (i != dot && !IsNameChar(static_cast<uint8_t>(cp437[i]))) return std::nullopt;
  }
  return UpperCase(cp437);
}

// Compares the whole base, so "con.txt" is a device while "CONFIG.SYS" is not.
Device DeviceOfName(std::string_view component) {
  const std::string base = UpperCase(component.substr(0, component.find('.')));
  for (const DeviceName& entry : kDeviceNames) {
    if (base == entry.name) return entry.device;
  }
  return Device::kNone;
}

// Expects a name already in upper case and 8.3 shape: it neither checks nor upper-cases, and a
// lower-case name would fail to match the capitals PatternForm produces.
std::string DirectoryForm(std::string_view dosName) {
  // Taken first because the split below would treat the leading dot as a separator and lose it:
  // "." would become eleven blanks.
  if (dosName == "." || dosName == "..") {
    std::string form(dosName);
    form.resize(11, ' ');
    return form;
  }
  const size_t dot = dosName.find('.');
  // Without a dot, find returns npos, the largest size_t, and the minimum falls back to 8.
  std::string form(dosName.substr(0, std::min<size_t>(dot, 8)));
  form.resize(8, ' ');
  if (dot != std::string_view::npos) form += dosName.substr(dot + 1, 3);
  form.resize(11, ' ');
  return form;
}

// Fills the base and the extension separately, so a '*' in one never reaches the other: "*.*"
// gives eleven '?', while "*" gives eight and three blanks.
std::string PatternForm(std::string_view pattern) {
  if (pattern == "." || pattern == "..") return DirectoryForm(pattern);
  const size_t dot = pattern.find('.');
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return {};
  std::string form;
  if (!FillPatternPart(pattern.substr(0, dot), 8, &form)) return {};
  if (!FillPatternPart(ext, 3, &form)) return {};
  return form;
}

bool MatchesPattern(std::string_view patternForm, std::string_view directoryForm) {
  // Also makes the empty form of a rejected pattern match nothing.
  if (patternForm.size() != 11 || directoryForm.size() != 11) return false;
  for (size_t i = 0; i < 11; ++i) {
    if (patternForm[i] != '?' && patternForm[i] != directoryForm[i]) return false;
  }
  return true;
}

bool HasWildcard(std::string_view component) {
  return component.find_first_of("*?") != std::string_view::npos;
}

uint16_t PackTime(const std::tm& local) {
  // A leap second of 60 is held to 59, which keeps the packed field within 0 to 29.
  return static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                               (std::min(local.tm_sec, 59) / 2));
}

uint16_t PackDate(const std::tm& local) {
  const int year = local.tm_year + 1900;
  // The year field has 7 bits counted from 1980, so 1980 + 127 = 2107 is its last year. Outside
  // that range the whole date is replaced, month and day included.
  if (year < 1980) return (1 << 5) | 1;                 // 1980-01-01
  if (year > 2107) return (127 << 9) | (12 << 5) | 31;  // 2107-12-31
  return static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

// Fields are not checked for range: a month field of 0 gives tm_mon = -1. The 80 bridges DOS's
// count from 1980 and tm_year's from 1900.
std::tm UnpackDateTime(uint16_t time, uint16_t date) {
  std::tm local{};
  local.tm_year = (date >> 9) + 80;
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  local.tm_isdst = -1;
  return local;
}

}  // namespace pc::dos
