// The replay of a VTX file: its pages drawn by the Videotex decoder as if they came from the
// line, one at a time, with paging back through the pages already seen.
#include <algorithm>
#include <cctype>
#include <vector>

#include "capture/capture_module.h"
#include "formats/vtx/vtx_file.h"
#include "platform/bios/bios.h"
#include "ui/file_chooser.h"
#include "ui/file_services.h"
#include "ui/keys.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/services.h"
#include "videotex/screen_cells.h"
#include "videotex/videotex_decoder.h"

namespace capture {

namespace {

constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kRecordSeparator = 0x1E;
constexpr uint8_t kCursorOn = 0x11;

// The replay's own bytes (its instructions, page ends and clearings) are not the file's: they
// bypass the page capture, which the file's bytes go through.
void Feed(videotex::Terminal& terminal, std::string_view bytes) {
  const bool feed = terminal.captureFeed;
  terminal.captureFeed = false;
  for (const char c : bytes) videotex::DispatchByte(terminal, uint8_t(c));
  terminal.captureFeed = feed;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(uint8_t(x)) == std::toupper(uint8_t(y));
  });
}

// Where the continuous Videotex capture's name stands in CaptureSettings::names.
constexpr size_t kContinuousVtxName = 4;
// The timer's V mark, 1-based, on a 40- and an 80-column screen.
constexpr int kVtxMarkColumn40 = 26, kVtxMarkColumn80 = 66;
constexpr uint8_t kGreySpace = 0x07;

}  // namespace

// The file of the running continuous Videotex capture, named with or without the current
// directory in front: replaying it must not append it to itself.
bool CaptureModule::IsContinuousVtxFile(std::string_view name) {
  const std::string& continuous = settings.names[kContinuousVtxName];
  if (continuous.empty()) return false;
  const std::string here = ui::CurrentDirectory(toolkit_);
  return SameName(name, continuous) || SameName(name, here + continuous) ||
         SameName(here + std::string(name), continuous);
}

bool CaptureModule::LineCalls() {
  return serial::ComBytesWaiting(link_) || state_.connected;
}

CaptureModule::ReplayStep CaptureModule::ShowInstructions() {
  const bool leftHanded = state_.LeftHanded;
  std::string page = "\x0C\x0C";
  page += "Toute clef du micro=>STOP/LIST; Esc=>FIN";
  page +=
      "1 Click en cours => pause; Click droit+ gauche (ou click central) => FIN \x19\x42"
      "edition";
  page += std::string("PgUP ou Click ") + (leftHanded ? "droit " : "gauche") +
          " = page PR\x19\x42"
          "ECEDANTE; Toute autre ou Click " +
          (leftHanded ? "gauche" : "droit ") + " = SUIVANTE. ";
  page += "  ---PRESSEZ UNE TOUCHE OU CLIQUEZ---";
  page += char(kCursorOn);
  Feed(terminal_, page);
  const ui::WaitResult wait = ui::WaitKeyOrClick(toolkit_);
  if (LineCalls()) return ReplayStep::kLineCalled;
  if (state_.Interrupted || (wait.end == ui::WaitEnd::kKey && wait.key == ui::kKeyEsc)) {
    return ReplayStep::kInterrupted;
  }
  return ReplayStep::kGoOn;
}

CaptureModule::ReplayStep CaptureModule::WaitAtPageEnd(bool* back) {
  Feed(terminal_, std::string{char(kRecordSeparator), char(kCursorOn)});
  ui::Beep(toolkit_, 100, 100);
  const ui::WaitResult wait = ui::WaitKeyOrClick(toolkit_);
  if (LineCalls()) return ReplayStep::kLineCalled;
  if (state_.Interrupted || (wait.end == ui::WaitEnd::kKey && wait.key == ui::kKeyEsc)) {
    return ReplayStep::kInterrupted;
  }
  const bool mainClick = wait.end == ui::WaitEnd::kClick && toolkit_.mouse.LeftDown;
  *back = (wait.end == ui::WaitEnd::kKey && wait.key == ui::kKeyPgUp && state_.ExtendedKey) ||
          mainClick || ui::DoubleClickPending(toolkit_);
  return ReplayStep::kGoOn;
}

CaptureModule::ReplayStep CaptureModule::PauseWhileDrawing() {
  ui::Beep(toolkit_, 100, 100);
  const ui::WaitResult wait = ui::WaitKeyOrClick(toolkit_);
  machine_.Delay(5);
  ui::ReadButtons(toolkit_);
  if (LineCalls()) return ReplayStep::kLineCalled;
  if (state_.Interrupted || (wait.end == ui::WaitEnd::kKey && wait.key == ui::kKeyEsc)) {
    return ReplayStep::kInterrupted;
  }
  ui::Beep(toolkit_, 100, 100);
  return ReplayStep::kGoOn;
}

