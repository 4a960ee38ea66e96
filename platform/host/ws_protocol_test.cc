#include "platform/host/ws_protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace pc::host {
namespace {

// The key and answer of the protocol's own worked example.
constexpr const char* kKey = "dGhlIHNhbXBsZSBub25jZQ==";
constexpr const char* kAccept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";

TEST(WsUpgrade, TheAcceptKeyIsTheDigestOfTheKey) {
  EXPECT_EQ(ExpectedAccept(kKey), kAccept);
  EXPECT_NE(ExpectedAccept("AAAAAAAAAAAAAAAAAAAAAA=="), kAccept);
}

TEST(WsUpgrade, TheRequestNamesTheHostAsTheServerExpectsIt) {
  struct Case {
    const char* url;
    const char* firstLines;
  };
  const Case cases[] = {
      {"ws://h.example/a?b", "GET /a?b HTTP/1.1\r\nHost: h.example\r\n"},
      {"wss://h.example:443", "GET / HTTP/1.1\r\nHost: h.example\r\n"},
      {"wss://h.example:80/x", "GET /x HTTP/1.1\r\nHost: h.example:80\r\n"},
      {"ws://[::1]:8080/", "GET / HTTP/1.1\r\nHost: [::1]:8080\r\n"},
  };
  for (const Case& c : cases) {
    WsUrl url;
    std::string error;
    ASSERT_TRUE(ParseWsUrl(c.url, &url, &error)) << c.url;
    const std::string request = UpgradeRequest(url, kKey);
    EXPECT_EQ(request.rfind(c.firstLines, 0), 0u) << request;
    for (const char* header : {"\r\nUpgrade: websocket\r\n", "\r\nConnection: Upgrade\r\n",
                               "\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n",
                               "\r\nSec-WebSocket-Version: 13\r\n\r\n"}) {
      EXPECT_NE(request.find(header), std::string::npos) << c.url << ": " << header;
    }
  }
}

TEST(WsUpgrade, AnswersAreAcceptedOnlyWhenWholeAndRight) {
  using Kind = UpgradeVerdict::Kind;
  const std::string good =
      std::string("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n") +
      "Connection: Upgrade\r\nSec-WebSocket-Accept: " + kAccept + "\r\n\r\n";
  struct Case {
    const char* name;
    std::string answer;
    Kind kind;
    const char* reason;  // part of it
  };
  const Case cases[] = {
      {"whole", good, Kind::kAccepted, ""},
      {"frames follow", good + "\x81\x02hi", Kind::kAccepted, ""},
      {"headers in any case, tokens in lists",
       std::string("HTTP/1.1 101 OK\r\nupgrade: WebSocket\r\nCONNECTION: keep-alive, upgrade\r\n") +
           "sec-websocket-accept:   " + kAccept + "  \r\n\r\n",
       Kind::kAccepted, ""},
      {"cut before the blank line", good.substr(0, good.size() - 2), Kind::kIncomplete, ""},
      {"nothing yet", "", Kind::kIncomplete, ""},
      {"redirect", "HTTP/1.1 302 Found\r\nLocation: https://ailleurs.example/\r\n\r\n",
       Kind::kRefused, "HTTP 302), redirection vers https://ailleurs.example/ non suivie"},
      {"not found", "HTTP/1.1 404 Not Found\r\n\r\n", Kind::kRefused, "(HTTP 404)"},
      {"wrong key",
       "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
       "Sec-WebSocket-Accept: AAAA\r\n\r\n",
       Kind::kRefused, "Sec-WebSocket-Accept fausse (\"AAAA\")"},
      {"no key", "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
       Kind::kRefused, "Sec-WebSocket-Accept fausse"},
      {"no upgrade header",
       std::string("HTTP/1.1 101 OK\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ") + kAccept +
           "\r\n\r\n",
       Kind::kRefused, "Upgrade: websocket"},
      {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", Kind::kRefused, "illisible"},
      {"control bytes shown as ?", "\x1b[2J\x07 nonsense\r\n\r\n", Kind::kRefused,
       "\"?[2J? nonsense\""},
      {"headers without end", std::string(kMaxUpgradeAnswerBytes, 'x'), Kind::kRefused,
       "trop longue"},
      {"headers past the bound",
       "HTTP/1.1 101 OK\r\nX: " + std::string(kMaxUpgradeAnswerBytes, 'x') + "\r\n\r\n",
       Kind::kRefused, "trop longue"},
  };
  for (const Case& c : cases) {
    const UpgradeVerdict verdict = CheckUpgradeAnswer(c.answer, kAccept);
    EXPECT_EQ(verdict.kind, c.kind) << c.name << ": " << verdict.reason;
    EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << c.name << ": " << verdict.reason;
    if (c.kind == Kind::kAccepted) {
      EXPECT_EQ(verdict.headerBytes, c.answer.find("\r\n\r\n") + 4) << c.name;
    }
  }
}

TEST(WsText, CodePointsBelow100hAreBytesOthersNothingBrokenBytesThemselves) {
  struct Case {
    const char* name;
    std::string payload;
    std::string bytes;
  };
  const Case cases[] = {
      {"ASCII and controls", "\x0c\x1b[A\x13\x53", "\x0c\x1b[A\x13\x53"},
      {"U+0080..U+00FF", "\xc2\x80\xc3\xa9\xc3\xbf", "\x80\xe9\xff"},
      {"above FFh dropped",
       "a\xe2\x82\xac"
       "b\xf0\x9f\x98\x80"
       "c\xc4\x80",
       "abc"},
      {"a lone continuation byte", "a\x80z", "a\x80z"},
      {"a lead cut by the end", "a\xc3", "a\xc3"},
      {"a lead before ASCII", "\xc3Z", "\xc3Z"},
      {"overlong slash", "\xc0\xaf", "\xc0\xaf"},
      {"overlong three bytes", "\xe0\x80\xaf", "\xe0\x80\xaf"},
      {"surrogate", "\xed\xa0\x80", "\xed\xa0\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},
      {"raw Latin-1 then UTF-8", "\xe9t\xc3\xa9", "\xe9t\xe9"},
  };
  for (const Case& c : cases) {
    std::string got = "<";
    DecodeTextPayload(c.payload, &got);
    EXPECT_EQ(got, "<" + c.bytes) << c.name;
  }
}

TEST(WsText, EveryLineByteGoesAsTextAndComesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  const std::string text = EncodeTextPayload(all);
  EXPECT_EQ(text.substr(0, 128), all.substr(0, 128)) << "ASCII is sent as it is";
  std::string back;
  DecodeTextPayload(text, &back);
  EXPECT_EQ(back, all);
}

}  // namespace
}  // namespace pc::host
