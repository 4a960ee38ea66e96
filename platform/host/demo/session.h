// One user's visit to the demonstration service: what it sends for every byte the terminal
// sends. Pure (bytes in, bytes out), so that every path through the pages can be tested as a
// table; the remote of a simulated modem and the TCP server both run one per connection.
//
// The pages and their keys:
//   title      Envoi or Suite: the Sommaire; typing R reveals the masked message
//   sommaire   a choice 1..5 then Envoi: the news, the directory, the modes, the title page, the
//   end news1/2    Suite and Retour between the two pages directory  name, Suite, town, then Envoi:
//   the answer pages, Suite and Retour among them modes      Suite: the Mixte page, then the
//   TeleInfo page, then back to Videotex
// On every page Sommaire leads to the Sommaire, Guide to the page's help (Retour comes back),
// Répétition draws the page again; Correction and Annulation act on the field being typed, whose
// characters the service echoes. Connexion/Fin says goodbye and ends the visit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/demo/directory.h"
#include "platform/host/demo/key_reader.h"
#include "platform/host/demo/pages.h"

namespace demo {

enum class Screen : uint8_t {
  kTitle,
  kSommaire,
  kNews1,
  kNews2,
  kDirectory,
  kAnswers,
  kModes,
  kMixte,
  kTeleInfo,
  kGuide,  // the help of guideOf()
  kGoodbye,
};

// The source name of a screen's page ("title", "guide_news"...): for kGuide, that of the guide of
// the screen given.
std::string_view PageName(Screen screen, Screen guideOf = Screen::kTitle);

class Session {
 public:
  Session();

  // The first page, sent once the connection is up.
  std::string Start();
  // The reply to one byte from the terminal (often nothing).
  std::string Feed(uint8_t byte);
  std::string Feed(std::string_view bytes);

  Screen screen() const { return screen_; }
  Screen guideOf() const { return guideOf_; }
  TerminalMode terminalMode() const { return terminalMode_; }
  // The service has said goodbye: the connection may end.
  bool ended() const { return screen_ == Screen::kGoodbye; }
  // What the user has typed in a field of the current page, as letters without accents.
  std::string FieldText(size_t field) const;
  int answerPage() const { return answerPage_; }
  size_t answerCount() const { return answers_.size(); }

 private:
  struct Typed {
    std::string bytes;  // as the terminal sent it, echoed as it is
    char letter;
  };
  struct Field {
    PageField place;
    std::vector<Typed> typed;
  };

  // The fields of the page shown, null on a page without any.
  const std::vector<Field>* FieldsHere() const;
  std::vector<Field>* FieldsHere();
  std::string Key(FunctionKey key);
  std::string Character(const KeyEvent& event);
  // Shows a screen: the mode switch it needs, its page, its fields as typed so far.
  std::string Show(Screen screen);
  std::string Message(std::string_view text);
  std::string CursorToField();
  Field* CurrentField();
  std::string Envoi();
  std::string Suite();
  std::string Retour();
  std::string Search();

  KeyReader reader_;
  Screen screen_ = Screen::kTitle;
  Screen guideOf_ = Screen::kTitle;
  TerminalMode terminalMode_ = TerminalMode::kVideotex;
  bool revealed_ = false;
  // The fields of the Sommaire and of the directory, kept while the user goes to and fro.
  std::vector<Field> sommaireFields_;
  std::vector<Field> directoryFields_;
  size_t fieldIndex_ = 0;
  std::vector<const Subscriber*> answers_;
  int answerPage_ = 0;
};

}  // namespace demo
