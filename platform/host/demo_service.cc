#include "platform/host/demo_service.h"

namespace pc::host {

DemoService::DemoService(EventLoop& loop, RemoteClient* client) : loop_(loop), client_(client) {}

DemoService::~DemoService() = default;

void DemoService::Open() {
  if (event_) return;
  event_ = loop_.ScheduleAfter(0, [this] {
    event_.Release();
    connected_ = true;
    client_->RemoteConnected();
    Queue(session_.Start());
  });
}

bool DemoService::Read(uint8_t* byte) {
  if (out_.empty()) return false;
  *byte = out_.front();
  out_.pop_front();
  return true;
}

void DemoService::Write(uint8_t byte) {
  if (!Connected()) return;
  Queue(session_.Feed(byte));
  if (session_.ended()) {
    ended_ = true;
    // Told from the event queue: the client may destroy the service when it hears of it. The
    // goodbye page is still read out first.
    event_ = loop_.ScheduleAfter(0, [this] {
      event_.Release();
      client_->RemoteEnded();
    });
  }
}

void DemoService::Queue(const std::string& bytes) {
  if (bytes.empty()) return;
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  client_->RemoteReadable();
}

RemoteFactory DemoServiceFactory(EventLoop& loop) {
  return [&loop](RemoteClient* client) -> std::unique_ptr<Remote> {
    return std::make_unique<DemoService>(loop, client);
  };
}

}  // namespace pc::host
