#include "platform/host/serial_far_end.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/host/demo_service.h"
#include "platform/host/notice.h"
#include "platform/host/serial_device.h"
#include "platform/host/serial_file.h"
#include "platform/host/serial_pty.h"
#include "platform/host/serial_tcp.h"
#include "platform/host/serial_ws.h"
#include "platform/host/sim_echo.h"
#include "platform/host/sim_hayes.h"
#include "platform/host/sim_minitel.h"

namespace pc::host {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool ParsePort(std::string_view text, uint16_t* port) {
  if (text.empty() || text.size() > 5) return false;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint32_t(c - '0');
  }
  if (value == 0 || value > 65'535) return false;
  *port = uint16_t(value);
  return true;
}

// HOST:PORT, with [ADDRESS]:PORT for IPv6.
bool ParseTcpAddress(std::string_view text, TcpAddress* out, std::string* error) {
  std::string_view host;
  std::string_view port;
  if (StartsWith(text, "[")) {
    const size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      *error = "[ADRESSE]:PORT attendu";
      return false;
    }
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
      *error = "HÔTE:PORT attendu";
      return false;
    }
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty()) {
    *error = "nom d'hôte vide";
    return false;
  }
  if (!ParsePort(port, &out->port)) {
    *error = "port TCP invalide \"" + std::string(port) + "\"";
    return false;
  }
  out->host = std::string(host);
  return true;
}

// What a URL's host may hold besides letters and digits (a name or an IPv4 address).
bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

bool IsDialDigit(char c) {
  return (c >= '0' && c <= '9') || c == '*' || c == '#';
}

}  // namespace

std::string WsUrl::Text() const {
  const bool v6 = address.host.find(':') != std::string::npos;
  std::string text = secure ? "wss://" : "ws://";
  text += v6 ? "[" + address.host + "]" : address.host;
  if (address.port != (secure ? 443 : 80)) text += ":" + std::to_string(address.port);
  return text + path;
}

bool ParseWsUrl(std::string_view text, WsUrl* out, std::string* error) {
  WsUrl url;
  if (StartsWith(text, "wss://")) {
    url.secure = true;
    text.remove_prefix(6);
  } else if (StartsWith(text, "ws://")) {
    text.remove_prefix(5);
  } else {
    *error = "ws://HÔTE[:PORT][/CHEMIN] ou wss://... attendu";
    return false;
  }
  for (char c : text) {
    // The path goes into the request line as written: nothing that would break it.
    if (uint8_t(c) <= 0x20 || uint8_t(c) >= 0x7F || c == ',' || c == '#') {
      *error = c == ','   ? "une URL ne contient pas de virgule (écrire %2C)"
               : c == '#' ? "une URL de connexion n'a pas de fragment #"
                          : "caractère interdit dans l'URL";
      return false;
    }
  }
  const size_t end = text.find_first_of("/?");
  std::string_view authority = text.substr(0, end);
  url.path = end == std::string_view::npos ? "/" : std::string(text.substr(end));
  if (url.path[0] == '?') url.path.insert(0, "/");
  std::string_view port;
  if (StartsWith(authority, "[")) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      *error = "adresse IPv6 sans \"]\"";
      return false;
    }
    url.address.host = std::string(authority.substr(1, close - 1));
    for (char c : url.address.host) {
      if (!std::isxdigit(uint8_t(c)) && c != ':' && c != '.') {
        *error = "adresse IPv6 invalide \"" + url.address.host + "\"";
        return false;
      }
    }
    authority.remove_prefix(close + 1);
    if (!authority.empty() && authority[0] != ':') {
      *error = "\":PORT\" attendu après l'adresse IPv6";
      return false;
    }
    if (!authority.empty()) port = authority.substr(1);
  } else {
    const size_t colon = authority.find(':');
    url.address.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    for (char c : url.address.host) {
      if (!IsHostChar(c)) {
        *error = "nom d'hôte invalide \"" + url.address.host + "\"";
        return false;
      }
    }
  }
  if (url.address.host.empty()) {
    *error = "nom d'hôte vide";
    return false;
  }
  url.address.port = url.secure ? 443 : 80;
  if (authority.find(':') != std::string_view::npos && !ParsePort(port, &url.address.port)) {
    *error = "port invalide \"" + std::string(port) + "\"";
    return false;
  }
  *out = std::move(url);
  return true;
}

bool ParseFarEnd(std::string_view text, FarEndSetting* out, std::string* error) {
  FarEndSetting setting;
  std::string reason;
  if (text == "none") {
    setting.kind = FarEndKind::kNone;
  } else if (text == "pty") {
    setting.kind = FarEndKind::kPty;
  } else if (text == "sim:minitel") {
    setting.kind = FarEndKind::kSimMinitel;
  } else if (text == "sim:hayes") {
    setting.kind = FarEndKind::kSimHayes;
  } else if (text == "sim:echo") {
    setting.kind = FarEndKind::kSimEcho;
  } else if (StartsWith(text, "sim:minitel:tcp:")) {
    setting.kind = FarEndKind::kSimMinitelTcp;
    if (!ParseTcpAddress(text.substr(16), &setting.address, &reason)) {
      *error = "sim:minitel:tcp: " + reason;
      return false;
    }
  } else if (StartsWith(text, "sim:minitel:ws")) {
    setting.kind = FarEndKind::kSimMinitelWebSocket;
    if (!ParseWsUrl(text.substr(12), &setting.url, &reason)) {
      *error = "sim:minitel: " + reason;
      return false;
    }
  } else if (StartsWith(text, "ws://") || StartsWith(text, "wss://")) {
    setting.kind = FarEndKind::kWebSocket;
    if (!ParseWsUrl(text, &setting.url, &reason)) {
      *error = reason;
      return false;
    }
  } else if (StartsWith(text, "tcp:")) {
    setting.kind = FarEndKind::kTcp;
    if (!ParseTcpAddress(text.substr(4), &setting.address, &reason)) {
      *error = "tcp: " + reason;
      return false;
    }
  } else if (StartsWith(text, "device:")) {
    setting.kind = FarEndKind::kDevice;
    std::string_view path = text.substr(7);
    if (path.size() >= 6 && path.substr(path.size() - 6) == ",nocts") {
      setting.noCts = true;
      path.remove_suffix(6);
    }
    if (path.empty()) {
      *error = "device: demande un chemin";
      return false;
    }
    setting.path = std::string(path);
  } else if (StartsWith(text, "file:")) {
    setting.kind = FarEndKind::kFile;
    setting.path = std::string(text.substr(5));
    if (setting.path.empty()) {
      *error = "file: demande un chemin";
      return false;
    }
  } else {
    *error = "extrémité inconnue \"" + std::string(text) +
             "\" (none, device:PATH, tcp:HOST:PORT, pty, file:PATH, sim:minitel, "
             "sim:minitel:tcp:HOST:PORT, ws://HOST[:PORT][/PATH], wss://..., "
             "sim:minitel:ws://..., sim:minitel:wss://..., sim:hayes, sim:echo)";
    return false;
  }
  *out = setting;
  return true;
}

