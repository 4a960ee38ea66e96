// What the screen model and the decoder reach around them in QUILMAR: the line through the
// serial wrappers, the toolkit's error box and mouse, and the seams of the modules to come.
#include "core/quilmar.h"
#include "ui/message_box.h"
#include "ui/mouse.h"

namespace core {

void EmulatorHooks::SendToLine(const uint8_t* bytes, uint16_t count) {
  serial::ComWrite(q_.link, bytes, count);
}
void EmulatorHooks::FeedPageByte(uint8_t b) {
  q_.seams.FeedPageByte(q_, b);
}
void EmulatorHooks::OnPageChange() {
  q_.seams.OnPageChange(q_);
}
void EmulatorHooks::CaptureAsciiScreen(bool closing) {
  q_.seams.CaptureAsciiScreen(q_, closing);
}
void EmulatorHooks::StopContinuousVtxAndAddresses() {
  q_.seams.StopContinuousVtxAndAddresses(q_);
}
void EmulatorHooks::EmptyPageBuffer() {
  q_.seams.EmptyPageBuffer(q_);
}
void EmulatorHooks::DecodeTeleInfo(uint8_t b) {
  q_.seams.DecodeTeleInfo(q_, b);
}
void EmulatorHooks::TeleInfoAttribute(std::string_view parameters) {
  q_.seams.TeleInfoAttribute(q_, parameters);
}
void EmulatorHooks::ArmCaptureAtBottom() {
  q_.seams.ArmCaptureAtBottom(q_);
}
void EmulatorHooks::EndConnection() {
  q_.seams.EndConnection(q_);
}
void EmulatorHooks::ZeroChronometer() {
  q_.seams.ZeroChronometer(q_);
}
void EmulatorHooks::SelectService(uint16_t serviceIndex) {
  q_.seams.SelectService(q_, serviceIndex);
}
void EmulatorHooks::LayoutChanged() {
  q_.seams.DrawSidePanel(q_);
}
void EmulatorHooks::ShowError(std::string_view cp437) {
  ui::ShowError(q_.toolkit, cp437);
}
void EmulatorHooks::HideMouse() {
  ui::HidePointer(q_.toolkit);
}
void EmulatorHooks::ShowMouse() {
  ui::ShowPointer(q_.toolkit);
}
void EmulatorHooks::GetMousePosition(int* column, int* row) {
  *column = ui::MouseColumn(q_.toolkit);
  *row = ui::MouseRow(q_.toolkit);
}
void EmulatorHooks::SetMousePosition(int column, int row) {
  if (q_.state.MousePresent) ui::SetMousePosition(q_.toolkit, column, row);
}
void EmulatorHooks::SetMouseColumns(int first, int last) {
  ui::SetColumnLimits(q_.toolkit, first, last);
}

}  // namespace core
