#include "platform/host/demo/telnet.h"

#include <gtest/gtest.h>

#include <string>

namespace demo {
namespace {

TEST(TelnetFilter, RefusesEveryOptionAndKeepsTheTerminalsBytes) {
  struct Case {
    std::string in;
    std::string data;
    std::string reply;
  };
  const std::string iac(1, char(kIac));
  const Case kCases[] = {
      {"\x13\x48", "\x13\x48", ""},                                       // plain Videotex keys
      {iac + char(kDo) + "\x01", "", iac + char(kWont) + "\x01"},         // DO ECHO: WONT
      {iac + char(kWill) + "\x18", "", iac + char(kDont) + "\x18"},       // WILL TTYPE: DONT
      {iac + char(kWont) + "\x22" + iac + char(kDont) + "\x03", "", ""},  // already off
      {"A" + iac + char(kSb) + "\x18\x00VT100" + iac + char(kSe) + "B", "AB", ""},
      {iac + char(kSb) + "\x1F" + iac + iac + "x" + iac + char(kSe) + "C", "C", ""},
      {iac + iac, std::string(1, char(kIac)), ""},  // an escaped FFh
      {iac + "\xF1"
             "D",
       "D", ""},  // NOP
  };
  for (const Case& c : kCases) {
    // Byte by byte, as reads may cut a negotiation anywhere.
    TelnetFilter f;
    std::string data, reply;
    for (char b : c.in) f.Feed(uint8_t(b), &data, &reply);
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(reply, c.reply);
  }
}

}  // namespace
}  // namespace demo
