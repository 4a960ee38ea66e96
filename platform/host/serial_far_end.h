// The grammar of the PC_COMn and PC_DIAL settings, and the factory that builds the far end a
// setting names.
//
//   none                          no UART at that address
//   device:PATH[,nocts]           a real serial device (termios)
//   tcp:HOST:PORT                 a TCP connection opened when the program raises DTR
//   pty                           a pseudo-terminal
//   file:PATH                     the file's bytes, one second after the first DTR
//   sim:minitel                   a Minitel used as a modem, in front of the demonstration service
//   sim:minitel:tcp:HOST:PORT     the same Minitel, connecting to a Videotex server over TCP
//   ws://HOST[:PORT][/PATH]       a WebSocket connection opened when the program raises DTR
//   wss://HOST[:PORT][/PATH]      the same over TLS
//   sim:minitel:ws://..., sim:minitel:wss://...   the Minitel, connecting over WebSocket
//   sim:hayes                     a Hayes-compatible modem dialling through PC_DIAL
//   sim:echo                      a device sending back every character it receives
//
// HOST may be a name, an IPv4 address or a bracketed IPv6 address ([::1]); PORT is 1..65535.
// PC_DIAL is a comma-separated list of NUMBER=TARGET, TARGET being "sim" (the demonstration
// service), tcp:HOST:PORT or a WebSocket URL: "3615=tcp:localhost:3615,3614=sim". A URL holds
// no comma (percent-encoded, %2C, it goes to the server as written).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/serial_line.h"

namespace pc {
class EventLoop;
}

namespace pc::host {

enum class FarEndKind {
  kNone,
  kDevice,
  kTcp,
  kPty,
  kFile,
  kSimMinitel,
  kSimMinitelTcp,
  kSimHayes,
  kSimEcho,
  kWebSocket,
  kSimMinitelWebSocket,
};

struct TcpAddress {
  std::string host;
  uint16_t port = 0;
  friend bool operator==(const TcpAddress&, const TcpAddress&) = default;
};

// ws://HOST[:PORT][/PATH] or wss://...: HOST a name, an IPv4 address or [IPv6]; the path keeps
// its query and its percent-escapes as written.
struct WsUrl {
  bool secure = false;  // wss
  TcpAddress address;   // the host without brackets; 80 or 443 unless given
  std::string path;     // from its "/", "/" when none
  // The URL as notices name it.
  std::string Text() const;
  friend bool operator==(const WsUrl&, const WsUrl&) = default;
};

// Parses a WebSocket URL. On an error returns false with a one-line reason.
bool ParseWsUrl(std::string_view text, WsUrl* out, std::string* error);

struct FarEndSetting {
  FarEndKind kind = FarEndKind::kNone;
  std::string path;    // kDevice, kFile
  bool noCts = false;  // kDevice: the cable has no CTS wire, CTS reads high
  TcpAddress address;  // kTcp, kSimMinitelTcp
  WsUrl url;           // kWebSocket, kSimMinitelWebSocket
};

// Parses a PC_COMn value. On an error returns false with a one-line reason.
bool ParseFarEnd(std::string_view text, FarEndSetting* out, std::string* error);

struct DialRoute {
  std::string number;        // digits as dialled (0-9, *, #)
  bool demoService = false;  // "sim"
  bool webSocket = false;    // a WebSocket URL, in url
  TcpAddress address;        // otherwise
  WsUrl url;
};
using DialPlan = std::vector<DialRoute>;

// Parses a PC_DIAL value (empty: every number unmapped).
bool ParseDialPlan(std::string_view text, DialPlan* out, std::string* error);

// The route of a dialled number: the digits of the whole dial string, or else those after the
// last wait for dial tone or pause (the number proper after an outside-line prefix such as
// "0W"). Null when the number is not mapped.
const DialRoute* FindDialRoute(const DialPlan& plan, std::string_view dialString);

// PC_RING: a call that comes in from a clock time on, for sim:hayes.
struct IncomingCall {
  int64_t atNs = 0;  // clock time of the first ring
  DialRoute route;   // where the answered call leads
};

// Parses a PC_RING value, SECONDS=TARGET (TARGET as in PC_DIAL).
bool ParseIncomingCall(std::string_view text, IncomingCall* out, std::string* error);

// Options of a far end that come from the other settings of its port.
struct FarEndOptions {
  int comIndex = 0;                          // 0..3, for messages
  std::string ptyPath;                       // PC_COMn_PTY
  DialPlan dialPlan;                         // PC_DIAL, for sim:hayes
  std::optional<IncomingCall> incomingCall;  // PC_RING, for sim:hayes
};

// Builds the far end of a port (null for kNone). Failures to open a host resource are told on
// standard error and give a far end that stays silent (or retries, for a device).
std::unique_ptr<SerialLine> MakeFarEnd(EventLoop& loop, const FarEndSetting& setting,
                                       const FarEndOptions& options);

// Tells the user something about a port, as "COM1: text" (a host notice).
void WarnPort(int comIndex, const std::string& text);

}  // namespace pc::host
