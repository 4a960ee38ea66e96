// The screen and page captures: the ASCII text of the capture window and the Videotex page
// buffer, written once on command or continuously, appended to their files.
#include <vector>

#include "capture/ascii_capture.h"
#include "capture/capture_module.h"
#include "capture/capture_window.h"
#include "ui/file_services.h"
#include "ui/message_box.h"
#include "videotex/screen_cells.h"

namespace capture {

namespace {

constexpr char kEmptyPage[] = "La page est VIDE !";
constexpr char kPartlyLost[] = "Ecran en partie perdu !";
constexpr char kAsciiKept[] = "Ecran ASCII bien m\x82moris\x82.";
constexpr char kVtxKept[] = "Ecran VTX bien m\x82moris\x82.";
constexpr char kVtxAlreadyKept[] =
    "Page VTX d\x82j\x85 m\x82moris\x82"
    "e !";
constexpr char kOverwrite[] = "Ecraser le fichier (O/N)?";
constexpr std::array<const char*, 3> kStopNotices = {
    "Capture ASCII d\x82sactiv\x82"
    "e",
    "Capture VTex d\x82sactiv\x82"
    "e",
    "Capture Adrs d\x82sactiv\x82"
    "e"};
static_assert(kStopNotices.size() == 3);

constexpr uint8_t kGreySpace = 0x07;
constexpr uint32_t kFlashMs = 200;

// Where the names of each kind stand in CaptureSettings::names.
constexpr size_t kAsciiName = 0, kVtxName = 1, kContinuousOffset = 3;

}  // namespace

uint16_t CaptureModule::WriteCapture(std::string_view name, std::span<const uint8_t> data,
                                     bool continuous, uint32_t* written) {
  *written = 0;
  ui::WriteMode mode = ui::WriteMode::kAppend;
  uint32_t size = 0;
  if (!continuous && settings.overwrite && ui::GetFileSize(toolkit_, name, &size) == 0 &&
      ui::AskYesNo(toolkit_, kOverwrite)) {
    mode = ui::WriteMode::kCreate;
  }
  // The append creates a missing file and leaves one it cannot open as it was.
  const uint16_t error = ui::WriteBuffer(toolkit_, mode, name, data, written);
  if (error != 0) ui::ShowFileError(toolkit_, error);
  return error;
}

void CaptureModule::CaptureAsciiScreen(bool closing) {
  if (state_.ModePanelShown) {
    if (!closing) ui::ShowNotice(toolkit_, kEmptyPage);
    return;
  }
  const int width = videotex::ScreenWidth(terminal_);
  const CaptureWindow window = BoundCaptureWindow(
      {settings.windowLeft, settings.windowTop, settings.windowRight, settings.windowBottom},
      width - 1);
  std::vector<uint8_t> screen(size_t(width) * videotex::kRows);
  for (int row = 0; row < videotex::kRows; ++row) {
    for (int column = 0; column < width; ++column) {
      screen[size_t(row * width + column)] =
          uint8_t(videotex::ReadCell(terminal_, column + 1, row + 1) & 0xFF);
    }
  }
  const std::string_view marker = LineEndMarker(state_.CaptureEol);
  std::string text = AsciiScreenText(screen, width, window, marker);
  if (AsciiScreenEmpty(text, window, marker)) {
    if (!closing) ui::ShowNotice(toolkit_, kEmptyPage);
    return;
  }
  FlashFrame(window, width - 1);
  // Each screen is followed by a form feed and the line end, written with it.
  text += char(kFormFeed);
  text += marker;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  uint32_t written = 0;
  const size_t name = closing ? kAsciiName + kContinuousOffset : kAsciiName;
  if (WriteCapture(settings.names[name], bytes, closing, &written) != 0) return;
  if (!closing) ui::ShowNotice(toolkit_, written == bytes.size() ? kAsciiKept : kPartlyLost);
}

// What is kept shows for a moment: the window's frame in grey on black.
void CaptureModule::FlashFrame(const CaptureWindow& window, int lastColumn) {
  const std::vector<uint16_t> under = DrawCaptureFrame(toolkit_, window, lastColumn, kGreySpace);
  machine_.Delay(kFlashMs);
  RestoreFrameCells(toolkit_, window, lastColumn, under);
}

void CaptureModule::FeedPageByte(uint8_t b) {
  if (pageLength_ < pageBuffer_.size()) {
    pageBuffer_[pageLength_++] = b;
    return;
  }
  // A full buffer: under a continuous capture it is written and the byte, a form feed too,
  // starts the next piece, so the file keeps every byte and every page boundary.
  if (state_.ContinuousVtx) {
    CaptureVtxPage(true);
    pageBuffer_[0] = b;
  } else {
    pageBuffer_[0] = kFormFeed;
  }
  pageLength_ = 1;
}

void CaptureModule::OnPageChange() {
  if (state_.ContinuousVtx) {
    CaptureVtxPage(true);
  } else {
    pageBuffer_[0] = kFormFeed;
    pageLength_ = 1;
  }
  if (terminal_.pageFinished) return;
  if (state_.ContinuousAscii) CaptureAsciiScreen(true);
  if (state_.ContinuousAddresses) CaptureAddresses(true);
}

void CaptureModule::EmptyPageBuffer() {
  pageLength_ = 0;
}

void CaptureModule::CaptureVtxPage(bool continuous) {
  const bool onlyFormFeed = pageLength_ == 1 && pageBuffer_[0] == kFormFeed;
  if (state_.ModePanelShown || onlyFormFeed) {
    if (!continuous) ui::ShowNotice(toolkit_, kEmptyPage);
    return;
  }
  if (pageLength_ == 0) {
    if (!continuous) ui::ShowNotice(toolkit_, kVtxAlreadyKept);
    return;
  }
  const std::span<const uint8_t> bytes(pageBuffer_.data(), pageLength_);
  uint32_t written = 0;
  const size_t name = continuous ? kVtxName + kContinuousOffset : kVtxName;
  const uint16_t error = WriteCapture(settings.names[name], bytes, continuous, &written);
  if (continuous) {
    pageLength_ = 0;
    return;
  }
  if (error == 0) ui::ShowNotice(toolkit_, written == bytes.size() ? kVtxKept : kPartlyLost);
}

void CaptureModule::StopContinuous(int kind) {
  bool* flags[] = {&state_.ContinuousAscii, &state_.ContinuousVtx, &state_.ContinuousAddresses};
  if (kind < 1 || kind > 3 || !*flags[kind - 1]) return;
  if (kind == 1) CaptureAsciiScreen(true);
  if (kind == 2) CaptureVtxPage(true);
  if (kind == 3) CaptureAddresses(true);
  *flags[kind - 1] = false;
  // The timer's letters stand at columns 25, 26, 27 (1-based), 65, 66, 67 on an 80-column screen.
  const int column = (videotex::ScreenWidth(terminal_) == 80 ? 65 : 25) + kind - 1;
  videotex::WriteCellAt(terminal_, column, videotex::kStatusRow, ' ', kGreySpace);
  ui::ShowNotice(toolkit_, kStopNotices[size_t(kind - 1)]);
}

void CaptureModule::StopContinuousCaptures() {
  for (int kind = 1; kind <= 3; ++kind) StopContinuous(kind);
}

}  // namespace capture
