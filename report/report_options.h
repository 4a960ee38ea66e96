// DORFALIN's command line: the options (anywhere, several glued in one parameter, the first
// occurrence counting) and the log name with its drive and directory parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// RunStatus values.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusNotStandard = 2;
inline constexpr int kStatusIllegalName = 3;
inline constexpr int kStatusFileAccess = 4;
inline constexpr int kStatusEmptyScreen = 5;
inline constexpr int kStatusPrinter = 6;
inline constexpr int kStatusUsage = 7;
inline constexpr int kStatusLastLine = 10;

struct ReportOptions {
  int printerPort = 0;  // 0..2 for LPT1..LPT3
  bool confirm = false;
  bool mouseOff = false;
  bool listing = false;
  bool usage = false;
};

// An option is "/" followed by exactly its name, ending at a digit, a blank, the next "/" or the
// end of the parameter, in any case. Returns the index just past the name in `parameter`
// (upper-cased), or npos.
size_t FindOption(std::string_view parameter, std::string_view name);

ReportOptions ParseReportOptions(const std::vector<std::string>& parameters);

struct LogName {
  int status = kStatusOk;  // kStatusIllegalName for an illegal name
  std::string name;        // upper case, without extension ("VEVODEZA", "C:\LOGS\")
  char drive = 0;          // the drive letter, or 0
  std::string directory;   // from after the drive colon up to the last "\"
};

LogName ParseLogName(const std::vector<std::string>& parameters);

// A name element that is a DOS device (cut to 8 characters first).
bool IsDeviceElement(std::string_view element);
// Some element of the name, split at ".", "/", ":" and "\", is a DOS device.
bool HasDeviceElement(std::string_view name);

}  // namespace report
