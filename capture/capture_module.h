// The captures, replay and prepared-texts module: for now the replay of VTX files and the
// prepared text typed to the line one piece per turn of the main loop; the captures keep the
// port's behaviour.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "capture/capture_port.h"
#include "capture/send_text.h"
#include "serial/serial_link.h"

namespace formats {
class VtxReader;
}

namespace capture {

class CaptureModule : public CapturePort {
 public:
  // The most of a prepared text that is sent.
  static constexpr size_t kSendBufferBytes = 4096;

  CaptureModule(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
                videotex::Terminal& terminal, serial::ComLink& link)
      : CapturePort(machine, state, toolkit, terminal), link_(link) {}

  void Start(bool helpAsked) override;
  void StartSending() override;
  void ReplayVtx() override;
  void SendNextMessagePiece(std::string* echo) override;

  // The last text sent (what its line ends become is settings.sendLineEnd).
  std::string sendFileName = "TEXTES.TXT";
  // The last file replayed, and the capture directory (CPTPATH) where files are looked for.
  std::string replayFileName = "*.VTX";
  std::string captureDirectory;

 private:
  // How a step of the replay ended.
  enum class ReplayStep : uint8_t { kGoOn, kEnded, kInterrupted, kLineCalled };
  // A byte waits on the line or a connection came: the replay gives way.
  bool LineCalls();
  ReplayStep ShowInstructions();
  ReplayStep WaitAtPageEnd(bool* back);
  ReplayStep PauseWhileDrawing();
  ReplayStep ReplayPages(formats::VtxReader& reader);

  serial::ComLink& link_;
  uint16_t readError_ = 0;
  std::array<uint8_t, kSendBufferBytes> sendBuffer_{};
  size_t sendLength_ = 0;
  size_t sendPosition_ = 0;
};

}  // namespace capture
