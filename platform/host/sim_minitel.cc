#include "platform/host/sim_minitel.h"

#include <utility>

namespace pc::host {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kSep = 0x13;
constexpr uint8_t kPro1 = 0x39, kPro2 = 0x3A, kPro3 = 0x3B;
constexpr uint8_t kConnect = 0x68, kDisconnect = 0x67, kReset = 0x7F;
constexpr uint8_t kConnectionKey = 0x49;

// Status reports: a connection starting or ending (the same sequence both times), and a refusal.
constexpr const char* kConnectionChange = "\x13\x59\x13\x53";
constexpr const char* kRefused = "\x13\x59\x13\x59";

}  // namespace

MinitelSim::MinitelSim(EventLoop& loop, RemoteFactory remoteFactory)
    : loop_(loop), remoteFactory_(std::move(remoteFactory)) {}

MinitelSim::~MinitelSim() = default;

ModemInputs MinitelSim::Inputs() const {
  ModemInputs in;
  in.cts = true;
  in.dsr = true;
  return in;
}

void MinitelSim::Transmit(uint8_t byte) {
  if (sequence_.empty()) {
    if (byte == kEsc || byte == kSep) {
      sequence_ += char(byte);
    } else {
      Forward(byte);
    }
    return;
  }
  sequence_ += char(byte);
  const uint8_t first = uint8_t(sequence_[0]);
  if (first == kSep) {
    sequence_.clear();
    if (byte == kConnectionKey) {
      if (state_ == State::kIdle) {
        Connect();
      } else {
        Disconnect();
      }
      return;
    }
    // A function key of the Minitel keyboard: the service's business.
    Forward(kSep);
    Forward(byte);
    return;
  }
  if (sequence_.size() == 2) {
    if (byte >= kPro1 && byte <= kPro3) return;
    // Not a protocol sequence: the escape goes on, and this byte is read afresh.
    sequence_.clear();
    Forward(kEsc);
    Transmit(byte);
    return;
  }
  const uint8_t kind = uint8_t(sequence_[1]);
  const size_t length = kind == kPro1 ? 3 : kind == kPro2 ? 4 : 5;
  if (sequence_.size() < length) return;
  Protocol();
  sequence_.clear();
}

void MinitelSim::Protocol() {
  if (uint8_t(sequence_[1]) != kPro1) return;  // PRO2 and PRO3 set up the terminal only
  switch (uint8_t(sequence_[2])) {
    case kConnect:
      if (state_ == State::kIdle) Connect();
      return;
    case kDisconnect:
      Disconnect();
      return;
    case kReset:
      return;  // the screen and keyboard are the program's: nothing to do at this end
    default:
      return;
  }
}

void MinitelSim::Forward(uint8_t byte) {
  if (state_ == State::kConnected && remote_ && !remoteEnded_) remote_->Write(byte);
}

void MinitelSim::Connect() {
  state_ = State::kConnecting;
  remoteEnded_ = false;
  connectEvent_ = loop_.ScheduleAfter(kConnectDelayNs, [this] {
    connectEvent_.Release();
    remote_ = remoteFactory_(this);
    remote_->Open();
  });
}

void MinitelSim::Disconnect() {
  connectEvent_.Cancel();
  const bool wasConnected = state_ == State::kConnected;
  dropper_.Drop(remote_);
  state_ = State::kIdle;
  // What the remote had sent and the line had not yet carried is lost with the connection.
  if (wasConnected) Report(kConnectionChange);
}

void MinitelSim::RemoteConnected() {
  if (state_ != State::kConnecting) return;
  state_ = State::kConnected;
  Report(kConnectionChange);
}

void MinitelSim::RemoteEnded() {
  if (state_ == State::kConnecting) {
    dropper_.Drop(remote_);
    state_ = State::kIdle;
    Report(kRefused);
    return;
  }
  if (state_ != State::kConnected) return;
  // The remote's last bytes are delivered first; Receive reports the end once they are out.
  remoteEnded_ = true;
  NotifyReadable();
}

void MinitelSim::Report(const char* sequence) {
  for (const char* p = sequence; *p; ++p) out_.push_back(uint8_t(*p));
  NotifyReadable();
}

bool MinitelSim::Receive(ReceivedChar* out) {
  if (out_.empty() && state_ == State::kConnected && remote_) {
    uint8_t byte = 0;
    if (remote_->Read(&byte)) {
      *out = ReceivedChar{byte, 0};
      return true;
    }
    if (remoteEnded_) {
      dropper_.Drop(remote_);
      state_ = State::kIdle;
      for (const char* p = kConnectionChange; *p; ++p) out_.push_back(uint8_t(*p));
    }
  }
  if (out_.empty()) return false;
  *out = ReceivedChar{out_.front(), 0};
  out_.pop_front();
  return true;
}

}  // namespace pc::host
