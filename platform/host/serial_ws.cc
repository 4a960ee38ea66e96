/*
 * Carries a serial port's bytes over a WebSocket by stacking optional TLS, the HTTP upgrade and
 * wslay's frames on one TcpStream. Events from tcp_ lead to Pump, which advances impl_->phase as
 * far as the received bytes allow and fills rx_ for Read. In the other direction Write gathers
 * bytes in burst_, and SendBurst hands them to wslay, whose send callback goes through WritePlain
 * to the socket. Connect must come first; Close and Finish destroy impl_, so code that may have
 * reached them has to check it again before use.
 */
#include "platform/host/serial_ws.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <wslay/wslay.h>

#include <array>
#include <string_view>
#include <utility>

#include "platform/host/notice.h"
#include "platform/host/ws_protocol.h"

namespace pc::host {

namespace {

// Bytes from the server that wait for the UART, and undecoded bytes that wait for the protocol:
// past these the socket is no longer read, so TCP's flow control holds the server back.
constexpr size_t kMaxReceiveQueue = 64 * 1024;
// A burst that goes on this long is sent without waiting for its end.
constexpr size_t kMaxBurstBytes = 4096;

constexpr uint16_t kCloseNormal = 1000;

enum class Phase { kTcp, kTls, kUpgrade, kFrames };

bool IsAddressLiteral(const std::string& host) {
  std::array<uint8_t, 16> address{};
  return inet_pton(AF_INET, host.c_str(), address.data()) == 1 ||
         inet_pton(AF_INET6, host.c_str(), address.data()) == 1;
}

// Takes the oldest queued error and empties the queue, so that leftovers are not blamed for a
// later failure.
std::string OpenSslReason() {
  const unsigned long error = ERR_get_error();
  ERR_clear_error();
  const char* text = error ? ERR_reason_error_string(error) : nullptr;
  return text ? text : "erreur inconnue";
}

}  // namespace

struct WsStream::Impl {
  ~Impl() {
    if (ws) wslay_event_context_free(ws);
    if (ssl) SSL_free(ssl);  // and its two memory buffers
    if (context) SSL_CTX_free(context);
  }

  Phase phase = Phase::kTcp;
  SSL_CTX* context = nullptr;
  SSL* ssl = nullptr;
  BIO* fromServer = nullptr;  // ciphertext the server sent, for OpenSSL to read
  BIO* toServer = nullptr;    // ciphertext OpenSSL wrote, for the socket
  wslay_event_context_ptr ws = nullptr;
  std::string key;
  std::string answer;  // the upgrade answer so far
  std::string plain;   // bytes of the connection not yet read by the protocol (plain ws)
  std::string early;   // WebSocket bytes that came with the upgrade answer
  bool closeReceived = false;
  uint16_t closeCode = 0;
  std::deque<uint8_t>* rx = nullptr;
  TcpStream* tcp = nullptr;

  // The peer's close counts only once the bytes before it are used up. Those in plain are not
  // looked at here, because ReadPlain asks only when plain is empty.
  bool ServerEnded() const {
    return tcp->state() == TcpStream::State::kEnded && !tcp->HasData() &&
           (!ssl || BIO_ctrl_pending(fromServer) == 0);
  }

  // Moves what the socket has brought to where the protocol reads it.
  void TakeFromSocket() {
    uint8_t buffer[4096];
    for (;;) {
      // The limit is tested before each chunk, so it can be passed by up to one buffer: 65535
      // waiting bytes still admit 4096 more, 69631 in all. What is not taken stays in tcp_.
      const size_t waiting = ssl ? BIO_ctrl_pending(fromServer) : plain.size();
      if (waiting >= kMaxReceiveQueue) return;
      size_t n = 0;
      while (n < sizeof buffer && tcp->Read(&buffer[n])) ++n;
      if (n == 0) return;
      if (ssl) {
        BIO_write(fromServer, buffer, int(n));
      } else {
        plain.append(reinterpret_cast<const char*>(buffer), n);
      }
    }
  }

  // Has to follow the SSL calls that may produce records: these only reach toServer, and nothing
  // else moves them on to the socket.
  void FlushTls() {
    if (!ssl) return;
    uint8_t buffer[4096];
    for (;;) {
      const int n = BIO_read(toServer, buffer, sizeof buffer);
      if (n <= 0) return;
      tcp->Write(buffer, size_t(n));
    }
  }

