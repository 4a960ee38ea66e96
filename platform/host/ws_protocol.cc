#include "platform/host/ws_protocol.h"

#include <openssl/evp.h>

#include <array>
#include <cctype>

namespace pc::host {

namespace {

constexpr std::string_view kWebSocketGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Whether a comma-separated header value holds the token (Connection: keep-alive, Upgrade).
bool HasToken(std::string_view value, std::string_view token) {
  while (!value.empty()) {
    const size_t comma = value.find(',');
    if (EqualsIgnoringCase(Trim(value.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return false;
}

// Only what can be shown on one line of a notice, and not too much of it.
std::string Printable(std::string_view text) {
  std::string shown;
  for (char c : text.substr(0, 120)) shown += uint8_t(c) >= 0x20 && uint8_t(c) < 0x7F ? c : '?';
  return shown;
}

UpgradeVerdict Refused(std::string reason) {
  UpgradeVerdict verdict;
  verdict.kind = UpgradeVerdict::Kind::kRefused;
  verdict.reason = std::move(reason);
  return verdict;
}

}  // namespace

std::string UpgradeRequest(const WsUrl& url, std::string_view key) {
  std::string host = url.address.host.find(':') != std::string::npos ? "[" + url.address.host + "]"
                                                                     : url.address.host;
  if (url.address.port != (url.secure ? 443 : 80)) host += ":" + std::to_string(url.address.port);
  std::string request = "GET " + url.path + " HTTP/1.1\r\n";
  request += "Host: " + host + "\r\n";
  request += "Upgrade: websocket\r\n";
  request += "Connection: Upgrade\r\n";
  request += "Sec-WebSocket-Key: " + std::string(key) + "\r\n";
  request += "Sec-WebSocket-Version: 13\r\n\r\n";
  return request;
}

std::string ExpectedAccept(std::string_view key) {
  const std::string text = std::string(key) + std::string(kWebSocketGuid);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha1(), nullptr);
  std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> encoded{};
  const int n = EVP_EncodeBlock(encoded.data(), digest.data(), int(length));
  return std::string(reinterpret_cast<const char*>(encoded.data()), size_t(n));
}

UpgradeVerdict CheckUpgradeAnswer(std::string_view answer, std::string_view expectedAccept) {
  const size_t end = answer.find("\r\n\r\n");
  if (end == std::string_view::npos || end + 4 > kMaxUpgradeAnswerBytes) {
    if (answer.size() < kMaxUpgradeAnswerBytes) return {};
    return Refused("réponse du serveur trop longue (plus de " +
                   std::to_string(kMaxUpgradeAnswerBytes / 1024) + " Ko d'en-têtes)");
  }
  std::string_view head = answer.substr(0, end);
  const size_t lineEnd = head.find("\r\n");
  const std::string_view status = head.substr(0, lineEnd);
  head.remove_prefix(lineEnd == std::string_view::npos ? head.size() : lineEnd + 2);
  if (status.size() < 12 || status.substr(0, 5) != "HTTP/" || status.find(' ') == 0) {
    return Refused("réponse du serveur illisible (\"" + Printable(status) + "\")");
  }
  const size_t space = status.find(' ');
  const std::string_view code = status.substr(space + 1, 3);
  bool upgrade = false;
  bool connection = false;
  std::string_view accept;
  std::string_view location;
  while (!head.empty()) {
    const size_t next = head.find("\r\n");
    const std::string_view line = head.substr(0, next);
    head.remove_prefix(next == std::string_view::npos ? head.size() : next + 2);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (EqualsIgnoringCase(name, "Upgrade")) upgrade = upgrade || HasToken(value, "websocket");
    if (EqualsIgnoringCase(name, "Connection")) {
      connection = connection || HasToken(value, "upgrade");
    }
    if (EqualsIgnoringCase(name, "Sec-WebSocket-Accept")) accept = value;
    if (EqualsIgnoringCase(name, "Location")) location = value;
  }
  if (code != "101") {
    std::string reason = "le serveur refuse la WebSocket (HTTP " + Printable(code) + ")";
    if (!code.empty() && code[0] == '3' && !location.empty()) {
      reason += ", redirection vers " + Printable(location) + " non suivie";
    }
    return Refused(reason);
  }
  if (!upgrade || !connection) {
    return Refused("réponse 101 sans \"Upgrade: websocket\" ni \"Connection: Upgrade\"");
  }
  if (accept != expectedAccept) {
    return Refused("clé Sec-WebSocket-Accept fausse (\"" + Printable(accept) + "\")");
  }
  UpgradeVerdict verdict;
  verdict.kind = UpgradeVerdict::Kind::kAccepted;
  verdict.headerBytes = end + 4;
  return verdict;
}

void DecodeTextPayload(std::string_view payload, std::string* out) {
  size_t i = 0;
  while (i < payload.size()) {
    const uint8_t lead = uint8_t(payload[i]);
    size_t length = 0;
    uint32_t point = 0;
    if (lead < 0x80) {
      length = 1;
      point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07;
    }
    bool wellFormed = length != 0 && i + length <= payload.size();
    for (size_t k = 1; wellFormed && k < length; ++k) {
      const uint8_t next = uint8_t(payload[i + k]);
      wellFormed = (next & 0xC0) == 0x80;
      point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and points past U+10FFFF are not UTF-8 either.
    if (wellFormed && length == 3 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) {
      wellFormed = false;
    }
    if (wellFormed && length == 4 && (point < 0x10000 || point > 0x10FFFF)) wellFormed = false;
    if (!wellFormed) {
      *out += char(lead);
      ++i;
      continue;
    }
    if (point < 0x100) *out += char(point);
    i += length;
  }
}

std::string EncodeTextPayload(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const uint8_t b = uint8_t(c);
    if (b < 0x80) {
      text += c;
    } else {
      text += char(0xC0 | (b >> 6));
      text += char(0x80 | (b & 0x3F));
    }
  }
  return text;
}

}  // namespace pc::host
