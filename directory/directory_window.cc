// The directory window, in the directory panel's colours (shifted columns):
//
//   row  2  ┌─────────ANNUAIRE TELEPHONIQUE────*────┐   "*" while modified
//   row  3  ╞══════════════════════════════════════╡
//   row  4  │Fichier annuaire édité =     TEL.ANR  │   the name centred in columns 27..38
//   row  5  │ N° │ Nom │ Numéro │ Service │Conf.CNF│
//   row  6  │────┼─────┼────────┼─────────┼────────│
//   rows 7..22 sixteen entries, the selected one inverted
//   row 23  ├──────────Pré-code = 0────────────────┤   or 20 "─" without a prefix
//   row 24  │↑↓ ◄► HOME END INS DEL Lit Ecr Clr Esc│   the three command pages
//   row 25  └─←────────────────────────────────────→┘
#include <array>
#include <optional>
#include <string_view>

#include "directory/directory_editing.h"
#include "directory/directory_module.h"
#include "ui/file_names.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace directory {

namespace {

constexpr int kFirstRow = 7;
constexpr int kCommandRow = 24;
// CP437: \202 é, \205 à, \370 °, \376 ■, \021 ◄, \020 ►, \030 ↑, \031 ↓.
constexpr std::array<std::string_view, 3> kPages = {
    "HOME END INS DEL Lit Ecr Clr Esc",
    "Nettoye Trie Imprime Pr\202code Esc",
    " D\202place  Appel_du_num\202ro  | Esc",
};
static_assert(kPages.size() == 3);
constexpr std::string_view kEditHelp = " \"Enter\" valide \376 \"Esc\" champs suivant";
constexpr std::string_view kEmptyEntry = "Abonn\202 d\202sign\202 VIDE !";
constexpr std::string_view kNothingToPrint = "RIEN \205 imprimer !";
constexpr std::string_view kNoPrinter = "Imprimante inaccessible !";
constexpr std::string_view kPrintError = "Erreur d'impression !";

constexpr int kDialCommand = 12;
constexpr int kHangUpCommand = 14;
constexpr uint32_t kCallPollMs = 50;
// The service text waits for the server's first page to come.
constexpr uint32_t kServiceDelayMs = 10000;

bool Cancelled(const state::TerminalState& s) {
  return s.EscapePressed || s.Interrupted;
}

std::string Padded(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

}  // namespace

void DirectoryModule::DrawWindow() {
  ui::Toolkit& tk = toolkit_;
  const ui::ColourPair panel = tk.palette.InUse(ui::Panel::kDirectory);
  ui::SetColours(tk, panel);
  ui::OpenFrame(tk, 1, 2, 40, 25, ui::kSingleFrame, ui::Placement::kShifted);
  for (int row = 3; row < 25; ++row) ui::PutTextShifted(tk, 2, row, std::string(38, ' '));
  ui::PutTextShifted(tk, 1, 3, "\306" + std::string(38, '\315') + "\265");
  for (int row = 5; row <= 22; ++row) {
    for (const int column : {6, 12, 21, 31}) ui::PutCharShifted(tk, column, row, '\263');
  }
  ui::PutTextShifted(tk, 2, 6,
                     "\304\304\304\304\305\304\304\304\304\304\305" + std::string(8, '\304') +
                         "\305" + std::string(9, '\304') + "\305" + std::string(8, '\304'));
  ui::PutTextShifted(tk, 1, 23, "\303" + std::string(38, '\304') + "\264");
  ui::PutTextShifted(tk, 11, 2, "ANNUAIRE TELEPHONIQUE");
  ui::PutTextShifted(tk, 3, 5, "N\370");
  ui::PutTextShifted(tk, 8, 5, "Nom");
  ui::PutTextShifted(tk, 14, 5, "Num\202ro");
  ui::PutTextShifted(tk, 23, 5, "Service");
  ui::PutTextShifted(tk, 32, 5, "Conf.CNF");
  if (tk.flags.MousePresent) ui::SetColours(tk, tk.palette.white, panel.background);
  ui::PutCharShifted(tk, 3, 25, '\033');
  ui::PutCharShifted(tk, 38, 25, '\032');
}

void DirectoryModule::DrawCommandLine() {
  ui::Toolkit& tk = toolkit_;
  ui::SetColours(tk, tk.palette.InUse(ui::Panel::kDirectory));
  ui::PutTextShifted(tk, 2, kCommandRow, std::string(38, ' '));
  ui::PutTextShifted(tk, 2, kCommandRow, "\030\031 \021\020");
  ui::PutTextShifted(tk, 8, kCommandRow, kPages[size_t(page_)]);
}

void DirectoryModule::DrawEntries() {
  ui::Toolkit& tk = toolkit_;
  const ui::ColourPair panel = tk.palette.InUse(ui::Panel::kDirectory);
  ui::SetColours(tk, panel);
  ui::PutCharShifted(tk, 34, 2, modified_ ? '*' : '\304');
  ui::PutTextShifted(tk, 2, 4, "Fichier annuaire \202dit\202 =              ");
  const std::string name(ui::NamePart(fileName_).substr(0, 12));
  ui::PutTextShifted(tk, 27 + int(12 - name.size()) / 2, 4, name);
  for (int i = 0; i < kShownEntries; ++i) {
    const int n = view_.first + i;
    const formats::anr::DirectoryEntry& e = entries_[size_t(n - 1)];
    const int row = kFirstRow + i;
    if (n == view_.selected) {
      ui::SetColours(tk, panel.background, panel.text);
    } else {
      ui::SetColours(tk, panel);
    }
    const std::string number = (n < 10 ? " " : "") + std::to_string(n);
    ui::PutTextShifted(tk, 2, row, " " + number + " ");
    ui::PutTextShifted(tk, 7, row, Padded(e.name, 5));
    ui::PutTextShifted(tk, 13, row, Padded(e.number, 8));
    ui::PutTextShifted(tk, 22, row, Padded(e.service, 9));
    ui::PutTextShifted(tk, 32, row, Padded(e.config, 8));
  }
  ui::SetColours(tk, panel);
  ui::PutTextShifted(tk, 2, 23, std::string(38, '\304'));
  const formats::anr::DirectoryEntry& selected = entries_[size_t(view_.selected - 1)];
  if (selected.prefix.empty()) {
    ui::PutTextShifted(tk, 12, 23, std::string(20, '\304'));
  } else {
    ui::PutTextShifted(tk, 12, 23, "Pr\202-code = ");
    ui::PutTextShifted(tk, 23, 23, selected.prefix);
  }
}

void DirectoryModule::EditField(std::string& field, int column, int maxLength, int width,
                                bool digitsOnly) {
  ui::Toolkit& tk = toolkit_;
  const ui::ColourPair panel = tk.palette.InUse(ui::Panel::kDirectory);
  ui::SetColours(tk, panel.background, panel.text);
  ui::GotoShifted(tk, column, kFirstRow + view_.selected - view_.first);
  ui::EditLine(tk, field, maxLength, column + tk.flags.ColumnOffset, width, digitsOnly, true);
}

void DirectoryModule::EditEntry() {
  ui::Toolkit& tk = toolkit_;
  modified_ = true;
  ui::SetColours(tk, tk.palette.InUse(ui::Panel::kDirectory));
  ui::PutTextShifted(tk, 2, kCommandRow, Padded(kEditHelp, 38));
  formats::anr::DirectoryEntry& e = entries_[size_t(view_.selected - 1)];
  EditField(e.name, 7, int(formats::anr::kNameLength), 5, false);
  EditField(e.number, 13, int(formats::anr::kNumberLength), 8, true);
  EditField(e.service, 22, int(formats::anr::kServiceLength), 9, false);
  EditField(e.config, 32, int(formats::anr::kConfigLength), 8, false);
  if (e.number.empty()) e.prefix.clear();
  DrawCommandLine();
}

void DirectoryModule::EditPrefix() {
  formats::anr::DirectoryEntry& e = entries_[size_t(view_.selected - 1)];
  if (e.number.empty()) {
    ui::ShowError(toolkit_, kEmptyEntry);
    return;
  }
  ui::Toolkit& tk = toolkit_;
  ui::SetColours(tk, tk.palette.InUse(ui::Panel::kDirectory));
  ui::GotoShifted(tk, 23, 23);
  ui::EditLine(tk, e.prefix, int(formats::anr::kPrefixLength), 23 + tk.flags.ColumnOffset,
               int(formats::anr::kPrefixLength), false, true);
  modified_ = true;
}

void DirectoryModule::PrintDirectory() {
  if (LastUsedEntry(entries_) == 0) {
    ui::ShowError(toolkit_, kNothingToPrint);
    return;
  }
  if (!ui::PrinterReady(toolkit_)) {
    ui::ShowError(toolkit_, kNoPrinter);
    return;
  }
  for (const char c : PrintedListing(entries_)) {
    if (ui::PrintChar(toolkit_, uint8_t(c)) != 0) {
      ui::ShowError(toolkit_, kPrintError);
      return;
    }
  }
}

bool DirectoryModule::CallEntry() {
  ui::Toolkit& tk = toolkit_;
  const formats::anr::DirectoryEntry e = entries_[size_t(view_.selected - 1)];
  if (e.number.empty() || state_.modemControl != state::kHayesControl) {
    ui::Beep(tk, 500, 500);
    return false;
  }
  ui::Beep(tk, 800, 200);
  peers_->ModemCommand(kDialCommand, e.prefix + e.number);
  while (!state_.connected) {
    bool got = false;
    const uint8_t key = ui::PollKey(tk, &got);
    if (got) {
      if (key != ui::kKeyEsc) return false;  // the call goes on, the window stays
      ui::Beep(tk, 800, 100);
      ui::Beep(tk, 500, 100);
      peers_->ModemCommand(kHangUpCommand, "");
      return false;
    }
    if (state_.QuitRequested || state_.Interrupted) return false;
    machine_.Delay(kCallPollMs);
  }
  if (!e.service.empty()) {
    machine_.Delay(kServiceDelayMs);
    if (serial::ComWrite(link_, reinterpret_cast<const uint8_t*>(e.service.data()),
                         uint16_t(e.service.size())) != 0) {
      ui::Beep(tk, 500, 500);
    }
    peers_->EncodeKey(ui::kKeyEnter, 0, false);
  }
  return true;
}

void DirectoryModule::RunWindow() {
  ui::Toolkit& tk = toolkit_;
  for (;;) {
    DrawEntries();
    const ui::WaitResult wait = ui::WaitKeyOrClick(tk);
    if (wait.end == ui::WaitEnd::kInterrupted || state_.QuitRequested) return;
    if (wait.end != ui::WaitEnd::kKey) continue;
    std::optional<Move> move;
    switch (wait.key) {
      case ui::kKeyUp:
        move = Move::kUp;
        break;
      case ui::kKeyDown:
        move = Move::kDown;
        break;
      case ui::kKeyPgUp:
        move = Move::kPgUp;
        break;
      case ui::kKeyPgDn:
        move = Move::kPgDn;
        break;
      case ui::kKeyHome:
        move = Move::kHome;
        break;
      case ui::kKeyEnd:
        move = Move::kEnd;
        break;
      case ui::kKeyLeft:
        page_ = (page_ + 2) % 3;
        DrawCommandLine();
        break;
      case ui::kKeyRight:
        page_ = (page_ + 1) % 3;
        DrawCommandLine();
        break;
      case ui::kKeyEnter:
        if (moving_) {
          moving_ = false;
          ui::SetCursorSize(tk, 7);
        } else {
          EditEntry();
        }
        break;
      case ui::kKeyIns:
        if (InsertEntry(entries_, view_.selected)) {
          modified_ = true;
        } else {
          ui::Beep(tk, 500, 500);
        }
        break;
      case ui::kKeyDel:
        DeleteEntry(entries_, view_.selected);
        modified_ = true;
        break;
      case 'L':
        AskSaveDirectory(true);
        if (!Cancelled(state_)) ReadDirectory(true);
        break;
      case 'E':
        while (SaveDirectory(false) != 0 && !Cancelled(state_)) {
        }
        break;
      case 'C':
        AskSaveDirectory(true);
        if (!Cancelled(state_)) {
          entries_ = {};
          fileName_ = kDirectoryMask;
          modified_ = false;
        }
        break;
      case 'N': {
        const formats::anr::Directory before = entries_;
        CleanEntries(entries_);
        // A cleaned directory is a changed one, to be offered for saving like any edit.
        if (entries_ != before) modified_ = true;
        view_ = MoveView(view_, Move::kHome);
        break;
      }
      case 'T':
        SortEntries(entries_);
        modified_ = true;
        view_ = MoveView(view_, Move::kHome);
        break;
      case 'I':
        PrintDirectory();
        break;
      case 'P':
        EditPrefix();
        break;
      case 'D':
        moving_ = !moving_;
        ui::SetCursorSize(tk, moving_ ? 0 : 7);
        break;
      case ui::kKeyF1:
        peers_->ShowHelp("ANNUAIRE.HLP", &helpPage_);
        break;
      case 'A':
        if (CallEntry()) return;
        break;
      case ui::kKeyEsc:
        return;
      default:
        break;
    }
    if (move) {
      if (moving_) {
        view_ = CarryEntry(entries_, view_, *move);
        modified_ = true;
      } else {
        view_ = MoveView(view_, *move);
      }
    }
  }
}

}  // namespace directory
