// The built-in demonstration service: a few Videotex pages that a simulated Minitel or Hayes
// modem reaches when no real server is named. A title page in colours and mosaics, a menu of
// three choices typed and sent with Envoi, and the pages behind them, moved through with the
// Minitel keys Suite, Retour and Sommaire. The Connexion/Fin key (13h 49h) ends the session.
//
// It is a seam: the full demonstration service replaces it behind the same factory.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/host/event_loop.h"
#include "platform/host/serial_remote.h"

namespace pc::host {

enum class DemoPage { kTitle, kMenu, kMinitel1, kMinitel2, kWeather, kColours };

// The Videotex bytes of a page, from the form feed that clears the screen to the cursor left
// where the user types (shown on the menu, hidden elsewhere).
std::string DemoPageBytes(DemoPage page);

// What the service does with one key of the terminal; pure, so that the paths can be tested as a
// table. The field is what the user has typed on the menu.
struct DemoState {
  DemoPage page = DemoPage::kTitle;
  std::string field;
  bool ended = false;
};
// Feeds one byte from the terminal. Returns the bytes to send back (a new page, an echo, a
// message) and updates the state.
class DemoKeyReader {
 public:
  std::string Feed(uint8_t byte, DemoState* state);

 private:
  bool afterSep_ = false;
  int skipAfterSs2_ = 0;  // an accented letter typed as SS2, accent, letter: not a menu choice
};

class DemoService final : public Remote {
 public:
  DemoService(EventLoop& loop, RemoteClient* client);
  ~DemoService() override;

  void Open() override;
  bool Read(uint8_t* byte) override;
  void Write(uint8_t byte) override;
  bool Connected() const override { return connected_ && !state_.ended; }

  const DemoState& state() const { return state_; }

 private:
  void Queue(const std::string& bytes);

  EventLoop& loop_;
  RemoteClient* client_;
  DemoState state_;
  DemoKeyReader reader_;
  bool connected_ = false;
  std::deque<uint8_t> out_;
  ScheduledEvent event_;
};

RemoteFactory DemoServiceFactory(EventLoop& loop);

}  // namespace pc::host
