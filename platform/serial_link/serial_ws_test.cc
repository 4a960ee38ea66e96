// ws:// and wss:// far ends against a real WebSocket server on the loopback, and against a bare
// socket for the answers a real server never gives.
#include "platform/host/serial_ws.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/host/notice.h"
#include "platform/serial_link/ws_test_support.h"
#include "tests/support/files.h"

namespace pc::host {
namespace {

using testing::PortProbe;
using testing::WsServer;

// Has to stand in the TEST body itself: GTEST_SKIP returns from the function it is expanded in, so
// inside a helper it would leave the test running. The do/while makes it a single statement and
// keeps `missing` out of the test's scope.
#define SKIP_WITHOUT_SERVER()                                               \
  do {                                                                      \
    std::string missing;                                                    \
    if (testing::WebSocketServerMissing(&missing)) GTEST_SKIP() << missing; \
  } while (false)

// A bare URL opened as a driver opens a line: 9600 bd 8N1, DTR, RTS and OUT2.
struct Call {
  // The settings are completed in a lambda because the machine needs them when it is constructed.
  // Raising DTR here starts the call, so whatever the connection depends on must be in place
  // before a Call is made.
  explicit Call(const std::string& url, const std::string& trace = "")
      : m([&] {
          Settings s = testing::PortSettings(url);
          s.com[0].tracePath = trace;
          return s;
        }()),
        port(m) {
    port.Program(12, 0x03);
    port.SetMcr(0x0B);
  }
  const WsLine& line() { return *dynamic_cast<const WsLine*>(m.serialPorts().farEnd(0)); }
  // RunUntil reads DCD between idles of at most 10 ms; false means that ten seconds of machine
  // time went by without a carrier.
  bool Connected() {
    return port.RunUntil([&] { return port.Dcd(); }, 10 * kNsPerSecond);
  }

