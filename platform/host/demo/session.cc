/*
 * Runs one visitor's dialogue as a state machine fed with bytes. Feed passes each byte to the key
 * reader, and a completed key goes to Key or Character, which change the state and return the
 * bytes to send. Screen changes go through Show, which also tracks the mode the terminal is left
 * in, because later cursor moves and messages are encoded for that mode. Start comes first, as it
 * draws the title and sets the mode to Videotex. Typed text lives in the two field lists, apart
 * from the screen shown, so it survives a change of page until something clears it.
 */
#include "platform/host/demo/session.h"

#include <array>
#include <utility>

namespace demo {

namespace {

// The page of each screen, and the help page its Guide shows.
struct ScreenPages {
  Screen screen;
  std::string_view page;
  std::string_view guide;
};
// Rows stand in the order of Screen, because PageName indexes them by the enum's value. The kGuide
// row is empty: a guide's name comes from the row of the screen it explains.
constexpr std::array<ScreenPages, 11> kScreenPages = {{
    {Screen::kTitle, "title", "guide_title"},
    {Screen::kSommaire, "sommaire", "guide_sommaire"},
    {Screen::kNews1, "news1", "guide_news"},
    {Screen::kNews2, "news2", "guide_news"},
    {Screen::kDirectory, "directory", "guide_directory"},
    {Screen::kAnswers, "answers", "guide_answers"},
    {Screen::kModes, "modes", "guide_modes"},
    {Screen::kMixte, "mixte", "guide_mixte"},
    {Screen::kTeleInfo, "teleinfo", "guide_teleinfo"},
    {Screen::kGuide, "", ""},
    {Screen::kGoodbye, "goodbye", ""},
}};
// Only the count is checked, 10 + 1 rows; a swapped pair would still build.
static_assert(kScreenPages.size() == size_t(Screen::kGoodbye) + 1);

// The Sommaire's choices, typed as their number.
constexpr std::array<Screen, 4> kChoices = {Screen::kNews1, Screen::kDirectory, Screen::kModes,
                                            Screen::kTitle};

constexpr int kMessageRow = 23;
constexpr char kFieldFiller = '.';

std::vector<PageField> FieldsOf(std::string_view page) {
  const PageData* data = FindPage(page);
  if (!data) return {};
  return {data->fields.begin(), data->fields.end()};
}

std::string_view PageBytes(std::string_view name) {
  const PageData* data = FindPage(name);
  return data ? data->bytes : std::string_view();
}

}  // namespace

std::string_view PageName(Screen screen, Screen guideOf) {
  if (screen == Screen::kGuide) return kScreenPages[size_t(guideOf)].guide;
  return kScreenPages[size_t(screen)].page;
}

Session::Session() {
  for (const PageField& f : FieldsOf("sommaire")) sommaireFields_.push_back({f, {}});
  for (const PageField& f : FieldsOf("directory")) directoryFields_.push_back({f, {}});
}

std::string Session::Start() {
  // Show works out its switch sequence from this value, so it must be set first.
  terminalMode_ = TerminalMode::kVideotex;
  return Show(Screen::kTitle);
}

std::string Session::Feed(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += Feed(uint8_t(c));
  return out;
}

std::string Session::Feed(uint8_t byte) {
  if (ended()) return "";
  const KeyEvent event = reader_.Feed(byte);
  switch (event.kind) {
    case KeyEvent::Kind::kNone:
      return "";
    case KeyEvent::Kind::kFunction:
      return Key(event.key);
    case KeyEvent::Kind::kCharacter:
      return Character(event);
  }
  return "";
}

const std::vector<Session::Field>* Session::FieldsHere() const {
  if (screen_ == Screen::kSommaire) return &sommaireFields_;
  if (screen_ == Screen::kDirectory) return &directoryFields_;
  return nullptr;
}

std::vector<Session::Field>* Session::FieldsHere() {
  // as_const picks the const overload; without it this would call itself for ever. Casting const
  // away is allowed because this object is not const here.
  return const_cast<std::vector<Field>*>(std::as_const(*this).FieldsHere());
}

std::string Session::FieldText(size_t field) const {
  const std::vector<Field>* fields = FieldsHere();
  if (!fields || field >= fields->size()) return "";
  std::string text;
  for (const Typed& t : (*fields)[field].typed) text += t.letter;
  return text;
}

Session::Field* Session::CurrentField() {
  std::vector<Field>* fields = FieldsHere();
  if (!fields || fields->empty()) return nullptr;
  if (fieldIndex_ >= fields->size()) fieldIndex_ = 0;
  return &(*fields)[fieldIndex_];
}

std::string Session::CursorToField() {
  Field* f = CurrentField();
  if (!f) return "";
  VtxWriter w(terminalMode_);
  // One typed character fills one column however many bytes it took: a field at column 2 holding
  // DU and é puts the cursor at column 5.
  w.At(f->place.row, int(f->place.column + f->typed.size()));
  return w.Take();
}

std::string Session::Show(Screen screen) {
  screen_ = screen;
  if (screen == Screen::kTitle) revealed_ = false;
  fieldIndex_ = 0;
  const PageData* page = FindPage(PageName(screen_, guideOf_));
  if (!page) return "";
  VtxWriter w(terminalMode_);
  // The switch is encoded from the mode the terminal is in now, and goes ahead of the page, whose
  // bytes are meant for page->mode.
  w.SwitchTo(page->mode);
  std::string out = w.Take();
  if (screen_ == Screen::kAnswers) {
    out += AnswerPage(page->bytes, answers_, answerPage_);
  } else {
    out += page->bytes;
  }
  // Set before the fields are drawn: their cursor moves and colours must suit the mode the page
  // ended in.
  terminalMode_ = page->endMode;
  const std::vector<Field>* fields = FieldsHere();
  if (fields && !fields->empty()) {
    VtxWriter d(terminalMode_);
    for (const Field& field : *fields) {
      d.At(field.place.row, field.place.column).Fg(kWhite);
      std::string typed;
      for (const Typed& t : field.typed) typed += t.bytes;
      for (char c : typed) d.Byte(c);
      // Never negative, as Character refuses input past the width: 3 typed of 20 leave 17 dots.
      d.Run(kFieldFiller, int(field.place.width - field.typed.size()));
    }
    out += d.Take();
    out += CursorToField();
    out += kCon;
  }
  return out;
}

std::string Session::Message(std::string_view text) {
  VtxWriter w(terminalMode_);
  w.At(kMessageRow, 1);
  if (terminalMode_ == TerminalMode::kVideotex) {
    // The erase after the text removes the tail of a longer message drawn before; the cursor then
    // returns to the field, so typing goes on there.
    w.Fg(kYellow).Text(text).Byte(kCan);
  } else {
    w.Text(text).Csi("K");
  }
  return w.Take() + CursorToField();
}

std::string Session::Character(const KeyEvent& event) {
  // The length test keeps out a letter sent with an accent sequence, even if its plain form is r.
  if (screen_ == Screen::kTitle && !revealed_ && (event.letter == 'R' || event.letter == 'r') &&
      event.bytes.size() == 1) {
    revealed_ = true;
    return std::string(PageBytes("title_reveal"));
  }
  Field* f = CurrentField();
  // A full field drops the character without echo, so the screen and the stored text stay equal.
  if (!f || f->typed.size() >= f->place.width) return "";
  f->typed.push_back({event.bytes, event.letter});
  // The terminal does not echo while connected: what the user sees typed is the service's echo.
  return event.bytes;
}

std::string Session::Key(FunctionKey key) {
  switch (key) {
    case FunctionKey::kConnexionFin:
      return Show(Screen::kGoodbye);
    case FunctionKey::kRepetition:
      return Show(screen_);
    case FunctionKey::kSommaire:
      for (Field& f : sommaireFields_) f.typed.clear();
      return Show(Screen::kSommaire);
    case FunctionKey::kGuide:
      if (screen_ == Screen::kGuide) return Message("Vous êtes dans le guide : RETOUR");
      // Reached only from another screen, so pressing Guide twice cannot make the guide return to
      // itself.
      guideOf_ = screen_;
      return Show(Screen::kGuide);
    case FunctionKey::kCorrection: {
      Field* f = CurrentField();
      if (!f || f->typed.empty()) return "";
      // One cell is undone whatever the byte count of the character: step back, overwrite with a
      // dot, step back.
      f->typed.pop_back();
      return std::string{kBs, kFieldFiller, kBs};
    }
    case FunctionKey::kAnnulation: {
      Field* f = CurrentField();
      if (!f) return "";
      f->typed.clear();
      VtxWriter w(terminalMode_);
      w.At(f->place.row, f->place.column).Fg(kWhite).Run(kFieldFiller, f->place.width);
      return w.Take() + CursorToField();
    }
    case FunctionKey::kEnvoi:
      return Envoi();
    case FunctionKey::kSuite:
      return Suite();
    case FunctionKey::kRetour:
      return Retour();
  }
  return "";
}

std::string Session::Envoi() {
  switch (screen_) {
    case Screen::kSommaire: {
      if (sommaireFields_.empty()) return "";
      const std::string choice = FieldText(0);
      if (choice.empty()) return Message("Tapez un numéro puis ENVOI");
      // Longer input counts as 0; a letter falls outside the range by its code, as 'a' - '0' is
      // 49.
      const int n = choice.size() == 1 ? choice[0] - '0' : 0;
      if (n < 1 || n > int(kChoices.size())) {
        // Cleared before Show, which would otherwise draw the refused character again.
        sommaireFields_[0].typed.clear();
        return Show(Screen::kSommaire) + Message("Choix incorrect : tapez 1 à 4");
      }
      sommaireFields_[0].typed.clear();
      return Show(kChoices[size_t(n - 1)]);
    }
    case Screen::kDirectory:
      return Search();
    case Screen::kAnswers:
      return Show(Screen::kDirectory);
    default:
      return Suite();
  }
}

std::string Session::Suite() {
  switch (screen_) {
    case Screen::kTitle:
      return Show(Screen::kSommaire);
    case Screen::kSommaire:
      return Message("Tapez un numéro puis ENVOI");
    case Screen::kNews1:
      return Show(Screen::kNews2);
    case Screen::kNews2:
      return Message("Dernière page : RETOUR");
    case Screen::kDirectory:
      if (directoryFields_.empty()) return "";
      fieldIndex_ = (fieldIndex_ + 1) % directoryFields_.size();
      return CursorToField();
    case Screen::kAnswers:
      if (answerPage_ + 1 >= AnswerPageCount(answers_.size())) {
        return Message("Dernière page : RETOUR");
      }
      ++answerPage_;
      return Show(Screen::kAnswers);
    case Screen::kModes:
      return Show(Screen::kMixte);
    case Screen::kMixte:
      return Show(Screen::kTeleInfo);
    case Screen::kTeleInfo:
      return Show(Screen::kModes);
    case Screen::kGuide:
      return Show(guideOf_);
    case Screen::kGoodbye:
      return "";
  }
  return "";
}

std::string Session::Retour() {
  switch (screen_) {
    case Screen::kTitle:
      return Message("Première page : SUITE");
    case Screen::kSommaire:
      return Show(Screen::kTitle);
    case Screen::kNews1:
      return Show(Screen::kSommaire);
    case Screen::kNews2:
      return Show(Screen::kNews1);
    case Screen::kDirectory:
      // Unlike Suite, this does not wrap: the first field leads out of the page.
      if (fieldIndex_ == 0) return Show(Screen::kSommaire);
      --fieldIndex_;
      return CursorToField();
    case Screen::kAnswers:
      if (answerPage_ == 0) return Show(Screen::kDirectory);
      --answerPage_;
      return Show(Screen::kAnswers);
    case Screen::kModes:
      return Show(Screen::kSommaire);
    case Screen::kMixte:
      return Show(Screen::kModes);
    case Screen::kTeleInfo:
      return Show(Screen::kMixte);
    case Screen::kGuide:
      return Show(guideOf_);
    case Screen::kGoodbye:
      return "";
  }
  return "";
}

std::string Session::Search() {
  const std::string name = FieldText(0), town = FieldText(1);
  if (name.empty()) {
    // The index is set before Message, whose last step moves the cursor to the current field.
    fieldIndex_ = 0;
    return Message("Indiquez un nom");
  }
  if (town.empty()) {
    fieldIndex_ = 1;
    return Message("Indiquez une localité");
  }
  // Qualified because the member of the same name hides the free function.
  std::vector<const Subscriber*> found = demo::Search(name, town);
  if (found.empty()) return Message("Aucune réponse");
  // Earlier answers are replaced only on success; the pointers are borrowed, not owned.
  answers_ = std::move(found);
  answerPage_ = 0;
  return Show(Screen::kAnswers);
}

}  // namespace demo
