// The captures, replay and prepared-texts module: the ASCII screen, Videotex page and address
// captures (once and continuous), the replay of VTX files and the prepared text typed to the line
// one piece per turn of the main loop.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "capture/capture_port.h"
#include "capture/send_text.h"
#include "serial/serial_link.h"

namespace formats {
class VtxReader;
}

namespace capture {

struct CaptureWindow;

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

  void FeedPageByte(uint8_t b) override;
  void OnPageChange() override;
  void CaptureAsciiScreen(bool closing) override;
  void EmptyPageBuffer() override;
  void CaptureVtxPage(bool continuous) override;
  void CaptureAddresses(bool continuous) override;
  void StopContinuous(int kind) override;
  void StopContinuousCaptures() override;
  void AdjustCaptureWindow() override;
  void SetCaptureWindow(int left, int top, int right, int bottom) override;
  void CaptureNamesDialog(bool asciiOnly) override;

  // Appends a capture to its file, or overwrites it when a one-off capture in overwrite mode
  // gets "O"; the file ends with one Ctrl-Z. A failure is shown. The DOS error, or 0; *written
  // counts the data bytes written.
  uint16_t WriteCapture(std::string_view name, std::span<const uint8_t> data, bool continuous,
                        uint32_t* written);

  // The Videotex page buffer: the bytes received since the page began.
  static constexpr size_t kPageBufferBytes = 4000;
  std::span<const uint8_t> PageBytes() const { return {pageBuffer_.data(), pageLength_}; }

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
  bool IsContinuousVtxFile(std::string_view name);
  ReplayStep ShowInstructions();
  ReplayStep WaitAtPageEnd(bool* back);
  ReplayStep PauseWhileDrawing();
  ReplayStep ReplayPages(formats::VtxReader& reader);
  // The window as the settings hold it.
  CaptureWindow Window() const;
  void DrawNamesDialog(bool asciiOnly, int current);
  void EditCaptureName(size_t row);
  void FlashFrame(const CaptureWindow& window, int lastColumn);

  serial::ComLink& link_;
  // At start-up a single form feed, counted as nothing.
  std::array<uint8_t, kPageBufferBytes> pageBuffer_{0x0C};
  size_t pageLength_ = 0;
  uint16_t readError_ = 0;
  std::array<uint8_t, kSendBufferBytes> sendBuffer_{};
  size_t sendLength_ = 0;
  size_t sendPosition_ = 0;
};

}  // namespace capture
