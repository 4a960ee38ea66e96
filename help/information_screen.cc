// The information screen (Alt-F7): the version, memory, line driver, directory, locks, emulation
// mode, connection state, times and costs, the live fields redrawn until the user leaves.
#include <cstdio>

#include "help/help_module.h"
#include "help/information.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/file_services.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace help {

namespace {

constexpr uint8_t kSquare = 254;  // ■
constexpr uint32_t kRedrawMs = 50;

std::string Square(std::string_view text) {
  return std::string(1, char(kSquare)) + std::string(text);
}

std::string Number(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

}  // namespace

// Writes only what can change while the screen is up, over the labels ShowInformation has drawn
// once. It runs on every pass without clearing first, so a field has to cover what it wrote
// before.
void HelpModule::DrawInformationFields(bool colour) {
  ui::Toolkit& tk = toolkit_;
  const ui::ColourPair info = tk.palette.InUse(ui::Panel::kInfo);
  const pc::dos::Date date = machine_.dos().GetDate();
  ui::PutTextShifted(tk, 8, 5,
                     Number(date.day, 2) + "  " + std::string(MonthName(date.month)) + "  " +
                         std::to_string(date.year));

  struct Lock {
    int column;
    bool on;
    std::string_view onText, offText;
  };
  // The two spellings of each lock have the same length, so one replaces the other in place.
  const Lock locks[] = {{6, ui::CapsLockOn(tk), "CAPSLOCK", "CapsLock"},
                        {17, ui::NumLockOn(tk), "NUMLOCK", "NumLock"},
                        {27, ui::ScrollLockOn(tk), "SCROLLLOCK", "ScrollLock"}};
  for (const Lock& lock : locks) {
    // On a colour screen a lock that is on takes the notice background as its text colour;
    // otherwise the capitals alone show it.
    ui::SetColours(tk, lock.on && colour ? tk.palette.noticeBackground : info.text,
                   info.background);
    ui::PutTextShifted(tk, lock.column, 14, lock.on ? lock.onText : lock.offText);
  }
  // The last lock may have left the notice colour in use, so the panel's own colours are set again
  // for the remaining fields.
  ui::SetColours(tk, info);

  ui::PutTextShifted(tk, 6, 19,
                     "Syst\x8Ame " + ConnectionText(state_.connected, state_.serviceIndex));
  // The total does not yet hold the current connection, whose time is added to this local copy:
  // 0:05:10 and 0:03:12 show as 0:08:22.
  ui::ClockTime total = peers_->TotalTime();
  if (state_.connected) {
    const ui::ClockTime now = peers_->ConnectionTime().time;
    ui::AddTime(total, now.hours, now.minutes, now.seconds);
  }
  ui::PutTextShifted(tk, 28, 20, Number(total.hours, 3));
  ui::PutTextShifted(tk, 32, 20, Number(total.minutes, 2));
  ui::PutTextShifted(tk, 35, 20, Number(total.seconds, 2));
  // Read once, so that both cost lines of a pass rest on the same figure.
  const double running = peers_->RunningCost();
  ui::PutTextShifted(tk, 24, 22, Francs(running));
  ui::PutTextShifted(tk, 24, 23, Francs(peers_->TotalCost() + running));
}

// Draws the fixed labels, then loops over the live fields until the user leaves, and gives the
// screen back. When the line has priority it returns before anything is saved or changed.
void HelpModule::ShowInformation() {
  if (LineHasPriority()) return;
  ui::Toolkit& tk = toolkit_;
  const ui::ScreenState saved = ui::SaveScreenState(tk);
  // The pointer is hidden before the box is saved, and again before it is restored, so its mark
  // does not end up in the copy or on the restored cells.
  ui::HidePointer(tk);
  ui::SetCursorSize(tk, 7);
  const ui::SavedArea area = ui::SaveBox(tk, 1, 3, 40, 24);
  const ui::ColourPair info = tk.palette.InUse(ui::Panel::kInfo);
  const bool colour = tk.flags.ColourScreen != 'N';
  ui::SetColours(tk, info);
  ui::DrawFrame(tk, 1, 3, 40, 24, ui::kDoubleFrame, ui::Placement::kShifted);
  for (int row = 4; row <= 23; ++row) ui::PutTextShifted(tk, 2, row, std::string(38, ' '));

  if (state_.MousePresent) ui::SetColours(tk, tk.palette.white, info.background);
  ui::PutTextShifted(tk, 13, 24, "Esc");
  ui::SetColours(tk, info);
  ui::PutTextShifted(tk, 16, 24, " pour quitter");
  ui::PutTextShifted(tk, kProgramLineColumn, 4, kProgramLine);
  ui::PutTextShifted(tk, 2, 6, std::string(38, '-'));
  ui::PutTextShifted(
      tk, 4, 7,
      Square(" M\x82moire vive dispo.: " + std::to_string(ui::FreeMemoryKB(tk)) + " Ko."));
  // Without a link the zeroed buffer reads as an empty string and the line ends after "v ".
  char version[5] = {};
  if (link_ != nullptr) serial::ComVersionText(*link_, version);
  ui::PutTextShifted(tk, 4, 9, Square(std::string(" Liaison s\x82rie: BRAZELIN v ") + version));
  pc::dos::DiskFree free;
  // Drive 0 means the current drive to DOS. A failed call shows 0 Ko. The division comes last, so
  // clusters smaller than 1 KB are not lost.
  const uint32_t freeKB =
      machine_.dos().GetDiskFree(0, &free) != 0
          ? 0
          : uint32_t(free.availableClusters) * free.sectorsPerCluster * free.bytesPerSector / 1024;
  ui::PutTextShifted(tk, 4, 11,
                     Square(" R\x82pertoire actif: (" + Number(int(freeKB), 7) + " Ko.)"));
  const std::string directory = ShownDirectory(ui::CurrentDirectory(tk));
  ui::PutTextShifted(tk, DirectoryColumn(int(directory.size())), 12, directory);
  ui::PutCharShifted(tk, 4, 14, kSquare);
  ui::PutTextShifted(tk, 4, 16, Square(" EMULATION des Minitels \"1B\" et \"2\""));
  ui::PutTextShifted(tk, 9, 17, ModeText(state_.mode));
  ui::PutCharShifted(tk, 4, 19, kSquare);
  // The gaps around the colons take the hours at column 28, the minutes at 32 and the seconds at
  // 35.
  ui::PutTextShifted(tk, 4, 20, "  Temps TOTAL en ligne=    :  :  ");
  ui::PutTextShifted(tk, 4, 22, Square(" Co\x96t en cours...:           FF"));
  ui::PutTextShifted(tk, 4, 23, "  Co\x96t au total...:           FF");

  if (state_.MousePresent) {
    // The pointer is held on the three letters of "Esc", so a click needs no check of its
    // position.
    ui::SetColumnLimits(tk, 13, 15);
    ui::SetRowLimits(tk, 24, 24);
  }
  ui::ShowPointer(tk);
  for (;;) {
    // While the screen is blanked nothing is drawn, but keys, clicks and the line are still
    // watched.
    if (!terminal_.screen.blanked) DrawInformationFields(colour);
    bool got = false;
    const uint8_t key = ui::PollKey(tk, &got);
    if (got && (key == ui::kKeyEsc || key == ui::kKeyClick)) break;
    if (tk.flags.Interrupted || tk.flags.QuitRequested || ui::ClickEvent(tk)) break;
    if (LineHasPriority()) break;
    machine_.Delay(kRedrawMs);
  }
  ui::HidePointer(tk);
  ui::RestoreBox(tk, area);
  ui::RestoreScreenState(tk, saved);
  // The Esc that closed this screen must not count as an Escape for the caller.
  tk.flags.EscapePressed = false;
}

}  // namespace help
