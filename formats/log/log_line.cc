#include "formats/log/log_line.h"

#include <cmath>
#include <cstdio>

namespace formats::log {

namespace {

// Str(v:n): the decimal value right-aligned in n characters.
std::string Str(long value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*ld", width, value);
  return buffer;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

constexpr size_t kNone = std::string_view::npos;

// The recognition works on the upper-cased line; positions count from 0 here and the template's
// positions (which count from 1) are written kStandardTemplate[n - 1].
class LineScan {
 public:
  explicit LineScan(std::string_view upper) : line_(upper) {}

  size_t Find(std::string_view marker, size_t from = 0) const { return line_.find(marker, from); }

  // The first non-blank character left of `position`, or kNone (also when there is no position).
  size_t NonBlankBefore(size_t position) const {
    if (position == kNone || position > line_.size()) return kNone;
    while (position > 0) {
      --position;
      if (line_[position] != ' ') return position;
    }
    return kNone;
  }
  char At(size_t position) const { return position == kNone ? '\0' : line_[position]; }
  bool DigitAt(size_t position) const { return IsDigit(At(position)); }
  size_t size() const { return line_.size(); }

 private:
  std::string_view line_;
};

// Fills template position `n` (1-based) from the character at `from` when it is a digit.
bool Fill(std::string& out, int n, const LineScan& scan, size_t from) {
  if (!scan.DigitAt(from)) return false;
  out[size_t(n - 1)] = scan.At(from);
  return true;
}

// The markers that must all occur with their first occurrences in this order.
constexpr std::array<std::string_view, 11> kMarkers = {
    "LE", "/", " \x85 ", ":", " SUR LE ", "-->", "H", "M", "S ", "SOIT", "FRANCS.",
};
static_assert(kMarkers.size() == 11);

bool MarkersInOrder(const LineScan& scan) {
  size_t previous = 0;
  bool first = true;
  for (std::string_view marker : kMarkers) {
    const size_t at = scan.Find(marker);
    if (at == kNone) return false;
    if (!first && at <= previous) return false;
    previous = at;
    first = false;
  }
  return true;
}

// Fills the normalised line; false when the line turns out not to be standard.
bool FillTemplate(const LineScan& scan, std::string_view upper, std::string& out) {
  // Day: the two characters before the first "/".
  const size_t slash1 = scan.Find("/");
  const size_t day = scan.NonBlankBefore(slash1);
  Fill(out, 5, scan, day);
  if (day != kNone) Fill(out, 4, scan, scan.NonBlankBefore(day));

  // Month: before the second "/", its tens only after a units digit.
  const size_t slash2 = scan.Find("/", slash1 + 1);
  if (slash2 == kNone) return false;
  const size_t month = scan.NonBlankBefore(slash2);
  if (Fill(out, 8, scan, month)) Fill(out, 7, scan, scan.NonBlankBefore(month));

  // Year: four digits after the second "/", blanks skipped.
  int digits = 0;
  for (size_t i = slash2 + 1; i < upper.size() && digits < 4; ++i) {
    if (upper[i] == ' ') continue;
    if (!IsDigit(upper[i])) return false;
    out[size_t(9 + digits)] = upper[i];
    ++digits;
  }
  if (digits < 4) return false;

  // Time stamp: hour before the first ":", minute before the second, seconds before the first
  // character after it that is neither a blank nor a digit.
  const size_t colon1 = scan.Find(":");
  const size_t hour = scan.NonBlankBefore(colon1);
  if (Fill(out, 18, scan, hour)) Fill(out, 17, scan, scan.NonBlankBefore(hour));
  const size_t colon2 = scan.Find(":", colon1 + 1);
  if (colon2 == kNone) return false;
  const size_t minute = scan.NonBlankBefore(colon2);
  if (Fill(out, 21, scan, minute)) Fill(out, 20, scan, scan.NonBlankBefore(minute));
  size_t other = colon2 + 1;
  while (other < upper.size() && (upper[other] == ' ' || IsDigit(upper[other]))) ++other;
  if (other < upper.size()) {
    const size_t second = scan.NonBlankBefore(other);
    if (second != colon2 && Fill(out, 24, scan, second)) {
      Fill(out, 23, scan, scan.NonBlankBefore(second));
    }
  }

  // Service: the digits and "?" just before "-->".
  const size_t arrow = scan.Find("-->");
  size_t start = arrow;
  while (start > 0) {
    const char c = upper[start - 1];
    if (c != ' ' && c != '?' && !IsDigit(c)) break;
    --start;
  }
  std::string code;
  for (size_t i = start; i < upper.size(); ++i) {
    const char c = upper[i];
    if (c == ' ') continue;
    if (c != '?' && !IsDigit(c)) break;
    if (code.size() < 5) code.push_back(c);
  }
  if (code.empty()) {
    if (upper.find("AUTRE") != kNone) out.replace(32, 5, "AUTRE");
  } else if (code.size() == 2) {
    out.replace(33, 2, code);
  } else if (code.size() == 4) {
    out.replace(32, 4, code);
  } else {
    return false;
  }

  // Duration: hours before "H,", minutes before "M,", seconds before "S ".
  const size_t hours = scan.NonBlankBefore(scan.Find("H,"));
  if (scan.Find("H,") == kNone || !Fill(out, 45, scan, hours)) return false;
  const size_t hours10 = scan.NonBlankBefore(hours);
  if (Fill(out, 44, scan, hours10)) Fill(out, 43, scan, scan.NonBlankBefore(hours10));
  const size_t minutes = scan.NonBlankBefore(scan.Find("M,"));
  if (scan.Find("M,") == kNone || !Fill(out, 49, scan, minutes)) return false;
  Fill(out, 48, scan, scan.NonBlankBefore(minutes));
  const size_t seconds = scan.NonBlankBefore(scan.Find("S "));
  if (!Fill(out, 53, scan, seconds)) return false;
  Fill(out, 52, scan, scan.NonBlankBefore(seconds));

  // Cost: francs before the first ".", hundredths after it; "???.??" leaves 0.00.
  const size_t point = scan.Find(".");
  const size_t units = scan.NonBlankBefore(point);
  if (point != kNone && Fill(out, 63, scan, units)) {
    const size_t tens = scan.NonBlankBefore(units);
    if (Fill(out, 62, scan, tens)) Fill(out, 61, scan, scan.NonBlankBefore(tens));
    size_t i = point + 1;
    while (i < upper.size() && upper[i] == ' ') ++i;
    if (i < upper.size()) {
      Fill(out, 65, scan, i);
      ++i;
      while (i < upper.size() && upper[i] == ' ') ++i;
      if (i < upper.size()) Fill(out, 66, scan, i);
    }
  }
  return true;
}

// The number in positions first..last (1-based), blanks ignored.
long NumberAt(std::string_view line, int first, int last) {
  long value = 0;
  for (int n = first; n <= last; ++n) {
    const char c = line[size_t(n - 1)];
    if (IsDigit(c)) value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string FormatLogRecord(const LogRecord& r) {
  std::string service = r.service.substr(0, 5);
  if (service.size() < 5) service.resize(5, ' ');
  std::string cost;
  if (r.service == "????") {
    cost = "???.??";
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%6.2f", r.cost);
    cost = buffer;
  }
  return "Le " + Str(r.day, 2) + "/" + Str(r.month, 2) + "/" + Str(r.year, 4) + " \x85 " +
         Str(r.hour, 2) + ":" + Str(r.minute, 2) + ":" + Str(r.second, 2) + " sur le " + service +
         " --> " + Str(r.durationHours, 3) + "h," + Str(r.durationMinutes, 2) + "m," +
         Str(r.durationSeconds, 2) + "s SOIT " + cost + " francs.";
}

ParsedLine ParseLogLine(std::string_view raw) {
  ParsedLine parsed;
  std::string upper(raw.substr(0, kMaxLineLength));
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  const LineScan scan(upper);
  if (MarkersInOrder(scan)) {
    std::string out(kStandardTemplate);
    if (FillTemplate(scan, upper, out)) {
      parsed.standard = true;
      parsed.text = std::move(out);
      return parsed;
    }
  }
  parsed.text = std::move(upper);
  return parsed;
}

LineValues ReadStandardLine(std::string_view line) {
  LineValues v;
  if (line.size() < kStandardLineLength) return v;
  v.day = int(NumberAt(line, 4, 5));
  v.month = int(NumberAt(line, 7, 8));
  v.year = int(NumberAt(line, 10, 13));
  v.hour = int(NumberAt(line, 17, 18));
  v.service = line.substr(32, 5);
  // 32 bits, as the counters that add them up.
  v.durationSeconds = uint32_t(NumberAt(line, 43, 45)) * 3600u +
                      uint32_t(NumberAt(line, 48, 49)) * 60u + uint32_t(NumberAt(line, 52, 53));
  v.cost = double(NumberAt(line, 61, 63)) + double(NumberAt(line, 65, 66)) / 100.0;
  return v;
}

}  // namespace formats::log
