/*
 * Runs the configuration questions in the console window and writes the answers into a
 * configuration record and a port table. AskQuestions goes through the numbers in order and hands
 * each one to the helper for its kind of answer: a single key, a typed number, a name, the ports
 * or the modem list. The helpers print the prompt, read the input, let the rule functions of
 * config_questions judge it, then store the result and echo it on the same line. Esc normally ends
 * the whole series, with the answers already stored left in place. The modem list draws over the
 * screen and puts back what it covered.
 */
#include "install/config_screen.h"

#include <algorithm>
#include <vector>

#include "formats/cnf/cnf_file.h"
#include "install/config_dialog.h"
#include "install/config_questions.h"
#include "install/install_screen.h"
#include "install/survey_rules.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace install {

namespace cnf = formats::cnf;

namespace {

constexpr uint8_t kFieldAttr = 0x70;  // black on light grey
constexpr char kListHelp[] =
    "   \x18,\x19,PgUp,PgDn,Home,End: choix du modem; \x11\xD9: choisir; Esc: aucun. ";

pc::Console& ConsoleOf(ui::Toolkit& tk) {
  return tk.machine.console();
}

void NextLine(ui::Toolkit& tk) {
  ConsoleOf(tk).WriteLine("");
}

// The answer written after the question, on its line.
void EchoAt(ui::Toolkit& tk, int column, std::string_view text) {
  pc::Console& console = ConsoleOf(tk);
  console.GotoXY(column, console.WhereY());
  // Clearing to the end of the line removes what the prompt or an earlier field left to the right
  // before the answer is written.
  console.ClrEol();
  console.Write(text);
  NextLine(tk);
}

// Edits a field of `width` at `column` of the current line offering `text`; false on Esc.
bool EditField(ui::Toolkit& tk, int column, int width, std::string& text) {
  pc::Console& console = ConsoleOf(tk);
  const int row = console.WhereY();
  const uint8_t saved = console.textAttr;
  console.textAttr = kFieldAttr;
  console.GotoXY(column, row);
  console.Write(std::string(size_t(width), ' '));
  console.GotoXY(column, row);
  // The console counts columns from the left edge of its window, but the editor is given a screen
  // column. With a window starting at column 11, for instance, column 25 becomes 11 + 25 - 1 = 35.
  const int absolute = console.windowLeft() + column - 1;
  const ui::EditOutcome outcome = ui::EditLine(tk, text, width, absolute, width, false, true);
  // The colour is restored before the field is blanked again, so that the grey bar disappears and
  // the echo is written on the normal background.
  console.textAttr = saved;
  console.GotoXY(column, row);
  console.Write(std::string(size_t(width), ' '));
  console.GotoXY(column, row);
  // An interruption raised during the edit counts as a refusal even if the line was confirmed.
  return outcome.confirmed && !tk.flags.Interrupted;
}

// The prompt, then one key among the question's; false on Esc.
bool AskKey(ui::Toolkit& tk, const KeyQuestion& question, cnf::ConfigRecord& record) {
  pc::Console& console = ConsoleOf(tk);
  console.Write(question.prompt);
  const int column = console.WhereX();
  for (;;) {
    const uint8_t key = WaitForKey(tk);
    if (key == ui::kKeyEsc) return false;
    const std::optional<uint8_t> value = KeyAnswer(question, key);
    // A key outside the question's set is ignored without a message, and the record is not touched
    // until an answer is valid.
    if (!value) continue;
    record.values[question.setting] = *value;
    EchoAt(tk, column, EchoText(question.echo, *value));
    return true;
  }
}

bool AskNumber(ui::Toolkit& tk, const NumberQuestion& question, cnf::ConfigRecord& record) {
  pc::Console& console = ConsoleOf(tk);
  console.Write(question.prompt);
  if (!question.secondLine.empty()) {
    NextLine(tk);
    console.Write(question.secondLine);
  }
  const int column = console.WhereX();
  for (;;) {
    // The offered text is rebuilt from the record on each round, so a refused entry such as 11
    // minutes of blanking is replaced by the value still stored.
    std::string text = std::to_string(record.values[question.setting]);
    if (!EditField(tk, column, question.width, text)) return false;
    const std::optional<uint8_t> value = NumberAnswer(question.rule, text);
    if (!value) continue;
    record.values[question.setting] = *value;
    EchoAt(tk, column, NumberEcho(question.rule, *value));
    return true;
  }
}

bool AskName(ui::Toolkit& tk, const NameQuestion& question, cnf::ConfigRecord& record) {
  pc::Console& console = ConsoleOf(tk);
  console.Write(question.prompt);
  const int column = console.WhereX();
  std::string& name = record.files[question.entry];
  // The stored name may be longer than the field, so it is cut to fit before editing. The record
  // keeps the full name if the user presses Esc.
  std::string text = name.substr(0, kMaxNameLength);
  if (!EditField(tk, column, int(kMaxNameLength), text)) return false;
  name = NameAnswer(question, text);
  EchoAt(tk, column, name);
  return true;
}

bool AskPorts(ui::Toolkit& tk, PortTable& ports) {
  pc::Console& console = ConsoleOf(tk);
  for (int n = 0; n < 4; ++n) {
    console.Write(AddressPrompt(n));
    std::string text;
    // An entry that is not four characters long is asked again, starting from the current base.
    // Four characters that are not all hexadecimal do end the loop, and AddressAnswer then gives
    // the port's default.
    do {
      text = AddressText(ports.bases[size_t(n)]);
      if (!EditField(tk, kAddressColumn, 4, text)) return false;
    } while (text.size() != 4);
    ports.bases[size_t(n)] = AddressAnswer(text, kDefaultPortBases[size_t(n)]);
    EchoAt(tk, kAddressColumn, AddressText(ports.bases[size_t(n)]));
  }
  // The interrupts go back to automatic once the four addresses are in. Esc during the second loop
  // therefore leaves "A" for the ports not yet reached, whatever they held before.
  ports.irqs.fill("A");
  for (int n = 0; n < 4; ++n) {
    console.Write(InterruptPrompt(n));
    std::optional<std::string> irq;
    while (!irq) {
      std::string text = "A";
      if (!EditField(tk, kInterruptColumn, 2, text)) return false;
      irq = InterruptAnswer(text);
    }
    ports.irqs[size_t(n)] = *irq;
    EchoAt(tk, kInterruptColumn, InterruptEcho(*irq));
  }
  return true;
}

bool AskModemFile(ui::Toolkit& tk, cnf::ConfigRecord& record) {
  pc::Console& console = ConsoleOf(tk);
  console.Write("Type exacte de votre modem... ");
  const int column = console.WhereX();
  std::string name = ChooseModemFile(tk);
  // Leaving the list without a choice does not stop the questions: the generic modem name is
  // stored instead, which is why this helper returns true in both cases.
  if (name.empty()) name = cnf::kGenericModemName;
  record.files[cnf::kModemFile] = name;
  EchoAt(tk, column, name);
  return true;
}

void DrawList(ui::Toolkit& tk, const std::vector<std::string>& names, const ListView& view) {
  for (int row = 0; row < kListRows; ++row) {
    const int at = view.first + row;
    std::string text = at < view.count ? names[size_t(at)] : "";
    // Padding to 14 fills columns 49 to 62, the inside of the frame, so a shorter name or a row
    // past the end of the list wipes what was drawn there before.
    text.resize(14, ' ');
    const uint8_t attr = at == view.selected ? kSelectedAttr : kWorkAttr;
    for (size_t i = 0; i < text.size(); ++i) {
      ui::SetCellAt(tk, 49 + int(i), 9 + row, uint8_t(text[i]), attr);
    }
  }
}

}  // namespace

