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
      {"sim:echo", FarEndKind::kSimEcho, "", false, "", 0},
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
        "tcp:host:0", "tcp:host:65536", "tcp:host:8x", "tcp:[::1:80", "sim:", "sim:minitel:",
        "sim:minitel:tcp:host", "sim:hayes:x", "sim:echo:x", "sim:echoes"}) {
    FarEndSetting setting;
    std::string error;
    EXPECT_FALSE(ParseFarEnd(text, &setting, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// Each URL, as a PC_COMn value, reaches a WebSocket far end with these parts, or is refused with
// a reason that names what is wrong.
TEST(FarEndGrammar, WebSocketUrls) {
  struct Case {
    const char* text;
    FarEndKind kind;  // kNone: refused
    bool secure;
    const char* host;
    uint16_t port;
    const char* path;  // or the reason's key words when refused
  };
  const Case cases[] = {
      {"ws://example.org", FarEndKind::kWebSocket, false, "example.org", 80, "/"},
      {"wss://example.org", FarEndKind::kWebSocket, true, "example.org", 443, "/"},
      {"ws://example.org:8080/ws", FarEndKind::kWebSocket, false, "example.org", 8080, "/ws"},
      {"wss://a.b:1/x/y?z=1&t=%2C", FarEndKind::kWebSocket, true, "a.b", 1, "/x/y?z=1&t=%2C"},
      {"ws://h?q", FarEndKind::kWebSocket, false, "h", 80, "/?q"},
      {"ws://10.0.0.1:65535/", FarEndKind::kWebSocket, false, "10.0.0.1", 65535, "/"},
      {"ws://[::1]/p", FarEndKind::kWebSocket, false, "::1", 80, "/p"},
      {"wss://[2001:db8::2]:9443", FarEndKind::kWebSocket, true, "2001:db8::2", 9443, "/"},
      {"sim:minitel:ws://h/p", FarEndKind::kSimMinitelWebSocket, false, "h", 80, "/p"},
      {"sim:minitel:wss://[::1]:4/", FarEndKind::kSimMinitelWebSocket, true, "::1", 4, "/"},
      {"ws://", FarEndKind::kNone, false, "", 0, "hôte vide"},
      {"ws:///path", FarEndKind::kNone, false, "", 0, "hôte vide"},
      {"wss://:443/", FarEndKind::kNone, false, "", 0, "hôte vide"},
      {"ws://h:0/", FarEndKind::kNone, false, "", 0, "port invalide"},
      {"ws://h:65536", FarEndKind::kNone, false, "", 0, "port invalide"},
      {"ws://h:/", FarEndKind::kNone, false, "", 0, "port invalide"},
      {"ws://h:8o/", FarEndKind::kNone, false, "", 0, "port invalide"},
      {"ws://h,x/", FarEndKind::kNone, false, "", 0, "virgule"},
      {"ws://h/a,b", FarEndKind::kNone, false, "", 0, "virgule"},
      {"ws://h/a b", FarEndKind::kNone, false, "", 0, "caractère interdit"},
      {"ws://h/a#b", FarEndKind::kNone, false, "", 0, "fragment"},
      {"ws://[::1/", FarEndKind::kNone, false, "", 0, "IPv6"},
      {"ws://[::1]x/", FarEndKind::kNone, false, "", 0, ":PORT"},
      {"ws://[zz]/", FarEndKind::kNone, false, "", 0, "IPv6 invalide"},
      {"ws://user@h/", FarEndKind::kNone, false, "", 0, "nom d'hôte invalide"},
      {"ws://h:1:2/", FarEndKind::kNone, false, "", 0, "port invalide"},
      {"http://h/", FarEndKind::kNone, false, "", 0, "extrémité inconnue"},
      {"sim:minitel:wsx://h/", FarEndKind::kNone, false, "", 0, "ws://"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FarEndSetting setting;
    std::string error;
    const bool parsed = ParseFarEnd(c.text, &setting, &error);
    if (c.kind == FarEndKind::kNone) {
      EXPECT_FALSE(parsed);
      EXPECT_NE(error.find(c.path), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(setting.kind, c.kind);
    EXPECT_EQ(setting.url.secure, c.secure);
    EXPECT_EQ(setting.url.address.host, c.host);
    EXPECT_EQ(setting.url.address.port, c.port);
    EXPECT_EQ(setting.url.path, c.path);
    // What the notices name reads back as the same URL.
    WsUrl again;
    ASSERT_TRUE(ParseWsUrl(setting.url.Text(), &again, &error)) << setting.url.Text();
    EXPECT_EQ(again, setting.url);
  }
}

TEST(DialPlan, TakesWebSocketUrls) {
  DialPlan plan;
  std::string error;
  ASSERT_TRUE(
      ParseDialPlan("3615=wss://h.example/a?b=%2C,3614=sim,3617=ws://[::1]:8/", &plan, &error))
      << error;
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_TRUE(plan[0].webSocket);
  EXPECT_EQ(plan[0].url.Text(), "wss://h.example/a?b=%2C");
  EXPECT_FALSE(plan[1].webSocket);
  EXPECT_TRUE(plan[1].demoService);
  EXPECT_TRUE(plan[2].webSocket);
  EXPECT_EQ(plan[2].url.address.port, 8);
  // A comma ends the URL: what follows is read as the next route, which is not one.
  EXPECT_FALSE(ParseDialPlan("3615=ws://h/a,b", &plan, &error));
  EXPECT_FALSE(ParseDialPlan("3615=ws://:80/", &plan, &error));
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
