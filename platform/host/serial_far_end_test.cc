#include "platform/host/serial_far_end.h"

#include <gtest/gtest.h>

namespace pc::host {
namespace {

TEST(FarEndGrammar, AcceptedValues) {
  struct Case {
    const char* text;
    FarEndKind kind;
    const char* path;
    bool noCts;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"none", FarEndKind::kNone, "", false, "", 0},
      {"pty", FarEndKind::kPty, "", false, "", 0},
      {"device:/dev/ttyUSB0", FarEndKind::kDevice, "/dev/ttyUSB0", false, "", 0},
      {"device:/dev/ttyS1,nocts", FarEndKind::kDevice, "/dev/ttyS1", true, "", 0},
      {"file:/dev/null", FarEndKind::kFile, "/dev/null", false, "", 0},
      {"file:a:b", FarEndKind::kFile, "a:b", false, "", 0},
      {"tcp:localhost:3615", FarEndKind::kTcp, "", false, "localhost", 3615},
      {"tcp:[::1]:23", FarEndKind::kTcp, "", false, "::1", 23},
      {"sim:minitel", FarEndKind::kSimMinitel, "", false, "", 0},
      {"sim:minitel:tcp:10.0.0.1:65535", FarEndKind::kSimMinitelTcp, "", false, "10.0.0.1", 65535},
      {"sim:hayes", FarEndKind::kSimHayes, "", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FarEndSetting setting;
    std::string error;
    ASSERT_TRUE(ParseFarEnd(c.text, &setting, &error)) << error;
    EXPECT_EQ(setting.kind, c.kind);
    EXPECT_EQ(setting.path, c.path);
    EXPECT_EQ(setting.noCts, c.noCts);
    EXPECT_EQ(setting.address.host, c.host);
    EXPECT_EQ(setting.address.port, c.port);
  }
}

TEST(FarEndGrammar, RefusedValues) {
  for (const char* text :
       {"", "NONE", "tty", "device:", "device:,nocts", "file:", "tcp:", "tcp:host", "tcp::80",
        "tcp:host:0", "tcp:host:65536", "tcp:host:8x", "tcp:[::1:80",
        "sim:", "sim:minitel:", "sim:minitel:tcp:host", "sim:hayes:x"}) {
    FarEndSetting setting;
    std::string error;
    EXPECT_FALSE(ParseFarEnd(text, &setting, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(DialPlan, ParsesRoutes) {
  DialPlan plan;
  std::string error;
  ASSERT_TRUE(ParseDialPlan("3615=tcp:localhost:3615,3614=sim,*12#=tcp:[::1]:9", &plan, &error))
      << error;
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[0].number, "3615");
  EXPECT_FALSE(plan[0].demoService);
  EXPECT_EQ(plan[0].address.host, "localhost");
  EXPECT_EQ(plan[0].address.port, 3615);
  EXPECT_TRUE(plan[1].demoService);
  EXPECT_EQ(plan[2].number, "*12#");
  EXPECT_EQ(plan[2].address.host, "::1");

  ASSERT_TRUE(ParseDialPlan("", &plan, &error));
  EXPECT_TRUE(plan.empty());
  for (const char* bad : {"3615", "=sim", "3615=", "3615=modem", "36x5=sim", "3615=tcp:h",
                          "3615=sim,", "3615=sim,,3614=sim"}) {
    EXPECT_FALSE(ParseDialPlan(bad, &plan, &error)) << bad;
  }
}

TEST(DialPlan, FindsTheNumberAfterAnOutsideLinePrefix) {
  DialPlan plan;
  std::string error;
  ASSERT_TRUE(ParseDialPlan("3615=sim,0800=tcp:h:1", &plan, &error));
  struct Case {
    const char* dialled;
    const char* number;  // null: not mapped
  };
  const Case cases[] = {
      {"3615", "3615"},  {"T3615", "3615"},  {"M0W3615", "3615"}, {"P0,3615", "3615"},
      {"36-15", "3615"}, {"0800", "0800"},   {"03615", nullptr},  {"W", nullptr},
      {"3615W", "3615"}, {"36150", nullptr}, {"", nullptr},
  };
  for (const Case& c : cases) {
    const DialRoute* route = FindDialRoute(plan, c.dialled);
    if (c.number) {
      ASSERT_NE(route, nullptr) << c.dialled;
      EXPECT_EQ(route->number, c.number) << c.dialled;
    } else {
      EXPECT_EQ(route, nullptr) << c.dialled;
    }
  }
}

}  // namespace
}  // namespace pc::host
