// libFuzzer target: any line through the log's line recognition, and any connection through the
// record line and back. A recognised line is the 74-character template with digits (and the
// service's code) in its fields; what ReadStandardLine reads from it stays within what its fields
// can hold, and recognising the normalised line again reads the same values. A record line
// QUILMAR writes is recognised and reads back as the connection's values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/log/log_line.h"

namespace {

using formats::log::kStandardLineLength;
using formats::log::kStandardTemplate;

void Require(bool holds, const char* what, std::string_view line) {
  if (holds) return;
  std::fprintf(stderr, "log: %s: \"%.*s\"\n", what, int(line.size()), line.data());
  std::abort();
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The template's field characters, 0-based; the service's five may also hold its code or
// "AUTRE".
bool FieldCharacterFits(size_t i, char c) {
  if (c == kStandardTemplate[i] || IsDigit(c)) return true;
  return i >= 32 && i < 37 && (c == '?' || (c >= 'A' && c <= 'Z'));
}

void CheckValues(const formats::log::LineValues& v, std::string_view line) {
  Require(v.day >= 0 && v.day <= 99 && v.month >= 0 && v.month <= 99 && v.hour >= 0 &&
              v.hour <= 99 && v.year >= 0 && v.year <= 9999,
          "a date outside its two or four digits", line);
  Require(v.durationSeconds <= 999u * 3600u + 99u * 60u + 99u,
          "a duration past what its fields hold", line);
  Require(v.cost >= 0 && v.cost <= 999.99 + 1e-9, "a cost outside its six characters", line);
  Require(v.service.size() == 5, "a service not five characters", line);
}

void RawLine(std::string_view raw) {
  const formats::log::ParsedLine parsed = formats::log::ParseLogLine(raw);
  if (!parsed.standard) {
    Require(parsed.text.size() == std::min(raw.size(), formats::log::kMaxLineLength),
            "an unrecognised line not kept whole", raw);
    for (size_t i = 0; i < parsed.text.size(); ++i) {
      const char c = raw[i];
      Require(parsed.text[i] == (c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c),
              "an unrecognised line changed beyond upper case", raw);
    }
    return;
  }
  Require(parsed.text.size() == kStandardLineLength, "a normalised line not 74 characters", raw);
  for (size_t i = 0; i < kStandardLineLength; ++i) {
    Require(FieldCharacterFits(i, parsed.text[i]), "a normalised line off its template", raw);
  }
  const formats::log::LineValues v = formats::log::ReadStandardLine(parsed.text);
  CheckValues(v, parsed.text);
  // The normalised line read again says the same.
  const formats::log::ParsedLine again = formats::log::ParseLogLine(parsed.text);
  Require(again.standard, "a normalised line not recognised", parsed.text);
  const formats::log::LineValues w = formats::log::ReadStandardLine(again.text);
  Require(v.day == w.day && v.month == w.month && v.year == w.year && v.hour == w.hour &&
              v.service == w.service && v.durationSeconds == w.durationSeconds && v.cost == w.cost,
          "a normalised line read again says otherwise", parsed.text);
}

// A connection from the bytes, each value within what QUILMAR logs.
void Record(const uint8_t* data, size_t size) {
  auto next = [&, at = size_t(0)](unsigned range) mutable {
    const unsigned byte = at < size ? data[at] : 0;
    const unsigned byte2 = at + 1 < size ? data[at + 1] : 0;
    at += 2;
    return (byte << 8 | byte2) % range;
  };
  static constexpr std::string_view kServices[] = {"3611", "3613", "3614",  "3615",
                                                   "3616", "3617", "AUTRE", "????"};
  formats::log::LogRecord r;
  r.day = int(next(31)) + 1;
  r.month = int(next(12)) + 1;
  r.year = int(next(120)) + 1980;
  r.hour = int(next(24));
  r.minute = int(next(60));
  r.second = int(next(60));
  r.service = std::string(kServices[next(8)]);
  r.durationHours = int(next(1000));
  r.durationMinutes = int(next(60));
  r.durationSeconds = int(next(60));
  const unsigned cents = next(100000);
  r.cost = cents / 100.0;

  const std::string line = formats::log::FormatLogRecord(r);
  Require(line.size() == kStandardLineLength, "a record line not 74 characters", line);
  const formats::log::ParsedLine parsed = formats::log::ParseLogLine(line);
  Require(parsed.standard, "a record line not recognised", line);
  const formats::log::LineValues v = formats::log::ReadStandardLine(parsed.text);
  std::string service = r.service;
  service.resize(5, ' ');
  Require(v.day == r.day && v.month == r.month && v.year == r.year && v.hour == r.hour,
          "a record line's date read back otherwise", line);
  Require(v.service == service, "a record line's service read back otherwise", line);
  Require(v.durationSeconds ==
              uint32_t(r.durationHours * 3600 + r.durationMinutes * 60 + r.durationSeconds),
          "a record line's duration read back otherwise", line);
  const double cost = r.service == "????" ? 0 : r.cost;
  Require(std::fabs(v.cost - cost) < 0.005, "a record line's cost read back otherwise", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    Record(data + 1, size - 1);
  } else {
    RawLine(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  }
  return 0;
}