bool ParseDialPlan(std::string_view text, DialPlan* out, std::string* error) {
  DialPlan plan;
  for (bool more = !text.empty(); more;) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    more = comma != std::string_view::npos;
    if (more) text.remove_prefix(comma + 1);
    const size_t equals = item.find('=');
    if (equals == std::string_view::npos || equals == 0) {
      *error = "NUMÉRO=DESTINATION attendu dans \"" + std::string(item) + "\"";
      return false;
    }
    DialRoute route;
    route.number = std::string(item.substr(0, equals));
    for (char c : route.number) {
      if (!IsDialDigit(c)) {
        *error = "numéro invalide \"" + route.number + "\"";
        return false;
      }
    }
    const std::string_view target = item.substr(equals + 1);
    std::string reason;
    if (target == "sim") {
      route.demoService = true;
    } else if (StartsWith(target, "tcp:") &&
               ParseTcpAddress(target.substr(4), &route.address, &reason)) {
    } else if (StartsWith(target, "ws") && ParseWsUrl(target, &route.url, &reason)) {
      route.webSocket = true;
    } else {
      *error = "destination invalide \"" + std::string(target) + "\" pour " + route.number +
               " (sim, tcp:HÔTE:PORT, ws://... ou wss://...)";
      return false;
    }
    plan.push_back(route);
  }
  *out = std::move(plan);
  return true;
}

const DialRoute* FindDialRoute(const DialPlan& plan, std::string_view dialString) {
  std::string all;
  std::string afterWait;
  for (char c : dialString) {
    if (IsDialDigit(c)) {
      all += c;
      afterWait += c;
    } else if (c == 'W' || c == 'w' || c == ',') {
      afterWait.clear();
    }
  }
  for (const std::string& digits : {all, afterWait}) {
    if (digits.empty()) continue;
    for (const DialRoute& route : plan) {
      if (route.number == digits) return &route;
    }
  }
  return nullptr;
}

bool ParseIncomingCall(std::string_view text, IncomingCall* out, std::string* error) {
  // SECONDS=TARGET reads as one route of a dial plan whose number is all digits.
  DialPlan plan;
  const size_t equals = text.find('=');
  if (equals == 0 || equals == std::string_view::npos || equals > 9 ||
      text.substr(0, equals).find_first_not_of("0123456789") != std::string_view::npos ||
      text.find(',') != std::string_view::npos) {
    *error = "SECONDES=DESTINATION attendu";
    return false;
  }
  if (!ParseDialPlan(text, &plan, error) || plan.size() != 1) return false;
  out->atNs = std::stoll(std::string(text.substr(0, equals))) * 1'000'000'000;
  out->route = plan[0];
  return true;
}

void WarnPort(int comIndex, const std::string& text) {
  Notice("COM" + std::to_string(comIndex + 1) + ": " + text);
}

std::unique_ptr<SerialLine> MakeFarEnd(EventLoop& loop, const FarEndSetting& setting,
                                       const FarEndOptions& options) {
  switch (setting.kind) {
    case FarEndKind::kNone:
      return nullptr;
    case FarEndKind::kDevice:
      return std::make_unique<DeviceLine>(loop, setting.path, setting.noCts, options.comIndex);
    case FarEndKind::kTcp:
      return std::make_unique<TcpLine>(loop, setting.address, options.comIndex);
    case FarEndKind::kPty:
      return std::make_unique<PtyLine>(loop, options.comIndex, options.ptyPath);
    case FarEndKind::kFile:
      return std::make_unique<FileLine>(loop, setting.path, options.comIndex);
    case FarEndKind::kSimMinitel:
      return std::make_unique<MinitelSim>(loop, DemoServiceFactory(loop));
    case FarEndKind::kSimMinitelTcp:
      return std::make_unique<MinitelSim>(loop, TcpRemoteFactory(loop, setting.address));
    case FarEndKind::kWebSocket:
      return std::make_unique<WsLine>(loop, setting.url, options.comIndex);
    case FarEndKind::kSimMinitelWebSocket:
      return std::make_unique<MinitelSim>(loop, WsRemoteFactory(loop, setting.url));
    case FarEndKind::kSimHayes:
      return std::make_unique<HayesSim>(loop, options.dialPlan, nullptr, options.incomingCall);
    case FarEndKind::kSimEcho:
      return std::make_unique<EchoLine>();
  }
  return nullptr;
}

}  // namespace pc::host
