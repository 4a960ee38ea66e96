// The built-in demonstration service as the remote of a simulated Minitel or Hayes modem: the
// session of platform/host/demo/ behind the Remote interface. It comes up at once, sends its
// title page, answers every byte the terminal sends and ends when the user leaves (Connexion/Fin,
// which reaches it over a plain line).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/host/demo/session.h"
#include "platform/host/event_loop.h"
#include "platform/host/serial_remote.h"

namespace pc::host {

class DemoService final : public Remote {
 public:
  DemoService(EventLoop& loop, RemoteClient* client);
  ~DemoService() override;

  void Open() override;
  bool Read(uint8_t* byte) override;
  void Write(uint8_t byte) override;
  bool Connected() const override { return connected_ && !ended_; }

  const demo::Session& session() const { return session_; }

 private:
  void Queue(const std::string& bytes);

  EventLoop& loop_;
  RemoteClient* client_;
  demo::Session session_;
  bool connected_ = false;
  bool ended_ = false;
  std::deque<uint8_t> out_;
  ScheduledEvent event_;
};

RemoteFactory DemoServiceFactory(EventLoop& loop);

}  // namespace pc::host
