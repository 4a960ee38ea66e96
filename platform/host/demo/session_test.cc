/*
 * Drives whole visits through Session::Feed and checks the reply bytes, the screen reached and the
 * typed text. At starts a fresh session and follows PathTo's keys, so a case can begin on a known
 * screen by the route a user would take, and a broken path shows up in many tests at once. The key
 * table crosses screens with function keys; the later tests cover typing, sequences to ignore,
 * mode switches and the directory search. The last two check the compiled pages themselves, whose
 * names and fields the session counts on.
 */
#include "platform/host/demo/session.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace demo {
namespace {

// The keys a Minitel sends in Videotex and Mixte (SEP and a letter), and in TeleInfo (ESC O).
std::string Key(char letter) {
  // Braces make a string of the two characters; with parentheses the first would be taken as a
  // repeat count.
  return std::string{kSep, letter};
}
const std::string kEnvoi = Key('A'), kRetour = Key('B'), kRepetition = Key('C'), kGuide = Key('D'),
                  kAnnulation = Key('E'), kSommaire = Key('F'), kCorrection = Key('G'),
                  kSuite = Key('H'), kFin = Key('I');
// Both arrays follow the column order of KeyRow::next, so one index k names the same key in all
// three. The 0 marks a key with no ESC O form here.
constexpr std::array<char, 9> kKeyLetters = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
constexpr std::array<char, 9> kTeleInfoLetters = {'M', 'R', 'S', 'm', 'Q', 'P', 'l', 'n', 0};

std::string PageOf(Screen screen, Screen guideOf = Screen::kTitle) {
  const PageData* page = FindPage(PageName(screen, guideOf));
  // A missing page gives an empty string, which find() meets in every reply;
  // EveryScreenHasItsPageAndItsGuide is what notices a missing page.
  return page ? std::string(page->bytes) : std::string();
}

// How to reach each screen from the start of a visit.
std::string PathTo(Screen screen) {
  // Longer paths extend shorter ones, so a changed key on the way to kModes also moves kMixte and
  // kTeleInfo. The guide reached is the title's, which is why the guide's row in the key table
  // returns to kTitle.
  switch (screen) {
    case Screen::kTitle:
      return "";
    case Screen::kSommaire:
      return kSuite;
    case Screen::kNews1:
      return kSuite + "1" + kEnvoi;
    case Screen::kNews2:
      return PathTo(Screen::kNews1) + kSuite;
    case Screen::kDirectory:
      return kSuite + "2" + kEnvoi;
    case Screen::kAnswers:
      // Suite moves from the name to the town, and Envoi searches;
      // AnswerPagesThroughSuiteAndRetour needs this question to give six answers.
      return PathTo(Screen::kDirectory) + "MARTIN" + kSuite + "PARIS" + kEnvoi;
    case Screen::kModes:
      return kSuite + "3" + kEnvoi;
    case Screen::kMixte:
      return PathTo(Screen::kModes) + kSuite;
    case Screen::kTeleInfo:
      return PathTo(Screen::kMixte) + kSuite;
    case Screen::kGuide:
      return kGuide;
    case Screen::kGoodbye:
      return kFin;
  }
  return "";
}

Session At(Screen screen) {
  Session s;
  s.Start();
  s.Feed(PathTo(screen));
  EXPECT_EQ(s.screen(), screen) << "the path leads there";
  return s;
}

// Every function key on every page: where it leads, and what the reply is: P the next page
// drawn, M a message on the message row, F the cursor moved to another field, A the field
// emptied and filled again, - nothing.
struct KeyRow {
  Screen from;
  std::array<Screen, 9> next;  // Envoi Retour Répétition Guide Annulation Sommaire Correction
                               // Suite Connexion/Fin
  const char* replies;
};

using S = Screen;
// Rows follow Screen, and TeleInfoKeysAreEscOAndALetter takes row 8 for kTeleInfo by number, so a
// new row must not come before it. kGoodbye has no row because an ended session answers nothing.
// The replies read column by column with next: for the directory, Envoi gives M since its name is
// still empty, Annulation A, Correction nothing and Suite F, the step to the town.
const KeyRow kKeyTable[] = {
    {S::kTitle,
     {S::kSommaire, S::kTitle, S::kTitle, S::kGuide, S::kTitle, S::kSommaire, S::kTitle,
      S::kSommaire, S::kGoodbye},
     "PMPP-P-PP"},
    {S::kSommaire,
     {S::kSommaire, S::kTitle, S::kSommaire, S::kGuide, S::kSommaire, S::kSommaire, S::kSommaire,
      S::kSommaire, S::kGoodbye},
     "MPPPAP-MP"},
    {S::kNews1,
     {S::kNews2, S::kSommaire, S::kNews1, S::kGuide, S::kNews1, S::kSommaire, S::kNews1, S::kNews2,
      S::kGoodbye},
     "PPPP-P-PP"},
    {S::kNews2,
     {S::kNews2, S::kNews1, S::kNews2, S::kGuide, S::kNews2, S::kSommaire, S::kNews2, S::kNews2,
      S::kGoodbye},
     "MPPP-P-MP"},
    {S::kDirectory,
     {S::kDirectory, S::kSommaire, S::kDirectory, S::kGuide, S::kDirectory, S::kSommaire,
      S::kDirectory, S::kDirectory, S::kGoodbye},
     "MPPPAP-FP"},
    {S::kAnswers,
     {S::kDirectory, S::kDirectory, S::kAnswers, S::kGuide, S::kAnswers, S::kSommaire, S::kAnswers,
      S::kAnswers, S::kGoodbye},
     "PPPP-P-PP"},
    {S::kModes,
     {S::kMixte, S::kSommaire, S::kModes, S::kGuide, S::kModes, S::kSommaire, S::kModes, S::kMixte,
      S::kGoodbye},
     "PPPP-P-PP"},
    {S::kMixte,
     {S::kTeleInfo, S::kModes, S::kMixte, S::kGuide, S::kMixte, S::kSommaire, S::kMixte,
      S::kTeleInfo, S::kGoodbye},
     "PPPP-P-PP"},
    {S::kTeleInfo,
     {S::kModes, S::kMixte, S::kTeleInfo, S::kGuide, S::kTeleInfo, S::kSommaire, S::kTeleInfo,
      S::kModes, S::kGoodbye},
     "PPPP-P-PP"},
    {S::kGuide,
     {S::kTitle, S::kTitle, S::kGuide, S::kGuide, S::kGuide, S::kSommaire, S::kGuide, S::kTitle,
      S::kGoodbye},
     "PPPM-P-PP"},
};

// The session is passed after the key, so 'P' looks for the page of the new screen, while 'M'
// looks for the absence of the page the key was pressed on. A failed ASSERT leaves this helper
// only, not the calling test.
void ExpectReply(char kind, const std::string& reply, const Session& s, Screen from) {
  switch (kind) {
    case 'P':
      EXPECT_NE(reply.find(PageOf(s.screen(), s.guideOf())), std::string::npos)
          << "the page is drawn";
      break;
    case 'M':
      EXPECT_EQ(reply.find(PageOf(from, s.guideOf())), std::string::npos) << "no page";
      EXPECT_TRUE(reply.find("\x1F\x57\x41") != std::string::npos ||
                  reply.find("\x1B[23;1H") != std::string::npos)
          << "a message on row 23";
      break;
    case 'F':
      ASSERT_GE(reply.size(), 3u);
      EXPECT_EQ(reply[0], kUs) << "the cursor goes to the other field";
      EXPECT_EQ(reply.size(), 3u);
      break;
    case 'A':
      ASSERT_FALSE(reply.empty());
      EXPECT_EQ(reply[0], kUs);
      EXPECT_NE(reply.find('.'), std::string::npos) << "the field's filler";
      EXPECT_EQ(reply.find(kFf), std::string::npos) << "no page";
      break;
    default:
      EXPECT_EQ(reply, "");
  }
}

TEST(DemoSession, EveryKeyOnEveryPage) {
  for (const KeyRow& row : kKeyTable) {
    for (size_t k = 0; k < kKeyLetters.size(); ++k) {
      SCOPED_TRACE(std::string(PageName(row.from)) + " key " + kKeyLetters[k]);
      Session s = At(row.from);
      const std::string reply = s.Feed(Key(kKeyLetters[k]));
      EXPECT_EQ(s.screen(), row.next[k]);
      ExpectReply(row.replies[k], reply, s, row.from);
    }
  }
}

TEST(DemoSession, TeleInfoKeysAreEscOAndALetter) {
  for (size_t k = 0; k < kTeleInfoLetters.size(); ++k) {
    if (kTeleInfoLetters[k] == 0) continue;  // Connexion/Fin is the Minitel's own there
    SCOPED_TRACE(std::string("ESC O ") + kTeleInfoLetters[k]);
    Session s = At(Screen::kTeleInfo);
    const std::string reply = s.Feed(std::string{kEsc, 'O', kTeleInfoLetters[k]});
    EXPECT_EQ(s.screen(), kKeyTable[8].next[k]);
    ExpectReply(kKeyTable[8].replies[k], reply, s, Screen::kTeleInfo);
  }
}

TEST(DemoSession, SommaireChoices) {
  struct Choice {
    const char* typed;
    Screen next;
    bool refused;
  };
  // The range test works on the character code: 5 is past the four choices, 0 is below 1, and a
  // gives 97 - 48 = 49. The accented e is one character of three bytes, stored as e, and is
  // refused as 53.
  const Choice kChoices[] = {
      {"1", Screen::kNews1, false},
      {"2", Screen::kDirectory, false},
      {"3", Screen::kModes, false},
      {"4", Screen::kTitle, false},
      {"5", Screen::kSommaire, true},
      {"0", Screen::kSommaire, true},
      {"9", Screen::kSommaire, true},
      {"a", Screen::kSommaire, true},
      {"\x19\x42\x65", Screen::kSommaire, true},
  };
  for (const Choice& c : kChoices) {
    SCOPED_TRACE(c.typed);
    Session s = At(Screen::kSommaire);
    EXPECT_EQ(s.Feed(c.typed), c.typed) << "echoed by the service";
    const std::string reply = s.Feed(kEnvoi);
    EXPECT_EQ(s.screen(), c.next);
    EXPECT_EQ(reply.find("Choix incorrect") != std::string::npos, c.refused);
    if (c.refused) {
      EXPECT_EQ(s.FieldText(0), "") << "a refused choice is cleared";
    }
  }
}

TEST(DemoSession, FieldEchoCorrectionAndAnnulation) {
  Session s = At(Screen::kDirectory);
  EXPECT_EQ(s.Feed(kCorrection), "") << "Correction on an empty field";
  EXPECT_EQ(s.Feed("DU"), "DU");
  EXPECT_EQ(s.Feed("\x19\x42\x65"), "\x19\x42\x65") << "an accent typed as SS2, echoed whole";
  EXPECT_EQ(s.FieldText(0), "DUe");
  EXPECT_EQ(s.Feed(kCorrection), "\x08.\x08") << "the accented letter goes as one character";
  EXPECT_EQ(s.FieldText(0), "DU");
  EXPECT_EQ(s.Feed(kSuite), "\x1F\x4C\x42") << "Suite: the town's field, row 12";
  EXPECT_EQ(s.Feed("LYON"), "LYON");
  // White, one dot, then 12 53 for 19 more: 20 dots in all. The move to row 12, column 2 comes
  // before and again after, since drawing leaves the cursor past the field.
  EXPECT_EQ(s.Feed(kAnnulation), "\x1F\x4C\x42\x1B\x47.\x12\x53\x1F\x4C\x42")
      << "the field filled again, the cursor at its start";
  EXPECT_EQ(s.FieldText(1), "");
  EXPECT_EQ(s.Feed(kRetour), "\x1F\x48\x44") << "Retour: back to the name's end";
  // Two of the 20 places are taken, so 18 of the 30 characters are echoed and 12 dropped.
  EXPECT_EQ(s.Feed(std::string(30, 'X')), std::string(18, 'X')) << "the field is 20 wide";
}

TEST(DemoSession, ProtocolSequencesFromTheTerminalAreIgnored) {
  // The digits and letters inside these sequences could pass for typed text: the 2 of the longer
  // CSI would fill the choice field if the reader let it through.
  const char* kSequences[] = {
      "\x1B\x39\x68",          // PRO1 connect
      "\x1B\x3A\x69\x43",      // PRO2 scrolling on
      "\x1B\x3B\x69\x59\x41",  // PRO3 extended keyboard
      "\x1F\x45\x47",          // the cursor position the terminal reports
      "\x1B[A",                // a cursor key of the extended keyboard
      "\x1B[2;12H",            // a longer CSI
      "\x13\x53",              // SEP and a letter that is no key
      "\x1B\x39",              // cut short by a control byte...
  };
  for (const char* sequence : kSequences) {
    SCOPED_TRACE(sequence);
    Session s = At(Screen::kSommaire);
    EXPECT_EQ(s.Feed(sequence), "");
    EXPECT_EQ(s.screen(), Screen::kSommaire);
    EXPECT_EQ(s.FieldText(0), "");
    // The backspace ends the unfinished sequence and gives nothing itself, so 1 is taken as a
    // choice. The literal is split because \x081 would be read as one escape.
    EXPECT_EQ(s.Feed("\x08"
                     "1"),
              "1")
        << "...and what follows is read afresh";
  }
}

TEST(DemoSession, TitleRevealsItsMessageOnR) {
  for (const char* key : {"R", "r"}) {
    Session s;
    s.Start();
    EXPECT_EQ(s.Feed(key), std::string(FindPage("title_reveal")->bytes));
    EXPECT_EQ(s.Feed(key), "") << "once";
    s.Feed(kRepetition);
    EXPECT_NE(s.Feed(key), "") << "a page drawn again hides it again";
  }
  Session s;
  s.Start();
  EXPECT_EQ(s.Feed("X"), "") << "no field on the title page";
}

TEST(DemoSession, ModesSwitchTheTerminalAndBack) {
  struct Step {
    std::string keys;
    std::string switchBytes;  // what the reply starts with
    TerminalMode after;
  };
  // One session runs through the steps, so each switch starts from the mode the step before left.
  // TeleInfo is left through Videotex, so that reply opens with two sequences. The last step's
  // bytes end in a form feed, the first byte of the page that follows.
  const Step kSteps[] = {
      {kSuite, "\x1B:2}", TerminalMode::kMixte},
      {kSuite, "\x1B:1}", TerminalMode::kTeleInfo80},
      {"\x1BOR", "\x1B\x39\x7F\x1B:2}", TerminalMode::kMixte},  // Retour: Videotex, then Mixte
      {kSommaire, "\x1B:2~\x0C", TerminalMode::kVideotex},
  };
  Session s = At(Screen::kModes);
  for (const Step& step : kSteps) {
    const std::string reply = s.Feed(step.keys);
    EXPECT_EQ(reply.substr(0, step.switchBytes.size()), step.switchBytes);
    EXPECT_EQ(s.terminalMode(), step.after);
  }
}

TEST(DemoSession, AnswerPagesThroughSuiteAndRetour) {
  Session s = At(Screen::kAnswers);
  EXPECT_EQ(s.answerCount(), 6u);
  EXPECT_EQ(s.answerPage(), 0);
  s.Feed(kSuite);
  EXPECT_EQ(s.answerPage(), 1);
  // The fragment stops before the è, which is sent as an accent sequence and not as UTF-8.
  EXPECT_NE(s.Feed(kSuite).find("Derni"), std::string::npos) << "no third page";
  s.Feed(kRetour);
  EXPECT_EQ(s.answerPage(), 0);
  s.Feed(kRetour);
  EXPECT_EQ(s.screen(), Screen::kDirectory);
  EXPECT_EQ(s.FieldText(0), "MARTIN") << "the question is kept";
  EXPECT_EQ(s.FieldText(1), "PARIS");
}

TEST(DemoSession, DirectoryQuestions) {
  struct Question {
    std::string keys;
    Screen next;
    const char* message;  // in the reply when the search does not happen
    size_t answers;
  };
  // Feed returns the echo and the key replies in one string, so the messages are searched for
  // inside it and cut before their accented letters. A question that ends in a message leaves the
  // answers at 0. Small letters and an accented one still find their subscriber.
  const Question kQuestions[] = {
      {kEnvoi, Screen::kDirectory, "Indiquez un nom", 0},
      {"DURAND" + kEnvoi, Screen::kDirectory, "Indiquez une localit", 0},
      {"DURAND" + kSuite + "BREST" + kEnvoi, Screen::kDirectory, "Aucune r", 0},
      {"durand" + kSuite + "lyon" + kEnvoi, Screen::kAnswers, nullptr, 1},
      {"LEF\x19\x42"
       "eVRE" +
           kSuite + "MARS" + kEnvoi,
       Screen::kAnswers, nullptr, 1},
      {"MARTIN" + kSuite + "MARSEILLE" + kEnvoi, Screen::kAnswers, nullptr, 1},
  };
  for (const Question& q : kQuestions) {
    SCOPED_TRACE(q.keys);
    Session s = At(Screen::kDirectory);
    const std::string reply = s.Feed(q.keys);
    EXPECT_EQ(s.screen(), q.next);
    if (q.message) {
      EXPECT_NE(reply.find(q.message), std::string::npos);
    }
    EXPECT_EQ(s.answerCount(), q.answers);
  }
}

TEST(DemoSession, GoodbyeEndsTheVisit) {
  Session s = At(Screen::kMixte);
  const std::string reply = s.Feed(kFin);
  // Five bytes: the four that leave Mixte, then the form feed that opens the goodbye page.
  EXPECT_EQ(reply.substr(0, 5), "\x1B:2~\x0C") << "back to Videotex for the goodbye";
  EXPECT_TRUE(s.ended());
  EXPECT_EQ(s.Feed(kSommaire + "1"), "") << "nothing more once ended";
}

// The logic names pages and fields that the page sources provide: a source renamed or a field
// dropped would leave a screen blank.
TEST(DemoSession, EveryScreenHasItsPageAndItsGuide) {
  // The range runs up to kGoodbye, so it must stay the last of Screen.
  for (int i = 0; i <= int(Screen::kGoodbye); ++i) {
    const Screen screen = Screen(i);
    if (screen == Screen::kGuide) continue;
    EXPECT_NE(FindPage(PageName(screen)), nullptr) << PageName(screen);
    if (screen != Screen::kGoodbye) {
      EXPECT_NE(FindPage(PageName(Screen::kGuide, screen)), nullptr)
          << PageName(Screen::kGuide, screen);
    }
  }
  EXPECT_NE(FindPage("title_reveal"), nullptr);
  struct Fields {
    const char* page;
    std::vector<std::pair<std::string_view, int>> fields;  // name, width
  };
  // Order counts as well as names: Search takes field 0 as the name and 1 as the town, and Envoi
  // accepts a choice of one character.
  const Fields kFields[] = {
      {"sommaire", {{"choice", 1}}},
      {"directory", {{"name", 20}, {"town", 20}}},
  };
  for (const Fields& f : kFields) {
    const PageData* page = FindPage(f.page);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->fields.size(), f.fields.size()) << f.page;
    for (size_t k = 0; k < f.fields.size(); ++k) {
      EXPECT_EQ(page->fields[k].name, f.fields[k].first);
      EXPECT_EQ(page->fields[k].width, f.fields[k].second);
    }
  }
}

TEST(DemoSession, EveryPageIsSevenBit) {
  for (const PageData& page : CompiledPages()) {
    // unsigned matters: a signed char above 7F would be negative and pass.
    for (unsigned char c : page.bytes) ASSERT_LT(c, 0x80) << page.name;
  }
}

}  // namespace
}  // namespace demo
