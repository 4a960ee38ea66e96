// A client that speaks telnet opens with option negotiation (IAC DO, WILL ...). The service
// wants none of it: every option offered or asked for is refused, subnegotiations are skipped,
// and what is left is the terminal's own bytes.
#pragma once

#include <cstdint>
#include <string>

namespace demo {

inline constexpr uint8_t kIac = 0xFF, kDont = 0xFE, kDo = 0xFD, kWont = 0xFC, kWill = 0xFB,
                         kSb = 0xFA, kSe = 0xF0;

class TelnetFilter {
 public:
  // One byte from the client: appends to *data what is the terminal's, to *reply what the
  // negotiation answers.
  void Feed(uint8_t byte, std::string* data, std::string* reply);

 private:
  enum class State : uint8_t { kData, kIac, kOption, kSub, kSubIac };
  State state_ = State::kData;
  uint8_t verb_ = 0;
};

}  // namespace demo
