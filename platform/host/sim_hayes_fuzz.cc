// libFuzzer target: any command lines through sim:hayes's command parser, one profile kept across
// them as the modem keeps it (lines end at CR; the first input byte says whether a call is up).
// Every setting stays within the values its command takes, a line gives one of the modem's
// results, the texts it shows are printable, and a result code and a dial time stay within what
// the profile allows. A line is what the modem keeps after "AT".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/host/sim_hayes.h"

namespace {

using pc::host::HayesResult;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "sim:hayes: %s\n", what);
  std::abort();
}

bool Printable(std::string_view text) {
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

void CheckProfile(const pc::host::HayesProfile& p) {
  Require(p.bell <= 2 && p.volume <= 3 && p.speaker <= 3 && p.resultSet <= 4 && p.dtrMode <= 3 &&
              p.flowControl <= 6,
          "a setting outside the values its command takes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool connected = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  pc::host::HayesProfile profile;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\r', start);
    if (end == std::string_view::npos) end = text.size();
    // What the modem keeps of a line after "AT": seven bits, no control character.
    std::string line;
    for (char c : text.substr(start, end - start)) {
      if ((c & 0x7F) >= 0x20) line += char(c & 0x7F);
    }
    start = end + 1;

    const pc::host::HayesCommand cmd = pc::host::RunCommandLine(line, connected, &profile);
    CheckProfile(profile);
    for (const std::string& info : cmd.info) Require(Printable(info), "an unprintable text");
    const bool goesOn = cmd.dial || cmd.answer || cmd.online;
    Require(goesOn == (cmd.result == HayesResult::kNone), "a result for a line that goes on");
    Require(cmd.result == HayesResult::kNone || cmd.result == HayesResult::kOk ||
                cmd.result == HayesResult::kError,
            "a command line with a call's result");
    Require(!(connected && (cmd.dial || cmd.answer)), "a dial or an answer during a call");
    if (cmd.dial) {
      Require(cmd.dialString.find(' ') == std::string::npos, "a blank kept in a dial string");
      // At most the longest wait of each character of the dial string, after the dial tone.
      const pc::Nanos most = pc::Nanos(cmd.dialString.size() + 1) * 255 * pc::kNsPerSecond;
      const pc::Nanos dial = pc::host::DialDurationNs(cmd.dialString, profile);
      Require(dial >= 0 && dial <= most, "a dial time past its characters' waits");
    }
    for (HayesResult result :
         {HayesResult::kOk, HayesResult::kConnect, HayesResult::kRing, HayesResult::kNoCarrier,
          HayesResult::kError, HayesResult::kNoDialtone, HayesResult::kBusy,
          HayesResult::kNoAnswer}) {
      for (uint32_t rate : {1200u, 9600u, 38400u}) {
        const std::string shown = pc::host::FormatResult(result, rate, profile);
        if (profile.quiet) {
          Require(shown.empty(), "a result shown while quiet");
        } else if (profile.verbose) {
          Require(shown.size() >= 5 && Printable(shown.substr(2, shown.size() - 4)),
                  "a verbose result that is not one printable line");
        } else {
          Require(shown.size() >= 2 && shown.size() <= 3 &&
                      Printable(shown.substr(0, shown.size() - 1)),
                  "a numeric result that is not a code and its end");
        }
      }
    }
  }
  return 0;
}