  // Declared before port, which keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  Machine m;
  PortProbe port;
};

TEST(WsLine, PagesInEveryFramingReachTheLine) {
  SKIP_WITHOUT_SERVER();
  WsServer server;
  ASSERT_NE(server.port(), 0);
  struct Case {
    const char* path;
    std::string bytes;
  };
  const Case cases[] = {
      // U+00E9 is the byte E9h; the euro sign, above FFh, gives nothing.
      {"/text", "Page texte \xe9t\xe9 !"},
      {"/binary",
       "Page\x80"
       "binaire\x13S"},
      {"/split",
       "Page coup\xe9"
       "e"},                   // one text message in three frames
      {"/bytes", "un octet"},  // a message per byte
  };
  for (const Case& c : cases) {
    Call call(server.Url(c.path));
    ASSERT_TRUE(call.Connected()) << c.path << ": " << CurrentNotice();
    // Waits for the last two bytes, such as 13h and S for /binary, then compares the whole text.
    // In a new case that pair must not occur earlier in the page, or the read would stop there.
    EXPECT_EQ(call.port.ReadUntil(c.bytes.substr(c.bytes.size() - 2), 5 * kNsPerSecond), c.bytes)
        << c.path;
    EXPECT_EQ(call.port.ReadFor(200 * kNsPerMs), "") << c.path << ": nothing more";
    EXPECT_TRUE(call.port.Dcd()) << c.path << ": the server keeps the call";
  }
}

TEST(WsLine, KeysLeaveAsOneTextMessagePerBurst) {
  SKIP_WITHOUT_SERVER();
  WsServer server;
  Call call(server.Url("/echo"));
  ASSERT_TRUE(call.Connected()) << CurrentNotice();
  call.port.Write("3615 ULLA\r");
  // The reply puts brackets around each message, so they show where messages begin and end: one
  // pair around ten keys means that they travelled together.
  EXPECT_EQ(call.port.ReadUntil("]", 5 * kNsPerSecond), "texte[3615 ULLA\r]");
  // A Minitel function key (SEP, Envoi) and an 8-bit byte, sent as its UTF-8.
  call.port.Write("\x13\x41\xe9");
  // E9h is one byte on the serial line but C3h A9h in UTF-8. Getting the single byte back
  // exercises the conversion in both directions.
  EXPECT_EQ(call.port.ReadUntil("]", 5 * kNsPerSecond), "texte[\x13\x41\xe9]");
  // Two keys a moment apart are two bursts.
  call.port.Write("A");
  // About 96 character times at 9600 bd, enough for A to leave alone. Without the pause the two
  // keys could share a message, as the ten above do.
  call.port.Advance(100 * kNsPerMs);
  call.port.Write("B");
  EXPECT_EQ(call.port.ReadUntil("B]", 5 * kNsPerSecond), "texte[A]texte[B]");
}

TEST(WsLine, AServerPingIsAnswered) {
  SKIP_WITHOUT_SERVER();
  WsServer server;
  Call call(server.Url("/ping"));
  ASSERT_TRUE(call.Connected()) << CurrentNotice();
  // Ping and pong are control frames and put no text on the line, so the test waits for a message
  // from the server instead.
  EXPECT_EQ(call.port.ReadUntil("recu", 10 * kNsPerSecond), "pong recu");
}

TEST(WsLine, TheServerClosingDropsTheCarrierAfterItsLastBytes) {
  SKIP_WITHOUT_SERVER();
  WsServer server;
  suite_test::TempDir dir;
  {
    // The inner scope destroys the machine before the trace is read below.
    Call call(server.Url("/close"), dir / "trace");
    ASSERT_TRUE(call.Connected()) << CurrentNotice();
    EXPECT_EQ(call.port.ReadUntil("revoir", 5 * kNsPerSecond), "au revoir");
    ASSERT_TRUE(call.port.RunUntil([&] { return !call.port.Dcd(); }, 5 * kNsPerSecond));
    EXPECT_EQ(CurrentNotice(),
              "COM1: " + server.Url("/close") + ": le serveur a mis fin à l'appel (code 4001)");
    EXPECT_EQ(call.line().stream().state(), WsStream::State::kEnded);
  }
  const std::string trace = suite_test::ReadFile(dir / "trace");
  const size_t up = trace.find(" DCD 1\n");
  const size_t down = trace.find(" DCD 0\n");
  ASSERT_NE(up, std::string::npos) << trace;
  ASSERT_NE(down, std::string::npos) << trace;
  EXPECT_LT(trace.find(" < 72\n"), down) << "the last byte, r, before the carrier goes";
}

// A server on a bare socket: it reads the upgrade request and answers by hand.
TEST(WsLine, DtrDroppedClosesWithACloseFrame) {
  testing::BareServer server;
  Call call("ws://" + server.Address() + "/");
  ASSERT_TRUE(call.port.RunUntil([&] { return server.Take("\r\n\r\n"); }, 5 * kNsPerSecond));
  // The accept value is computed from the key in this very request, which is why the request must
  // have been taken first. After the headers, 82h 03h starts an unmasked final binary frame of
  // three bytes. It goes out in the same send, so data that arrives along with the handshake is
  // covered too.
  server.Send(
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Accept: " +
      ExpectedAccept(testing::RequestKey(server.taken())) +
      "\r\n\r\n\x82\x03"
      "abc");
  ASSERT_TRUE(call.Connected()) << CurrentNotice();
  EXPECT_EQ(call.port.ReadUntil("abc", 5 * kNsPerSecond), "abc");
  // taken() still holds the upgrade request, so its present size marks where the close frame will
  // begin.
  const size_t requestBytes = server.taken().size();
  call.port.SetMcr(0x00);
  ASSERT_TRUE(call.port.RunUntil([&] { return !call.port.Dcd(); }, 5 * kNsPerSecond));
  ASSERT_TRUE(call.port.RunUntil([&] { return server.Take("<EOF>"); }, 5 * kNsPerSecond));
  // FIN and close, masked, two bytes of payload: the code 1000; then the end of the stream.
  const std::string close = server.taken().substr(requestBytes);
  // Two header bytes, four of mask and two of payload make eight; the other five are the "<EOF>"
  // marker.
  ASSERT_EQ(close.size(), 8u + 5u) << close;
  EXPECT_EQ(uint8_t(close[0]), 0x88);
  EXPECT_EQ(uint8_t(close[1]), 0x82);
  // The mask is in bytes 2 to 5 and the payload in 6 and 7, so byte 6 pairs with 2 and byte 7 with
  // 3. Unmasked, 03h E8h is 3 * 256 + 232 = 1000.
  EXPECT_EQ(uint8_t(close[6] ^ close[2]), 0x03);
  EXPECT_EQ(uint8_t(close[7] ^ close[3]), 0xE8);
}

// Each case brings the stream to kEnded in a different way. The reason must then read the same in
// two places: bare in the stream's failure(), and after the port and URL in the notice.
TEST(WsLine, AFailedCallDropsTheLineAndSaysWhy) {
  SKIP_WITHOUT_SERVER();
  WsServer real;
  enum class Then { kClose, kReset, kNothing };
  // A bare server's answer that accepts the upgrade, with the key the request asked for.
  const std::string kAccepted = "(101)";
  struct Case {
    const char* name;
    std::string answer;  // from a bare server after the request
    std::string path;    // not "/": the real server's, and no bare server
    Then then;           // what the bare server does after its answer
    std::string reason;
  };
  const Case cases[] = {
      {"redirect", "HTTP/1.1 302 Found\r\nLocation: wss://ailleurs.example/\r\n\r\n", "/",
       Then::kClose,
       "le serveur refuse la WebSocket (HTTP 302), redirection vers wss://ailleurs.example/ non "
       "suivie"},
      {"wrong key",
       "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
       "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n",
       "/", Then::kClose, "clé Sec-WebSocket-Accept fausse (\"s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\")"},
      {"closed before answering", "", "/", Then::kClose,
       "connexion fermée par le serveur avant la WebSocket"},
      {"silent", "", "/", Then::kNothing, "pas de réponse du serveur en 15 s"},
      {"closed without a close frame", kAccepted, "/", Then::kClose,
       "connexion fermée par le serveur sans trame de fermeture"},
      {"reset", kAccepted, "/", Then::kReset, "connexion coupée par le correspondant"},
      {"oversized message", "", "/big", Then::kClose,
       "message du serveur trop long (plus de 1 Mio), appel fermé (code 1009)"},
  };
  for (const Case& c : cases) {
    testing::BareServer bare;
    // With /big the bare server is never contacted, so that row's `then` has no effect.
    const bool useReal = c.path != "/";
    const std::string url = useReal ? real.Url(c.path) : "ws://" + bare.Address() + c.path;
    Call call(url);
    if (!useReal) {
      ASSERT_TRUE(call.port.RunUntil([&] { return bare.Take("\r\n\r\n"); }, 5 * kNsPerSecond))
          << c.name;
      EXPECT_EQ(bare.taken().rfind("GET / HTTP/1.1\r\n", 0), 0u) << c.name;
      if (c.answer == kAccepted) {
        bare.Send(
            "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: " +
            ExpectedAccept(testing::RequestKey(bare.taken())) + "\r\n\r\n");
        // The carrier must be up before the server closes or resets, so that the loss is that of
        // an open call. A close before the upgrade gives another reason, as in the "closed before
        // answering" row.
        ASSERT_TRUE(call.Connected()) << c.name << ": " << CurrentNotice();
      } else if (!c.answer.empty()) {
        bare.Send(c.answer);
      }
      if (c.then == Then::kReset) bare.ResetPeer();
      if (c.then == Then::kClose) bare.ClosePeer();
    }
    // Taken once the request has been received, when part of the opening timeout may already have
    // run. The lower bound below therefore allows a second less: for the 15 s named in the reason,
    // the silent case must end between 14 s and 20 s from here.
    const Nanos start = call.m.Now();
    ASSERT_TRUE(
        call.port.RunUntil([&] { return call.line().stream().state() == WsStream::State::kEnded; },
                           WsStream::kOpenTimeoutNs + 5 * kNsPerSecond))
        << c.name;
    if (c.then == Then::kNothing) {
      EXPECT_GE(call.m.Now() - start, WsStream::kOpenTimeoutNs - kNsPerSecond);
    }
    // The loop above watches the stream itself; this gives the port a little machine time before
    // its DCD is read.
    call.port.Advance(10 * kNsPerMs);
    EXPECT_FALSE(call.port.Dcd()) << c.name;
    EXPECT_EQ(CurrentNotice(), "COM1: " + url + ": " + c.reason) << c.name;
    EXPECT_EQ(call.line().stream().failure(), c.reason) << c.name;
  }
}

TEST(WsLine, AServerThatCannotBeReachedIsALostCarrier) {
  uint16_t port = 0;
  const int fd = suite_test::BindLoopback(&port);  // bound, never listening: refused
  struct Case {
    std::string url;
    std::vector<std::string> reasons;  // one of them
  };
  const Case cases[] = {
      {"ws://127.0.0.1:" + std::to_string(port) + "/x", {"connexion refusée"}},
      // Without a name server the answer is that it cannot be asked, which is a reason too.
      {"wss://nulle-part.invalid/x",
       {"hôte inconnu \"nulle-part.invalid\"",
        "serveur de noms injoignable pour \"nulle-part.invalid\""}},
  };
  for (const Case& c : cases) {
    Call call(c.url);
    ASSERT_TRUE(call.port.RunUntil(
        [&] { return call.line().stream().state() == WsStream::State::kEnded; }, 10 * kNsPerSecond))
        << c.url;
    EXPECT_FALSE(call.port.Dcd()) << c.url;
    bool known = false;
    for (const std::string& reason : c.reasons) {
      known = known || CurrentNotice() == "COM1: " + c.url + ": " + reason;
    }
    EXPECT_TRUE(known) << c.url << ": " << CurrentNotice();
  }
  // Kept open through all the cases, so that no other process could take the port and start
  // listening on it.
  close(fd);
}

// wss with certificates made for the test, trusted through SSL_CERT_FILE.
TEST(WssLine, CertificatesAreVerified) {
  SKIP_WITHOUT_SERVER();
  testing::TestCertificates certificates;
  ASSERT_TRUE(certificates.ok()) << "openssl req";
  struct Case {
    const char* name;
    const char* certificate;
    const char* trusted;
    std::string reason;  // empty: connects
  };
  // Compared with the first row, the second changes only the trusted authority and the third only
  // the certificate, so each failure has a single cause. The words in parentheses are OpenSSL's
  // own text for the verification error.
  const Case cases[] = {
      {"trusted", "here", "ca.pem", ""},
      {"unknown authority", "here", "other-ca.pem",
       "certificat du serveur refusé (unable to get local issuer certificate)"},
      {"another name", "elsewhere", "ca.pem", "certificat du serveur refusé (IP address mismatch)"},
  };
  for (const Case& c : cases) {
    WsServer server(certificates.Path(std::string(c.certificate) + ".pem"),
                    certificates.Path(std::string(c.certificate) + ".key"));
    ASSERT_NE(server.port(), 0) << c.name;
    // Set before the Call, whose constructor raises DTR and so starts the connection. The variable
    // belongs to the whole process, hence the unsetenv at the end of each case.
    setenv("SSL_CERT_FILE", certificates.Path(c.trusted).c_str(), 1);
    Call call(server.Url("/text", true));
    if (c.reason.empty()) {
      ASSERT_TRUE(call.Connected()) << c.name << ": " << CurrentNotice();
      EXPECT_EQ(call.port.ReadUntil("!", 5 * kNsPerSecond), "Page texte \xe9t\xe9 !") << c.name;
    } else {
      ASSERT_TRUE(call.port.RunUntil(
          [&] { return call.line().stream().state() == WsStream::State::kEnded; },
          10 * kNsPerSecond))
          << c.name;
      EXPECT_FALSE(call.port.Dcd()) << c.name;
      EXPECT_EQ(CurrentNotice(), "COM1: " + server.Url("/text", true) + ": " + c.reason) << c.name;
    }
    unsetenv("SSL_CERT_FILE");
  }
}

// The Minitel and the Hayes modem reaching the server.
const std::string kConnect = "\x1B\x39\x68";
// Expected both when the call comes up and when it ends. kRefused differs from it only in the last
// byte, 59h instead of 53h.
const std::string kConnectionChange = "\x13\x59\x13\x53";
const std::string kRefused = "\x13\x59\x13\x59";

TEST(WsRemote, TheMinitelReportsTheCallAndItsEnd) {
  SKIP_WITHOUT_SERVER();
  WsServer server;
  Machine m(testing::PortSettings("sim:minitel:" + server.Url("/close")));
  PortProbe port(m);
  port.Program();
  port.SetMcr(0x0B);
  port.Write(kConnect);
  // The tail is the whole exchange because kConnectionChange also opens it: waiting for that alone
  // would stop after the first four bytes.
  EXPECT_EQ(port.ReadUntil(kConnectionChange + "au revoir" + kConnectionChange, 20 * kNsPerSecond),
            kConnectionChange + "au revoir" + kConnectionChange);
  // CurrentNotice() is not tied to a machine, so this is checked before the second one dials.
  EXPECT_NE(CurrentNotice().find("(code 4001)"), std::string::npos) << CurrentNotice();

  uint16_t refusedPort = 0;
  const int fd = suite_test::BindLoopback(&refusedPort);
  Machine refused(
      testing::PortSettings("sim:minitel:ws://127.0.0.1:" + std::to_string(refusedPort) + "/"));
  PortProbe refusedLine(refused);
  refusedLine.Program();
  refusedLine.SetMcr(0x0B);
  refusedLine.Write(kConnect);
  // Reads for the full ten seconds rather than up to the expected bytes, so anything sent after
  // the refusal would fail the test.
  EXPECT_EQ(refusedLine.ReadFor(10 * kNsPerSecond), kRefused);
  close(fd);
}

TEST(WsRemote, TheHayesModemDialsAUrlAndLosesTheCarrier) {
  SKIP_WITHOUT_SERVER();
  WsServer server;
  // The dial setting maps the number 3615 to the URL, which lets the program place the call with
  // an ordinary ATDT.
  Machine m(testing::PortSettings("sim:hayes", "3615=" + server.Url("/bye")));
  PortProbe port(m);
  port.Program(12, 0x1A);
  port.SetMcr(0x0B);
  port.Write("ATE0\r");
  // The command that turns echo off is itself still echoed. Later ones are not, so ATDT3615 does
  // not appear in the reads below.
  ASSERT_EQ(port.ReadFor(kNsPerSecond), "ATE0\r\r\nOK\r\n");
  port.Write("ATDT3615\r");
  // The modem starts its result with an empty line, so the first CR LF comes alone and CONNECT
  // needs a second read.
  ASSERT_EQ(port.ReadUntil("\r\n", 30 * kNsPerSecond), "\r\n");
  ASSERT_EQ(port.ReadUntil("\r\n", 30 * kNsPerSecond), "CONNECT 9600\r\n");
  port.Write("*");  // the key the server waits for before it says goodbye and hangs up
  EXPECT_EQ(port.ReadUntil("NO CARRIER\r\n", 10 * kNsPerSecond), "au revoir\r\nNO CARRIER\r\n");
  EXPECT_FALSE(port.Dcd());
}

}  // namespace
}  // namespace pc::host
