// The captures, replay and prepared-texts module: for now the prepared text typed to the line
// one piece per turn of the main loop; the captures and the replay keep the port's behaviour.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "capture/capture_port.h"
#include "capture/send_text.h"
#include "serial/serial_link.h"

namespace capture {

class CaptureModule : public CapturePort {
 public:
  // The most of a prepared text that is sent.
  static constexpr size_t kSendBufferBytes = 4096;

  CaptureModule(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
                videotex::Terminal& terminal, serial::ComLink& link)
      : CapturePort(machine, state, toolkit, terminal), link_(link) {}

  void StartSending() override;
  void SendNextMessagePiece(std::string* echo) override;

  // The last text sent, and what its line ends become (the menus change it).
  std::string sendFileName = "TEXTES.TXT";
  SendLineEnd sendLineEnd = SendLineEnd::kSuite;

 private:
  serial::ComLink& link_;
  std::array<uint8_t, kSendBufferBytes> sendBuffer_{};
  size_t sendLength_ = 0;
  size_t sendPosition_ = 0;
};

}  // namespace capture
