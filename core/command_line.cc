#include "core/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace core {

namespace {

constexpr size_t kValueLength = 80;

// The pieces of every argument that follow a "/", upper-cased.
std::vector<std::string> Tokens(const std::vector<std::string>& arguments) {
  std::vector<std::string> tokens;
  for (const std::string& argument : arguments) {
    std::string upper = argument;
    for (char& ch : upper) {
      if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    }
    size_t slash = upper.find('/');
    while (slash != std::string::npos) {
      const size_t next = upper.find('/', slash + 1);
      tokens.push_back(
          upper.substr(slash + 1, next == std::string::npos ? next : next - slash - 1));
      slash = next;
    }
  }
  return tokens;
}

bool Has(const std::vector<std::string>& tokens, std::string_view name) {
  return std::find(tokens.begin(), tokens.end(), name) != tokens.end();
}

bool Either(const std::vector<std::string>& tokens, std::string_view longForm,
            std::string_view shortForm) {
  return Has(tokens, longForm) || Has(tokens, shortForm);
}

}  // namespace

std::vector<std::string> SplitCommandTail(const std::string& tail) {
  std::vector<std::string> arguments;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && uint8_t(tail[i]) <= ' ') ++i;
    const size_t start = i;
    while (i < tail.size() && uint8_t(tail[i]) > ' ') ++i;
    if (i > start) arguments.push_back(tail.substr(start, i - start));
  }
  return arguments;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  const std::vector<std::string> t = Tokens(arguments);
  CommandLine c;
  c.help = Either(t, "AIDE", "?");
  c.fromInstall = Has(t, "FROM_INSTALL");
  c.directCalls = Either(t, "COMM_DIRECTE", "CD");
  c.noConfiguration = Either(t, "CONFIG_BASE", "C-");
  c.lastConfiguration = Either(t, "DERNIERE_CONFIG", "DC");
  for (const std::string& token : t) {
    // The name of /C= and /CONFIG= ends at "="; the value runs to the next blank or "/". An
    // empty value names no file.
    for (std::string_view name : {"C=", "CONFIG="}) {
      if (token.size() > name.size() && token.compare(0, name.size(), name) == 0 &&
          c.configFile.empty()) {
        c.configFile = token.substr(name.size(), kValueLength);
      }
    }
    // Only the first /Gn on the command line counts.
    if (c.mousePort < 0 && token.size() == 2 && token[0] == 'G' && token[1] >= '1' &&
        token[1] <= '4') {
      c.mousePort = token[1] - '1';
    }
  }
  c.noFlowControl = Either(t, "RTSCTS_OFF", "R-");
  c.noMouse = Either(t, "SOURIS_OFF", "S-");
  c.leftHanded = Either(t, "SOURIS_GAUCHER", "SG");
  static constexpr std::array<std::pair<char, uint8_t>, 3> kSensitivities{
      {{'1', 50}, {'2', 25}, {'3', 5}}};
  for (auto [digit, ratio] : kSensitivities) {
    if (Either(t, std::string("SENSIBILITE=") + digit, std::string("S=") + digit)) {
      c.sensitivity = ratio;
      break;
    }
  }
  c.noBuzzer = Either(t, "BUZZER_OFF", "B-");
  c.explodingMenus = Either(t, "EXPLOSE_ON", "X+");
  c.noConnectionCheck = Either(t, "HORLOGE_OFF", "H-");
  c.leavePrintScreen = Either(t, "LAISSE_PRTSC", "P-");
  c.noLog = Either(t, "ESPION_OFF", "E-");
  c.mono = Either(t, "MONO", "M");
  c.colour = Either(t, "COUL", "C");
  c.columns40 = Has(t, "40");
  c.columns80 = Has(t, "80");
  return c;
}

}  // namespace core
