// The defaults of the seams: nothing, or the least the rest of the program relies on.
#include "core/seams.h"

#include "core/quilmar.h"
#include "ui/keys.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"

namespace core {

void ProgramSeams::ResetTerminalScreen(Quilmar& q) {
  videotex::ClearTerminalScreen(q.terminal);
  videotex::ResetAttributes(q.terminal);
  q.terminal.screen.attribute = videotex::kPlainAttribute;
  DrawModePanel(q);
  videotex::SetCursor(q.terminal, 1, videotex::kFirstPageRow);
  videotex::SetCursorSize(q.terminal, q.state.mode == state::kVideoTex ? 7 : 5);
}

void ProgramSeams::InitialiseModem(Quilmar& q) {
  ModemCommand(q, 0, "AT Z0");
  ModemCommand(q, 1, "");
}

bool ProgramSeams::ServeKeyboard(Quilmar& q) {
  bool got = false;
  ui::PollKey(q.toolkit, &got);
  return got;
}

void ProgramSeams::SendNextMessagePiece(Quilmar& q, std::string* echo) {
  (void)echo;
  q.state.messageSending = false;
}

void ProgramSeams::WriteLogRecord(Quilmar& q) {
  q.state.logPending = false;
}

void ProgramSeams::EndConnection(Quilmar& q) {
  q.state.serviceIndex = 0;
  q.state.logPending = true;
}

void ProgramSeams::StopContinuousVtxAndAddresses(Quilmar& q) {
  q.state.ContinuousVtx = false;
  q.state.ContinuousAddresses = false;
}

void ProgramSeams::StopContinuousCaptures(Quilmar& q) {
  q.state.ContinuousAscii = false;
  StopContinuousVtxAndAddresses(q);
}

}  // namespace core
