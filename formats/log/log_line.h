// The connection log: its header, the record line QUILMAR appends for each connection, and the
// recognition of a line in its normalised 74-character form, which the report program reads
// back. All texts are code page 437.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace formats::log {

inline constexpr size_t kStandardLineLength = 74;
// The normalised line with every field empty ("\x85" is "à").
inline constexpr std::string_view kStandardTemplate =
    "Le   /  /     \x85   :  :   sur le       -->    h,  m,  s SOIT   0.00 francs.";
static_assert(kStandardTemplate.size() == kStandardLineLength);

// A line of the log is used for its first 255 characters, as DOS text reading gives them.
inline constexpr size_t kMaxLineLength = 255;

// The four header lines that open a new log (239 bytes with their CR LF).
inline constexpr std::array<std::string_view, 4> kLogHeader = {
    "*****************************************************************************",
    "*  Fichier de m\x82morisation des connexions faites. (Date/R\x82seau/Temps/Prix)  *",
    "*                        Q U I L M A R VERSION 2.32                         *",
    "",
};
static_assert(kLogHeader[0].size() == 77 && kLogHeader[1].size() == 77 &&
              kLogHeader[2].size() == 77);
// What marks a header line for the report program.
inline constexpr std::string_view kHeaderMark = "Q U I L M A R VERSION";

// One connection as QUILMAR logs it when the connection ends.
struct LogRecord {
  int day = 1, month = 1, year = 2001;
  int hour = 0, minute = 0, second = 0;
  std::string service = "????";  // "3611".."3617", "AUTRE" or "????"
  int durationHours = 0, durationMinutes = 0, durationSeconds = 0;
  double cost = 0;  // francs; shown as "???.??" for the "????" service
};

// The record line without its CR LF: 74 characters, one more from 1000 francs.
std::string FormatLogRecord(const LogRecord& record);

// The recognition of one raw line: the normalised line when it is standard, else the raw line's
// first 255 characters with a..z upper-cased.
struct ParsedLine {
  bool standard = false;
  std::string text;
};
ParsedLine ParseLogLine(std::string_view raw);

// What a normalised line says.
struct LineValues {
  int day = 0, month = 0, year = 0, hour = 0;
  std::string_view service;  // positions 33-37, five characters
  uint32_t durationSeconds = 0;
  double cost = 0;
};
// `line` must be a normalised line (kStandardLineLength characters).
LineValues ReadStandardLine(std::string_view line);

}  // namespace formats::log
