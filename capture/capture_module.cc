/*
 * Loads a prepared text and feeds it to the line piece by piece. StartSending fills the buffer,
 * its length and position and raises messageSending; each SendNextMessagePiece call then encodes
 * one piece from the position and moves on, lowering the flag at the end. The flag also refuses a
 * second load, which would overwrite the buffer still being sent.
 */
#include "capture/capture_module.h"

#include <span>

#include "ui/file_chooser.h"
#include "ui/file_names.h"
#include "ui/file_services.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"

namespace capture {

namespace {

constexpr int kNameLength = 80;

}  // namespace

void CaptureModule::Start(bool helpAsked) {
  if (!helpAsked) captureDirectory = ui::ReadDirectoryVariable(toolkit_, ui::kCptPath);
  SetDefaultCaptureName(settings, 10, captureDirectory);
}

void CaptureModule::StartSending() {
  if (state_.modemControl != state::kNoModemControl && !state_.connected) {
    ui::ShowNotice(toolkit_, "Emulateur NON connect\x82 !");
    return;
  }
  if (state_.messageSending) {
    ui::ShowNotice(toolkit_, "Emission d\x82j\x85 en cours !");
    return;
  }
  std::string name = sendFileName;
  if (!ui::AskText(toolkit_, "Nom: ", 3, 21, 0, false, kNameLength, name)) return;
  if (name.empty()) name = "*.TXT";
  uint32_t length = 0;
  uint16_t error = ui::ReadFileInto(toolkit_, name, sendBuffer_, &length);
  // Any read error opens the chooser, a wildcard name or a missing file alike; only a second
  // failure is shown as an error.
  if (error != 0) {
    if (!ui::ChooseFile(toolkit_, "TXT", name).chosen) return;
    error = ui::ReadFileInto(toolkit_, name, sendBuffer_, &length);
    if (error != 0) {
      ui::ShowFileError(toolkit_, error);
      return;
    }
  }
  sendFileName = name;
  sendLength_ = std::min<size_t>(length, sendBuffer_.size());
  sendPosition_ = 0;
  // An empty file leaves the flag down, so no sending begins.
  state_.messageSending = sendLength_ > 0;
}

void CaptureModule::SendNextMessagePiece(std::string* echo) {
  echo->clear();
  if (sendPosition_ >= sendLength_) {
    state_.messageSending = false;
    return;
  }
  const std::span<const uint8_t> text(sendBuffer_.data(), sendLength_);
  const SendPiece piece =
      EncodeSendPiece(text, sendPosition_, state_.mode, SendLineEnd(settings.sendLineEnd));
  // A piece without bytes queues nothing and leaves the echo empty, yet the position still moves
  // to piece.next, so the text cannot stall there.
  if (!piece.bytes.empty()) {
    uint16_t queued = 0;
    serial::ComWrite(link_, reinterpret_cast<const uint8_t*>(piece.bytes.data()),
                     uint16_t(piece.bytes.size()), &queued);
    // A line that took nothing is asked again at the next turn, for the same character.
    if (queued == 0) return;
    *echo = piece.bytes;
  }
  sendPosition_ = piece.next;
  if (sendPosition_ >= sendLength_) state_.messageSending = false;
}

}  // namespace capture