// The file's pages are told apart by the form feed that starts each; the offsets of those met
// so far let PgUp go back whatever a page's length. The file's first form feed only clears the
// screen: the first page comes without a wait before it.
CaptureModule::ReplayStep CaptureModule::ReplayPages(formats::VtxReader& reader) {
  Feed(terminal_, std::string(1, char(kFormFeed)));
  std::vector<uint32_t> pageStarts = {0};
  uint32_t noWaitAt = 0;
  for (;;) {
    if (LineCalls()) return ReplayStep::kLineCalled;
    const uint32_t at = reader.Position();
    uint8_t b = 0;
    if (!reader.Next(&b)) return ReplayStep::kEnded;
    if (b == kFormFeed) {
      uint8_t next = 0;
      if (reader.Peek(0, &next) && next == kFormFeed) continue;  // the second one counts
      if (at != noWaitAt) {
        if (at > pageStarts.back()) pageStarts.push_back(at);
        const size_t page =
            size_t(std::lower_bound(pageStarts.begin(), pageStarts.end(), at) - pageStarts.begin());
        bool back = false;
        if (const ReplayStep step = WaitAtPageEnd(&back); step != ReplayStep::kGoOn) return step;
        if (back) {
          // The page on the screen began at page - 1; the one before it, if any, comes again.
          const uint32_t target = pageStarts[page >= 2 ? page - 2 : 0];
          if (const uint16_t error = reader.SeekTo(target)) {
            readError_ = error;
            return ReplayStep::kEnded;
          }
          noWaitAt = target;
          Feed(terminal_, std::string(1, char(kFormFeed)));
          continue;
        }
      }
    }
    videotex::DispatchByte(terminal_, b);
    machine_.Delay(1);
    bool got = false;
    ui::PollKey(toolkit_, &got);
    if (got) {
      if (const ReplayStep step = PauseWhileDrawing(); step != ReplayStep::kGoOn) return step;
    }
  }
}

void CaptureModule::ReplayVtx() {
  const bool priority = state_.MinitelPriority;
  state_.MinitelPriority = true;
  const pc::bios::CursorInfo cursor = pc::bios::GetCursor(machine_);
  readError_ = 0;

  std::string name;
  const bool chosen = ui::SelectFile(toolkit_, true, "VTX \x85 afficher ? ", 3, 21, "VTX",
                                     replayFileName, name, captureDirectory);
  ReplayStep step = ReplayStep::kEnded;
  bool shown = false;
  // The capture is suspended, its mark cleared; the timer draws it again once it is resumed.
  const bool suspended = chosen && state_.ContinuousVtx && IsContinuousVtxFile(name);
  if (suspended) {
    state_.ContinuousVtx = false;
    const int column = videotex::ScreenWidth(terminal_) == 80 ? kVtxMarkColumn80 : kVtxMarkColumn40;
    videotex::WriteCellAt(terminal_, column, videotex::kStatusRow, ' ', kGreySpace);
  }
  if (!chosen) {
    if (!state_.EscapePressed && !state_.Interrupted) {
      ui::ShowError(toolkit_, "Fichier VTX non trouv\x82 !");
    }
  } else if (uint32_t size = 0; const uint16_t error = ui::GetFileSize(toolkit_, name, &size)) {
    ui::ShowFileError(toolkit_, error);
  } else {
    formats::VtxReader reader(toolkit_);
    if (const uint16_t openError = reader.Open(name)) {
      ui::ShowFileError(toolkit_, openError);
    } else {
      shown = true;
      terminal_.fileReplay = true;
      step = ShowInstructions();
      if (step == ReplayStep::kGoOn) step = ReplayPages(reader);
      terminal_.fileReplay = false;
      if (readError_ == 0) readError_ = reader.error();
    }
  }

  if (shown) {
    if (step == ReplayStep::kLineCalled) {
      // A form feed through the page capture leaves the page buffers holding it alone.
      EmptyPageBuffer();
      videotex::DispatchByte(terminal_, kFormFeed);
    }
    state_.Interrupted = false;
    if (readError_ != 0) ui::ShowFileError(toolkit_, readError_);
    if (step == ReplayStep::kInterrupted) {
      ui::Beep(toolkit_, 150, 100);
      machine_.Delay(50);
      ui::Beep(toolkit_, 100, 100);
      ui::ShowNotice(toolkit_, "Affichage interrompu !");
    } else if (step == ReplayStep::kEnded) {
      ui::ShowNotice(toolkit_, "Affichage termin\x82...");
    }
  }
  if (suspended) state_.ContinuousVtx = true;
  pc::bios::SetCursorShape(machine_, cursor.start, cursor.end);
  state_.MinitelPriority = priority;
}

}  // namespace capture