  void WritePlain(const uint8_t* data, size_t size) {
    if (!ssl) {
      tcp->Write(data, size);
      return;
    }
    if (size > 0) SSL_write(ssl, data, int(size));
    FlushTls();
  }

  // Sends the GET with a fresh key; false when no random bytes could be had.
  bool SendUpgrade(const WsUrl& url) {
    // 16 bytes make 24 base64 characters, and EVP_EncodeBlock adds a terminating NUL, hence 25.
    // The key is kept because Pump checks the server's answer against it.
    std::array<uint8_t, 16> nonce{};
    std::array<unsigned char, 25> encoded{};
    if (RAND_bytes(nonce.data(), int(nonce.size())) != 1) return false;
    EVP_EncodeBlock(encoded.data(), nonce.data(), int(nonce.size()));
    key = reinterpret_cast<const char*>(encoded.data());
    const std::string request = UpgradeRequest(url, key);
    WritePlain(reinterpret_cast<const uint8_t*>(request.data()), request.size());
    return true;
  }

  // Plain bytes of the connection: their count, 0 for none yet, -1 once the server has ended.
  ssize_t ReadPlain(uint8_t* data, size_t size) {
    // Frames that came in the same read as the upgrade answer precede anything still in the socket
    // or TLS buffers, so they are served first.
    if (!early.empty()) {
      const size_t n = std::min(size, early.size());
      early.copy(reinterpret_cast<char*>(data), n);
      early.erase(0, n);
      return ssize_t(n);
    }
    TakeFromSocket();
    if (!ssl) {
      if (plain.empty()) return ServerEnded() ? -1 : 0;
      const size_t n = std::min(size, plain.size());
      plain.copy(reinterpret_cast<char*>(data), n);
      plain.erase(0, n);
      return ssize_t(n);
    }
    const int n = SSL_read(ssl, data, int(std::min<size_t>(size, 1 << 30)));
    FlushTls();
    if (n > 0) return n;
    const int error = SSL_get_error(ssl, n);
    ERR_clear_error();
    // Needing more ciphertext is a wait only while the server can still send some. A TLS close, a
    // protocol error or missing bytes after the server's end all give -1.
    if (error == SSL_ERROR_WANT_READ && !ServerEnded()) return 0;
    return -1;
  }
};

namespace {

// wslay's callbacks, whose user data is the stream's Impl.
ssize_t ReceiveCallback(wslay_event_context_ptr ws, uint8_t* data, size_t size, int, void* user) {
  auto* impl = static_cast<WsStream::Impl*>(user);
  // Holds back new reads, but a message is delivered whole: with 65535 bytes queued, a 1 MiB
  // message still brings rx to 1114111. WOULDBLOCK lets wslay_event_recv return normally, where
  // CALLBACK_FAILURE below makes it report an error.
  if (impl->rx->size() >= kMaxReceiveQueue) {
    wslay_event_set_error(ws, WSLAY_ERR_WOULDBLOCK);
    return -1;
  }
  const ssize_t n = impl->ReadPlain(data, size);
  if (n > 0) return n;
  wslay_event_set_error(ws, n == 0 ? WSLAY_ERR_WOULDBLOCK : WSLAY_ERR_CALLBACK_FAILURE);
  return -1;
}

// Takes everything at once, since TLS and tcp_ do the buffering; a single wslay_event_send can
// thus empty wslay's queue.
ssize_t SendCallback(wslay_event_context_ptr, const uint8_t* data, size_t size, int, void* user) {
  static_cast<WsStream::Impl*>(user)->WritePlain(data, size);
  return ssize_t(size);
}

int MaskCallback(wslay_event_context_ptr, uint8_t* mask, size_t size, void*) {
  return RAND_bytes(mask, int(size)) == 1 ? 0 : -1;
}

// Runs inside wslay_event_recv, so it only stores what came: telling the listener here could lead
// to Close, which frees the context wslay is still using. Pump tells it afterwards. The payload
// belongs to wslay and is copied out.
void MessageCallback(wslay_event_context_ptr, const wslay_event_on_msg_recv_arg* message,
                     void* user) {
  auto* impl = static_cast<WsStream::Impl*>(user);
  const std::string_view payload(reinterpret_cast<const char*>(message->msg), message->msg_length);
  if (message->opcode == WSLAY_BINARY_FRAME) {
    impl->rx->insert(impl->rx->end(), payload.begin(), payload.end());
  } else if (message->opcode == WSLAY_TEXT_FRAME) {
    std::string bytes;
    DecodeTextPayload(payload, &bytes);
    impl->rx->insert(impl->rx->end(), bytes.begin(), bytes.end());
  } else if (message->opcode == WSLAY_CONNECTION_CLOSE) {
    impl->closeReceived = true;
    impl->closeCode = message->status_code;
  }
}

}  // namespace

// --- WsStream -----------------------------------------------------------------------------------

WsStream::WsStream(EventLoop& loop, WsUrl url, Listener* listener)
    : loop_(loop), url_(std::move(url)), listener_(listener), tcp_(loop, url_.address, this) {
  tcp_.SetFarEndName(url_.Text());
}

WsStream::~WsStream() {
  Close();
}

void WsStream::SetPortName(std::string portName) {
  tcp_.SetPortName(portName);
  portName_ = std::move(portName);
}

std::string WsStream::Label() const {
  return (portName_.empty() ? "" : portName_ + ": ") + url_.Text() + ": ";
}

void WsStream::Connect() {
  Close();
  failure_.clear();
  impl_ = std::make_unique<Impl>();
  impl_->rx = &rx_;
  impl_->tcp = &tcp_;
  state_ = State::kConnecting;
  timeoutEvent_ = loop_.ScheduleAfter(kOpenTimeoutNs, [this] {
    timeoutEvent_.Release();
    Fail("pas de réponse du serveur en " + std::to_string(kOpenTimeoutNs / kNsPerSecond) + " s");
  });
  tcp_.Connect();
}

void WsStream::Close() {
  burstEvent_.Cancel();
  timeoutEvent_.Cancel();
  pumpEvent_.Cancel();
  notifyEvent_.Cancel();
  // The farewell is only for an open connection. The close frame must go through TLS before
  // SSL_shutdown, after which no more data may be written.
  if (state_ == State::kOpen && impl_ && impl_->ws) {
    wslay_event_queue_close(impl_->ws, kCloseNormal, nullptr, 0);
    wslay_event_send(impl_->ws);
    if (impl_->ssl) {
      SSL_shutdown(impl_->ssl);
      impl_->FlushTls();
    }
  }
  tcp_.Close();
  impl_.reset();
  rx_.clear();
  burst_.clear();
  state_ = State::kClosed;
}

void WsStream::Fail(std::string reason) {
  // A failure the TCP stream has told the user of already is not told twice.
  const bool told = !tcp_.failure().empty() && reason == tcp_.failure();
  failure_ = std::move(reason);
  if (!told) Notice(Label() + failure_);
  Finish();
}

// Unlike Close, leaves rx_ alone, so bytes received before the end can still be read in kEnded.
// Any reference a caller holds to the Impl is dangling on return.
void WsStream::Finish() {
  burstEvent_.Cancel();
  timeoutEvent_.Cancel();
  pumpEvent_.Cancel();
  burst_.clear();
  tcp_.Close();
  impl_.reset();
  state_ = State::kEnded;
  notifyEvent_.Cancel();
  // Told from the event queue: a failure may be found inside a caller's call.
  notifyEvent_ = loop_.ScheduleAfter(0, [this] {
    notifyEvent_.Release();
    if (listener_) listener_->StreamStateChanged();
  });
}

void WsStream::StreamStateChanged() {
  if (!impl_ || state_ != State::kConnecting) {
    if (impl_ && state_ == State::kOpen) Pump();
    return;
  }
  if (tcp_.state() == TcpStream::State::kOpen && impl_->phase == Phase::kTcp) {
    if (url_.secure) {
      SSL_CTX* context = SSL_CTX_new(TLS_client_method());
      impl_->context = context;
      SSL* ssl = context ? SSL_new(context) : nullptr;
      if (!context || !ssl || SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1 ||
          SSL_CTX_set_default_verify_paths(context) != 1) {
        if (ssl) SSL_free(ssl);
        Fail("TLS impossible (" + OpenSslReason() + ")");
        return;
      }
      impl_->ssl = ssl;
      SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
      const std::string& host = url_.address.host;
      // An address is matched against the certificate's IP entries and a name against its DNS
      // entries, so each needs its own call. SNI does not admit address literals and is set for
      // names only.
      const bool named = IsAddressLiteral(host)
                             ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1
                             : SSL_set1_host(ssl, host.c_str()) == 1 &&
                                   SSL_set_tlsext_host_name(ssl, host.c_str()) == 1;
      impl_->fromServer = BIO_new(BIO_s_mem());
      impl_->toServer = BIO_new(BIO_s_mem());
      if (!named || !impl_->fromServer || !impl_->toServer) {
        BIO_free(impl_->fromServer);
        BIO_free(impl_->toServer);
        impl_->fromServer = impl_->toServer = nullptr;
        Fail("TLS impossible (" + OpenSslReason() + ")");
        return;
      }
      // Ownership of both buffers passes to ssl here; until this call a failure has to free them
      // itself, as above.
      SSL_set_bio(ssl, impl_->fromServer, impl_->toServer);
      SSL_set_connect_state(ssl);
      impl_->phase = Phase::kTls;
    } else {
      impl_->phase = Phase::kUpgrade;
    }
    if (impl_->phase == Phase::kUpgrade && !impl_->SendUpgrade(url_)) {
      Fail("tirage de la clé impossible (" + OpenSslReason() + ")");
      return;
    }
  }
  Pump();
}

// A Read made by the listener while Pump is announcing data would otherwise recurse into Pump. One
// queued event is enough, however many Reads ask.
void WsStream::PumpLater() {
  if (pumpEvent_ || !impl_) return;
  pumpEvent_ = loop_.ScheduleAfter(0, [this] {
    pumpEvent_.Release();
    Pump();
  });
}

// Each phase falls through to the next when it completes, so one call can go from the last
// handshake bytes to the first frames. Fail destroys the Impl, so nothing may touch impl after it.
void WsStream::Pump() {
  if (!impl_ || (state_ != State::kConnecting && state_ != State::kOpen)) return;
  Impl& impl = *impl_;
  if (impl.phase == Phase::kTcp) {
    if (tcp_.state() == TcpStream::State::kEnded) {
      Fail(tcp_.failure().empty() ? "connexion fermée par le serveur" : tcp_.failure());
    }
    return;
  }
  if (impl.phase == Phase::kTls) {
    impl.TakeFromSocket();
    const int done = SSL_do_handshake(impl.ssl);
    impl.FlushTls();
    if (done == 1) {
      impl.phase = Phase::kUpgrade;
      if (!impl.SendUpgrade(url_)) {
        Fail("tirage de la clé impossible (" + OpenSslReason() + ")");
        return;
      }
    } else {
      const int error = SSL_get_error(impl.ssl, done);
      const long verified = SSL_get_verify_result(impl.ssl);
      // Asked first, because a rejected certificate also shows as a general handshake error, which
      // would hide the specific cause from the user.
      if (verified != X509_V_OK) {
        ERR_clear_error();
        Fail("certificat du serveur refusé (" +
             std::string(X509_verify_cert_error_string(verified)) + ")");
      } else if (error != SSL_ERROR_WANT_READ) {
        Fail("TLS refusé (" + OpenSslReason() + ")");
      } else if (impl.ServerEnded()) {
        Fail(tcp_.failure().empty() ? "connexion fermée pendant la négociation TLS"
                                    : tcp_.failure());
      }
      return;
    }
  }
  if (impl.phase == Phase::kUpgrade) {
    for (;;) {
      uint8_t buffer[512];
      // The answer may arrive in pieces, so it is kept between calls and judged again after each
      // read. The size limit also counts any frame bytes behind the headers.
      const size_t room = kMaxUpgradeAnswerBytes - impl.answer.size();
      const ssize_t n = room == 0 ? 0 : impl.ReadPlain(buffer, std::min(room, sizeof buffer));
      if (n > 0) impl.answer.append(reinterpret_cast<const char*>(buffer), size_t(n));
      const UpgradeVerdict verdict = CheckUpgradeAnswer(impl.answer, ExpectedAccept(impl.key));
      if (verdict.kind == UpgradeVerdict::Kind::kRefused) {
        Fail(verdict.reason);
        return;
      }
      if (verdict.kind == UpgradeVerdict::Kind::kAccepted) {
        // A read may run past the headers: with headerBytes 150 and 200 bytes gathered, the last
        // 50 are already frames and would be lost if not kept for ReadPlain.
        impl.early = impl.answer.substr(verdict.headerBytes);
        impl.answer.clear();
        break;
      }
      if (n < 0) {
        Fail(tcp_.failure().empty() ? "connexion fermée par le serveur avant la WebSocket"
                                    : tcp_.failure());
        return;
      }
      if (n == 0) return;
    }
    static constexpr wslay_event_callbacks kCallbacks = {
        ReceiveCallback, SendCallback, MaskCallback, nullptr, nullptr, nullptr, MessageCallback};
    if (wslay_event_context_client_init(&impl.ws, &kCallbacks, &impl) != 0) {
      impl.ws = nullptr;
      Fail("mémoire insuffisante");
      return;
    }
    wslay_event_config_set_max_recv_msg_length(impl.ws, kMaxMessageBytes);
    impl.phase = Phase::kFrames;
    timeoutEvent_.Cancel();
    state_ = State::kOpen;
    // Told before any frame is read, so the listener learns of the opening before it hears of
    // data. It may close or reconnect during the call, which leaves impl dangling and state_ other
    // than kOpen, hence the test.
    if (listener_) listener_->StreamStateChanged();
    if (!impl_ || state_ != State::kOpen) return;
  }
  // Frames: received messages, and what the protocol answers (pongs, the close reply).
  const size_t before = rx_.size();
  const int received = wslay_event_recv(impl.ws);
  wslay_event_send(impl.ws);
  if (rx_.size() != before && listener_) listener_->StreamReadable();
  if (!impl_ || state_ != State::kOpen) return;
  // Tested before the close sent: wslay answers a server's close with its own, so that flag is set
  // in this case too. Data that came ahead of the close was announced above and stays readable
  // after Fail.
  if (impl.closeReceived) {
    Fail("le serveur a mis fin à l'appel (code " + std::to_string(impl.closeCode) + ")");
  } else if (received != 0) {
    // The stream ended under the protocol (wslay then marks a close of its own as sent).
    Fail(tcp_.failure().empty() ? "connexion fermée par le serveur sans trame de fermeture"
                                : tcp_.failure());
  } else if (wslay_event_get_close_sent(impl.ws)) {
    const uint16_t code = wslay_event_get_status_code_sent(impl.ws);
    Fail(code == 1009
             ? "message du serveur trop long (plus de " +
                   std::to_string(kMaxMessageBytes / 1024 / 1024) + " Mio), appel fermé (code 1009)"
             : "trame du serveur invalide, appel fermé (code " + std::to_string(code) + ")");
  }
}

bool WsStream::Read(uint8_t* byte) {
  if (rx_.empty()) return false;
  *byte = rx_.front();
  rx_.pop_front();
  // Falling to 32768 bytes, which removal one at a time cannot skip, resumes the reading that
  // ReceiveCallback held back. Waiting for half, not for one free place, avoids a pump per byte.
  if (rx_.size() == kMaxReceiveQueue / 2 || rx_.empty()) PumpLater();
  return true;
}

void WsStream::Write(uint8_t byte) {
  if (state_ != State::kOpen) return;
  burst_ += char(byte);
  burstEvent_.Cancel();
  // Each byte restarts the wait below, so a steady stream would never leave without this limit. At
  // the default 1200 bd a character takes about 8.33 ms: a pause of about 12.5 ms ends the burst,
  // and 4096 unbroken bytes take about 34 s.
  if (burst_.size() >= kMaxBurstBytes) {
    SendBurst();
    return;
  }
  burstEvent_ = loop_.ScheduleAfter(characterNs_ * 3 / 2, [this] {
    burstEvent_.Release();
    SendBurst();
  });
}

void WsStream::SendBurst() {
  if (state_ != State::kOpen || !impl_ || !impl_->ws || burst_.empty()) return;
  const std::string text = EncodeTextPayload(burst_);
  burst_.clear();
  const wslay_event_msg message{WSLAY_TEXT_FRAME, reinterpret_cast<const uint8_t*>(text.data()),
                                text.size()};
  // wslay copies the payload, so text need not outlive this call; queueing alone sends nothing,
  // hence the next line.
  wslay_event_queue_msg(impl_->ws, &message);
  wslay_event_send(impl_->ws);
}

}  // namespace pc::host
