// The main loop over the file list, the file screen with its pages, the page and field editors,
// the program's help page and saving in place.
#include "helptool/novalune.h"

#include <algorithm>
#include <array>

#include "platform/bios/bios.h"
#include "platform/bios/vectors.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/block_letters.h"
#include "ui/file_chooser.h"
#include "ui/file_editor_program.h"
#include "ui/file_services.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message_box.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace helptool {

namespace {

// Shows and retypes help files on a 40-column box. Run hands the file list to the shared
// ui::RunFileEditorProgram, which calls ShowFile for a chosen name; ShowFile loads the file into
// `file.image` and loops over drawing and key handling. A key rises from WaitKey through EditField
// and EditPage to ShowFile, and each level keeps what it can handle; key 0 means an interruption
// all the way up. Typing changes only the image in memory and sets `modified`. Save writes the
// image to disk, and MayLeave asks before changes are dropped.
constexpr uint8_t kBlack = 0;
constexpr uint8_t kGreen = 2;
constexpr uint8_t kCyan = 3;
constexpr uint8_t kGrey = 7;
constexpr uint8_t kWhite = 15;

constexpr std::string_view kSaveQuestion = "SAUVEGARDER LES MODIFS ?";
constexpr std::string_view kSaveError = "ERREUR EN SAUVEGARDE !";
// The accents are octal escapes because these stop after three digits: in \202diter a hex escape
// would take the d as one more digit.
constexpr std::string_view kNoPagesFooter = "Pour un autre fichier \205 \202diter: ESC";

// CP437: \376 ■, \202 é, \212 è, \030 ↑, \031 ↓, \033 ←, \032 →.
constexpr std::string_view kInsertLine = "\376 Mode d'\202criture:INS(bascule curseur)";
constexpr std::array<std::string_view, 3> kPageLines = {
    "\376 Edition des pages:",
    "   PGUP, PGDN......... Autre page",
    "   CTRL-PGUP ou DN.... Page 1 ou MAXI",
};
// Shown only when editing is allowed; kPageLines is shown in both modes.
constexpr std::array<std::string_view, 7> kLineLines = {
    "   \030 \031................ Autre Ligne",
    "   CTRL-HOME ou END... Ligne 1 ou MAXI",
    "\376 Edition d'une ligne:",
    "   HOME............... D\202but de ligne",
    "   END................ Fin de ligne",
    "   \033 \032................ Autre caract\212re",
    "   DEL................ Supprime carac.",
};
// ShowProgramHelp starts at row 9: 1 insert line + 3 + 7 fill rows 9 to 19, just above the rule on
// row 20. One more line would run into that rule.
static_assert(kPageLines.size() == 3 && kLineLines.size() == 7);

ui::ToolkitOptions NovaluneToolkitOptions() {
  ui::ToolkitOptions options;
  // Typed text goes into the file as it is, so letters must keep their case.
  options.upperCaseKeys = false;
  options.altXQuits = false;
  options.shiftedFunctionKeys = false;
  options.editorCharacters = &ui::kHelpEditorCharacters;
  options.chooser.usePanelColours = false;
  options.chooser.frame = ui::ColourPair{kBlack, kCyan};
  options.chooser.current = ui::ColourPair{kWhite, kBlack};
  options.chooser.hintsAlways = true;
  options.chooser.helpRows = false;
  options.chooser.keepPosition = true;
  return options;
}

// Cuts as well as fills: "abc" at width 5 gives "abc" and two blanks, at width 2 "ab". The fixed
// width wipes what a longer text left on the row.
std::string Padded(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// Covers columns 2 to 39 of rows 7 to 20, so the frame on columns 1 and 40 and rows 6 and 21
// stays.
void ClearInside(ui::Toolkit& tk) {
  for (int row = 7; row <= 20; ++row) ui::PutTextShifted(tk, 2, row, std::string(38, ' '));
}

}  // namespace

// `flags` is declared before `tk` in the class, so it is built by the time the toolkit receives
// it; keep that order.
Novalune::Novalune(pc::Machine& m) : machine(m), tk(m, flags, NovaluneToolkitOptions()) {}

Novalune::~Novalune() = default;

int NovaluneMain(pc::Machine& machine) {
  Novalune novalune(machine);
  return novalune.Run();
}

// The callbacks capture `this`, and the program gets the address of `interrupted`, so the Novalune
// object must outlive the call.
int Novalune::Run() {
  ui::FileEditorProgram program;
  program.versionLine = kVersionLine;
  program.extension = "HLP";
  program.directoryVariable = "HELPATH";
  program.listForeground = kWhite;
  program.listBackground = kBlack;
  program.usageCode = kExitUsage;
  // Must run before a file is opened, since ShowFile and ShowProgramHelp depend on
  // `options.viewOnly`.
  program.readOptions = [this](const std::vector<std::string>& arguments) {
    options = ParseNovaluneOptions(arguments);
    flags.ExplodingFrames = options.exploding;
    return options.usage;
  };
  program.open = [this](const std::string& name) { ShowFile(name); };
  program.endLines = EndLines;
  return ui::RunFileEditorProgram(tk, program, &interrupted);
}

// Returns 0 on interruption and then leaves *extended untouched, so callers set it beforehand. A
// wait that ends with anything but a key, such as a click, is simply begun again.
uint8_t Novalune::WaitKey(bool* extended) {
  for (;;) {
    const ui::WaitResult r = ui::WaitKeyOrClick(tk);
    if (r.end == ui::WaitEnd::kInterrupted || interrupted) return 0;
    if (r.end != ui::WaitEnd::kKey) continue;
    *extended = flags.ExtendedKey;
    return r.key;
  }
}

void Novalune::ShowBanner(std::string_view name, std::string_view banner) {
  ui::SetColours(tk, kBlack, kGrey);
  ui::DrawBlockWord(tk, 8, "FICHIER");
  const std::string shown = ui::ShownFileName(name);
  const int width = int(shown.size()) + 2;
  // Centres the frame in 40 columns: a 12-character name gives width 14 and left 14, so the frame
  // spans columns 14 to 27 and the name 15 to 26.
  const int left = 1 + (40 - width) / 2;
  ui::DrawFrame(tk, left, 11, left + width - 1, 13, ui::kSingleFrame, ui::Placement::kShifted);
  ui::PutTextShifted(tk, left + 1, 12, shown);
  ui::DrawBlockWord(tk, 15, banner);
  bool extended = false;
  WaitKey(&extended);
  flags.EscapePressed = false;
}

// The inside is cleared first because a page whose title or body is not found draws nothing there
// and would leave the previous page visible.
void Novalune::DrawPage() {
  ui::SetColours(tk, kBlack, kGrey);
  ClearInside(tk);
  const std::string_view image = file.image;
  if (const auto title = formats::FindHelpEntry(image, formats::HelpEntry::kTitle, page)) {
    ui::PutTextShifted(tk, 2, 7, formats::TitleText(image, *title));
  }
  if (const auto body = formats::FindHelpEntry(image, formats::HelpEntry::kBody, page)) {
    const std::string text = formats::BodyText(image, *body);
    // Cuts the body into 38-character rows: 100 characters fill rows 9 and 10 and put 24 on row
    // 11. Text beyond row 19 is not drawn.
    for (size_t at = 0, row = 9; at < text.size() && row <= 19; at += 38, ++row) {
      ui::PutTextShifted(tk, 2, int(row), std::string_view(text).substr(at, 38));
    }
  }
  ui::PutTextShifted(tk, 33, 7, std::to_string(page) + "/" + std::to_string(pageCount));
}

// Redraws the field after each key until FieldKey reports one it does not handle itself. *p is the
// 1-based cursor position, taken in and handed back so that the column survives a change of line.
uint8_t Novalune::EditField(const formats::HelpField& field, int row, int* p, bool* extended) {
  // `field.offset` must not lie past the end of the image, or substr throws.
  FieldEditor editor = MakeFieldEditor(
      std::string_view(file.image).substr(field.offset, field.textLength), field.length, *p);
  uint8_t key = 0;
  for (;;) {
    ui::PutTextShifted(tk, 2, row, Padded(editor.text, field.length));
    ui::GotoShifted(tk, 2 + editor.p - 1, row);
    // Set again on each round, as the key just handled may have switched insert mode. The mode is
    // a member, so it lasts across fields, pages and files.
    ui::SetCursorSize(tk, insertMode ? 3 : 6);
    key = WaitKey(extended);
    if (key == 0 || FieldKey(editor, key, *extended, &insertMode)) break;
  }
  // Reached on interruption too, so text typed just before Ctrl-Break is in the image when
  // MayLeave asks about saving.
  if (editor.changed) {
    modified = true;
    formats::WriteField(file.image, field, editor.text);
  }
  *p = editor.p;
  return key;
}

uint8_t Novalune::EditPage(const std::string& name, bool* extended) {
  int line = 1;
  int p = 1;
  for (;;) {
    const std::optional<formats::HelpField> field =
        line == 0 ? formats::TitleField(file.image, page)
                  : formats::BodyLineField(file.image, page, line);
    const uint8_t key =
        EditField(field.value_or(formats::HelpField{}), line == 0 ? 7 : 8 + line, &p, extended);
    if (key == 0) return 0;
    if (!*extended) {
      if (key == ui::kKeyEsc) return key;
      line = std::min(line + 1, formats::kHelpBodyLines);  // Enter
      continue;
    }
    switch (key) {
      case ui::kKeyDown:
        line = std::min(line + 1, formats::kHelpBodyLines);
        break;
      case ui::kKeyUp:
        line = std::max(line - 1, 0);
        break;
      case kKeyCtrlHome:
        line = 1;
        break;
      case kKeyCtrlEnd:
        line = formats::kHelpBodyLines;
        break;
      // The result is not needed: after a failure `modified` stays set, so leaving the file still
      // asks.
      case ui::kKeyF10:
        Save(name);
        break;
      default:
        return key;  // F1 and the page keys: the file screen's
    }
  }
}

bool Novalune::Save(const std::string& name) {
  if (formats::SaveHelpFile(tk, name, file) != 0) {
    ui::ShowError(tk, kSaveError);
    return false;
  }
  modified = false;
  return true;
}

// 'O' leaves only once the save succeeds, and a failed save asks again. Esc stays in the file
// unless the program was interrupted; other answers leave and drop the changes.
bool Novalune::MayLeave(const std::string& name) {
  if (!modified) return true;
  bool leave = false;
  for (;;) {
    // While the question is shown a further Ctrl-Break ends it.
    flags.QuitRequested = false;
    const uint8_t answer = ui::AskAnswer(tk, kSaveQuestion, ui::ColourPair{kBlack, kGreen});
    if (answer == 'O') {
      if (!Save(name)) continue;
      leave = true;
    } else {
      leave = answer != ui::kKeyEsc || interrupted;
    }
    break;
  }
  // Puts back the request cleared for the question, so that an interruption still reaches the
  // callers.
  flags.QuitRequested = interrupted;
  return leave;
}

void Novalune::ShowProgramHelp() {
  const ui::SavedArea area = ui::SaveBox(tk, 1, 6, 40, 21);
  ui::SetColours(tk, kBlack, kCyan);
  ui::DrawFrame(tk, 1, 6, 40, 21, ui::kSingleFrame, ui::Placement::kShifted);
  ui::PutTextShifted(tk, 2, 7, Padded("AIDE  SUR   N O V A L U N E  vers. 1.3", 38));
  ui::PutTextShifted(tk, 2, 8, std::string(38, '-'));
  ui::PutTextShifted(tk, 2, 20, std::string(38, '-'));
  int row = 9;
  auto put = [&](std::string_view text) { ui::PutTextShifted(tk, 2, row++, Padded(text, 38)); };
  if (!options.viewOnly) put(kInsertLine);
  for (std::string_view text : kPageLines) put(text);
  if (!options.viewOnly) {
    for (std::string_view text : kLineLines) put(text);
  }
  ui::PutTextShifted(tk, 5, 21, "Pour quitter la page d'aide: ESC");
  for (;;) {
    bool extended = false;
    const uint8_t key = WaitKey(&extended);
    // An extended key may carry the same code as Esc, hence the test. An interruption also closes
    // the help; `interrupted` stays set for the file screen's next wait.
    if (key == 0 || (!extended && key == ui::kKeyEsc)) break;
  }
  flags.EscapePressed = false;
  ui::RestoreBox(tk, area);
}

void Novalune::ShowFile(const std::string& name) {
  const ui::ScreenState state = ui::SaveScreenState(tk);
  const ui::SavedArea area = ui::SaveBox(tk, 1, 6, 40, 21);
  ui::SetColours(tk, kBlack, kGrey);
  ui::OpenFrame(tk, 1, 6, 40, 21, ui::kSingleFrame, ui::Placement::kShifted);
  ui::SetColours(tk, kBlack, kCyan);
  ui::PutTextShifted(tk, 3, 6, ui::ShownFileName(name));
  ui::SetColours(tk, kBlack, kGrey);
  // These members outlive a file, so the previous one's page and unsaved mark must not carry over.
  modified = false;
  page = 1;

  const uint16_t error = formats::LoadHelpFile(tk, name, &file);
  if (error != 0) {
    ui::PutTextShifted(tk, 6, 21, "Pressez une touche quelconque");
    ShowBanner(name, error == ui::kNoMemory ? "TROP GROS" : "ABSENT");
  } else if ((pageCount = formats::HelpPageCount(file.image)) == 0) {
    ui::PutTextShifted(tk, 4, 21, kNoPagesFooter);
    ShowBanner(name, "VIDE");
  } else {
    ui::PutTextShifted(tk, 4, 21, Footer(options.viewOnly, pageCount));
    for (;;) {
      DrawPage();
      bool extended = false;
      uint8_t key = 0;
      // No field editor runs here, so `modified` stays false and MayLeave agrees without asking.
      if (options.viewOnly) {
        ui::SetCursorSize(tk, 7);
        key = WaitKey(&extended);
      } else {
        key = EditPage(name, &extended);
      }
      if (key == 0) {
        if (MayLeave(name)) break;
        continue;
      }
      if (!extended) {
        if (key == ui::kKeyEsc && MayLeave(name)) break;
        continue;
      }
      // View-only help lists nothing but page keys, so F1 is left out when there is a single page.
      // A result of 0 from TurnPage means the key turns no page.
      if (key == ui::kKeyF1 && !(options.viewOnly && pageCount == 1)) {
        ShowProgramHelp();
      } else if (const int next = TurnPage(page, pageCount, key)) {
        page = next;
      }
    }
  }

  ui::RestoreBox(tk, area);
  ui::RestoreScreenState(tk, state);
  flags.EscapePressed = false;
}

}  // namespace helptool
