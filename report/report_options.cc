/*
 * Reads the command line twice, once for the options and once for the log name, working on
 * upper-cased copies. Options are searched for in every parameter, while the name comes from the
 * first one alone. One parameter can serve both: "JUIN/R" gives the name JUIN and sets the listing
 * flag, since the name stops at the "/". An unknown option is ignored and a port out of range
 * becomes the first printer, but an illegal name is reported in the result's status.
 */
#include "report/report_options.h"

#include <algorithm>
#include <array>

namespace report {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return out;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

// The first parameter holding the option, scanning from the first: the index past its name.
bool FindInParameters(const std::vector<std::string>& parameters, std::string_view name,
                      std::string* upper, size_t* past) {
  // On a match *upper still holds the parameter that matched, so *past is an index into it and the
  // caller can cut the option's value there.
  for (const std::string& parameter : parameters) {
    *upper = Upper(parameter);
    *past = FindOption(*upper, name);
    if (*past != std::string::npos) return true;
  }
  return false;
}

// The digits after a "/P=" or "/PORT=": none or no number gives 0, 256 and more give 255.
int OptionNumber(std::string_view text) {
  int value = 0;
  size_t i = 0;
  while (i < text.size() && IsDigit(text[i])) {
    // The cap inside the loop keeps a long run of digits from overflowing the int.
    value = std::min(value * 10 + (text[i] - '0'), 1000);
    ++i;
  }
  return std::min(value, 255);
}

// PRN and AUX are DOS's other names for LPT1 and COM1.
constexpr std::array<std::string_view, 11> kDeviceNames = {
    "CON", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "PRN", "AUX",
};
static_assert(kDeviceNames.size() == 11);

}  // namespace

size_t FindOption(std::string_view parameter, std::string_view name) {
  const std::string upper = Upper(parameter);
  const std::string wanted = "/" + Upper(name);
  // A match with the wrong ending doesn't stop the search. For "C" in "/CONFIRME/C", the hit at 0
  // fails because "O" follows, and the one at 9 succeeds.
  for (size_t at = upper.find(wanted); at != std::string::npos; at = upper.find(wanted, at + 1)) {
    const size_t past = at + wanted.size();
    // A name that itself ends with "=" takes what follows as its value.
    if (wanted.back() == '=' || past == upper.size() || upper[past] == ' ' || upper[past] == '/' ||
        IsDigit(upper[past])) {
      return past;
    }
  }
  return std::string::npos;
}

ReportOptions ParseReportOptions(const std::vector<std::string>& parameters) {
  ReportOptions options;
  std::string upper;
  size_t past = 0;
  options.usage = FindInParameters(parameters, "?", &upper, &past);
  options.confirm = FindInParameters(parameters, "CONFIRME", &upper, &past) ||
                    FindInParameters(parameters, "C", &upper, &past);
  options.mouseOff = FindInParameters(parameters, "SOURIS_OFF", &upper, &past) ||
                     FindInParameters(parameters, "S-", &upper, &past);
  options.listing = FindInParameters(parameters, "RAPPORT", &upper, &past) ||
                    FindInParameters(parameters, "R", &upper, &past);
  int port = 0;
  if (FindInParameters(parameters, "PORT=", &upper, &past)) {
    port = OptionNumber(std::string_view(upper).substr(past));
  }
  // Read after "/PORT=", so "/P=" wins wherever the two stand: "/P=3" with "/PORT=2" gives port 3,
  // index 2.
  if (FindInParameters(parameters, "P=", &upper, &past)) {
    port = OptionNumber(std::string_view(upper).substr(past));
  }
  // Ports are typed from 1 but stored from 0; 0, 4 or 255 all fall back to index 0.
  options.printerPort = (port >= 1 && port <= 3) ? port - 1 : 0;
  return options;
}

bool IsDeviceElement(std::string_view element) {
  const std::string cut = Upper(element.substr(0, 8));
  for (std::string_view device : kDeviceNames) {
    if (cut == device) return true;
  }
  return false;
}

bool HasDeviceElement(std::string_view name) {
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    // The loop runs one step past the end so that the last element is tested too.
    if (i == name.size() || name[i] == '.' || name[i] == '/' || name[i] == ':' || name[i] == '\\') {
      if (IsDeviceElement(name.substr(start, i - start))) return true;
      start = i + 1;
    }
  }
  return false;
}

LogName ParseLogName(const std::vector<std::string>& parameters) {
  LogName result;
  std::string name;
  if (!parameters.empty()) {
    name = Upper(std::string_view(parameters[0]).substr(0, 80));
    // The cut comes before the device test and the default, so "/C" leaves an empty name and
    // becomes VEVODEZA.
    const size_t cut = name.find_first_of("./");
    if (cut != std::string::npos) name.resize(cut);
    if (HasDeviceElement(name)) name.clear();
  }
  if (name.empty()) name = "VEVODEZA";
  for (char c : name) {
    if (!IsLetter(c) && !IsDigit(c) && c != ':' && c != '\\' && c != '*' && c != '?' && c != '_') {
      result.status = kStatusIllegalName;
    }
  }
  size_t element = name.size();
  // Walks back over the last element, whose length alone is limited to 8; a longer directory name
  // passes.
  while (element > 0) {
    const char c = name[element - 1];
    if (!IsLetter(c) && !IsDigit(c) && c != '*' && c != '?' && c != '_') break;
    --element;
  }
  if (name.size() - element > 8) result.status = kStatusIllegalName;
  const size_t colon = name.find(':');
  size_t directoryStart = 0;
  if (colon != std::string::npos) {
    if (colon > 0 && IsLetter(name[colon - 1])) result.drive = name[colon - 1];
    directoryStart = colon + 1;
  }
  const size_t lastBackslash = name.rfind('\\');
  // A backslash before the colon doesn't count. In "C:\LOGS\JUIN*" the directory starts at 2 and
  // the last backslash is at 7, giving the 6 characters "\LOGS\".
  if (lastBackslash != std::string::npos && lastBackslash >= directoryStart) {
    result.directory = name.substr(directoryStart, lastBackslash + 1 - directoryStart);
  }
  result.name = name;
  return result;
}

}  // namespace report