std::string ChooseModemFile(ui::Toolkit& tk) {
  pc::Dos& dos = tk.machine.dos();
  std::vector<std::string> names;
  pc::dos::FindData data;
  constexpr uint8_t kNotAFile =
      pc::dos::kDirectory | pc::dos::kVolumeLabel | pc::dos::kHidden | pc::dos::kSystem;
  const uint16_t error = dos.FindFirst("*.MDM", pc::dos::kArchive, &data);
  // The loop ends at the first DOS error, normally the end of the matches, or when the list holds
  // kMaxModemFiles names.
  for (uint16_t e = error; e == pc::dos::kOk && names.size() < kMaxModemFiles;
       e = dos.FindNext(&data)) {
    if (!(data.attributes & kNotAFile)) names.push_back(data.name.substr(0, 12));
  }
  // The list can be empty although the search succeeded, when the matches were all directories,
  // labels, hidden or system entries. Code 2, file not found, is shown in that case.
  if (names.empty()) {
    // An empty search ends with "no more files", which names no file.
    const uint16_t code = error == pc::dos::kOk || error == 18 ? 2 : error;
    ShowMessageBox(tk, ui::FileErrorText(code));
    return "";
  }
  pc::Console& console = ConsoleOf(tk);
  // The cursor, window and colour are read before ResetWindow changes them, since the caller still
  // has to echo the name on its own line.
  const int x = console.WhereX(), y = console.WhereY();
  const int left = console.windowLeft(), top = console.windowTop();
  const int right = console.windowRight(), bottom = console.windowBottom();
  const uint8_t attr = console.textAttr;
  const ui::SavedArea under = ui::SaveBox(tk, 48, 8, 63, 21);
  const ui::SavedArea help = ui::SaveBox(tk, 1, 25, 80, 25);
  console.ResetWindow();
  console.textAttr = kWorkAttr;
  ui::DrawFrame(tk, 48, 8, 63, 21, ui::kSingleFrame, ui::Placement::kAbsolute);
  DrawKeyHelp(tk, 1, kListHelp);
  ListView view{int(names.size()), 0, 0};
  ListAction action = ListAction::kMoved;
  while (action != ListAction::kChosen && action != ListAction::kNoChoice) {
    DrawList(tk, names, view);
    action = ListKey(view, WaitForKey(tk));
  }
  ui::RestoreBox(tk, help);
  ui::RestoreBox(tk, under);
  console.textAttr = attr;
  // The cursor position was read relative to this window, so the window is put back before GotoXY.
  console.Window(left, top, right, bottom);
  console.GotoXY(x, y);
  return action == ListAction::kChosen ? names[size_t(view.selected)] : "";
}

