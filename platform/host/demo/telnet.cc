#include "platform/host/demo/telnet.h"

namespace demo {

void TelnetFilter::Feed(uint8_t byte, std::string* data, std::string* reply) {
  switch (state_) {
    case State::kData:
      if (byte == kIac) {
        state_ = State::kIac;
      } else {
        *data += char(byte);
      }
      return;
    case State::kIac:
      if (byte == kIac) {  // an escaped FFh: data
        *data += char(byte);
        state_ = State::kData;
      } else if (byte >= kWill && byte <= kDont) {
        verb_ = byte;
        state_ = State::kOption;
      } else if (byte == kSb) {
        state_ = State::kSub;
      } else {
        state_ = State::kData;  // a command of its own (NOP, AYT...): nothing to answer
      }
      return;
    case State::kOption:
      // WILL is answered DONT and DO is answered WONT; a WONT or DONT needs no answer, as the
      // option is already off.
      if (verb_ == kWill) *reply += {char(kIac), char(kDont), char(byte)};
      if (verb_ == kDo) *reply += {char(kIac), char(kWont), char(byte)};
      state_ = State::kData;
      return;
    case State::kSub:
      if (byte == kIac) state_ = State::kSubIac;
      return;
    case State::kSubIac:
      state_ = byte == kSe ? State::kData : State::kSub;
      return;
  }
}

}  // namespace demo
