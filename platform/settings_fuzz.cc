// libFuzzer target: any value of the host's settings (PC_MACHINE, PC_CLOCK_START, PC_COM1,
// PC_DIAL, PC_RING; the first input byte chooses which) through the program's own reading of its
// environment, and through the parser of that value. A value is taken with everything it gives
// inside its limits, or refused with a reason on one line that names the variable; a number
// PC_DIAL maps is found again in the plan it built.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/serial_far_end.h"
#include "platform/settings.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "settings: %s\n", what);
  std::abort();
}

void CheckRefusal(const std::string& error) {
  Require(!error.empty(), "a value refused without a reason");
}

bool OneLine(std::string_view text) {
  for (char c : text) {
    if (uint8_t(c) < 0x20) return false;
  }
  return true;
}

// The program's reading of its environment with the one variable set.
void CheckEnvironment(const char* name, const std::string& value) {
  setenv(name, value.c_str(), 1);
  std::string error;
  const std::optional<pc::Settings> settings = pc::Settings::FromEnvironment(&error);
  unsetenv(name);
  if (settings) return;
  Require(error.rfind(name, 0) == 0, "a refusal that does not name its variable");
  Require(OneLine(error), "a refusal on more than one line");
}

bool DialNumber(std::string_view number) {
  if (number.empty()) return false;
  for (char c : number) {
    if (!((c >= '0' && c <= '9') || c == '*' || c == '#')) return false;
  }
  return true;
}

void CheckRoute(const pc::host::DialRoute& route) {
  Require(DialNumber(route.number), "a dialled number with other than 0-9, * and #");
  if (route.demoService) return;
  // A WebSocket route holds its peer in its URL.
  const pc::host::TcpAddress& peer = route.webSocket ? route.url.address : route.address;
  Require(!peer.host.empty() && peer.port >= 1, "a TCP target without host");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  text.resize(std::min(text.find('\0'), text.size()));  // as an environment value ends
  static constexpr const char* kNames[] = {"PC_MACHINE", "PC_CLOCK_START", "PC_COM1", "PC_DIAL",
                                           "PC_RING"};
  CheckEnvironment(kNames[data[0] % 5], text);
  std::string error;
  switch (data[0] % 5) {
    case 0: {
      pc::MachineProfile profile;
      if (!pc::ParseMachineProfile(text, &profile, &error)) {
        Require(OneLine(error), "a refusal on more than one line");
        return CheckRefusal(error), 0;
      }
      Require(profile.memoryKb >= 64 && profile.memoryKb <= 640, "memory outside 64..640 KB");
      Require(profile.floppies <= 4 && profile.parallelPorts <= 3, "too many drives or ports");
      const bool at = profile.machineClass == pc::MachineClass::kAt ||
                      profile.machineClass == pc::MachineClass::kPs2;
      Require(at || profile.extendedKb == 0, "extended memory on a machine without it");
      break;
    }
    case 1: {
      std::tm t{};
      if (!pc::ParseClockStart(text, &t)) break;
      Require(t.tm_year >= 80 && t.tm_year <= 199 && t.tm_mon >= 0 && t.tm_mon <= 11 &&
                  t.tm_mday >= 1 && t.tm_mday <= 31 && t.tm_hour >= 0 && t.tm_hour <= 23 &&
                  t.tm_min >= 0 && t.tm_min <= 59 && t.tm_sec >= 0 && t.tm_sec <= 59,
              "a clock start outside the calendar");
      // The day exists: normalising the time keeps it.
      std::tm normal = t;
      normal.tm_isdst = 0;
      normal.tm_hour = 12;
      timegm(&normal);
      Require(normal.tm_mday == t.tm_mday && normal.tm_mon == t.tm_mon,
              "a day the month does not have");
      break;
    }
    case 2: {
      pc::host::FarEndSetting setting;
      if (!pc::host::ParseFarEnd(text, &setting, &error)) return CheckRefusal(error), 0;
      using Kind = pc::host::FarEndKind;
      if (setting.kind == Kind::kTcp || setting.kind == Kind::kSimMinitelTcp) {
        Require(!setting.address.host.empty() && setting.address.port >= 1,
                "a TCP far end without host or port");
      }
      if (setting.kind == Kind::kDevice || setting.kind == Kind::kFile) {
        Require(!setting.path.empty(), "a device or file without a path");
      }
      break;
    }
    case 3: {
      pc::host::DialPlan plan;
      if (!pc::host::ParseDialPlan(text, &plan, &error)) return CheckRefusal(error), 0;
      for (const pc::host::DialRoute& route : plan) {
        CheckRoute(route);
        const pc::host::DialRoute* found = pc::host::FindDialRoute(plan, route.number);
        Require(found != nullptr && found->number == route.number, "a mapped number not found");
      }
      break;
    }
    default: {
      pc::host::IncomingCall call;
      if (!pc::host::ParseIncomingCall(text, &call, &error)) return CheckRefusal(error), 0;
      Require(call.atNs >= 0, "a call before the clock starts");
      if (!call.route.demoService) {
        const pc::host::TcpAddress& peer =
            call.route.webSocket ? call.route.url.address : call.route.address;
        Require(!peer.host.empty() && peer.port >= 1, "a TCP target without host");
      }
      break;
    }
  }
  return 0;
}