bool AskQuestions(ui::Toolkit& tk, cnf::ConfigRecord& record, PortTable& ports) {
  ConsoleOf(tk).ClrScr();
  auto& v = record.values;
  for (int number = 1; number <= kLastNameQuestion; ++number) {
    bool answered = true;
    // This is worked out again on each round because question 15 sets the modem type. The
    // questions that depend on it come later, so they follow the new answer and not the old one.
    const bool hayes = v[cnf::kModem] == 2;
    if (number == 3 || number == 5 || number == 20) {
      answered = AskNumber(tk, NumberQuestionNumber(number), record);
    } else if (number == 13) {
      answered = AskPorts(tk, ports);
    } else if (number == 16) {
      if (hayes) answered = AskModemFile(tk, record);
      // A modem that is not a Hayes has no definition file, and a name left from an earlier
      // configuration must go.
      if (!hayes) record.files[cnf::kModemFile].clear();
    } else if (number >= kFirstNameQuestion) {
      answered = AskName(tk, NameQuestionNumber(number), record);
    } else {
      const KeyQuestion& question = KeyQuestionNumber(number);
      if (question.hayesOnly && !hayes) {
        // Recall is switched off when its question is skipped, while the dialling and control
        // settings keep their earlier values.
        if (question.setting == cnf::kRecall) v[cnf::kRecall] = 0;
        continue;
      }
      answered = AskKey(tk, question, record);
    }
    if (!answered) return false;
  }
  return true;
}

}  // namespace install
