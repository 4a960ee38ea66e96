/*
 * Checks the key script parser and the two key stroke lookups against fixed expectations. Strokes
 * are turned into scan code text by Codes before they are compared, so a mismatch prints readable
 * bytes instead of structs. Names pass through Strokes and characters are looked up directly.
 * Whole scripts go to ParseKeyScript: one that uses each command, a table of faulty ones, and one
 * with question marks in its text.
 */
#include "platform/host/key_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pc::host {
namespace {

using Kind = ScriptCommand::Kind;

// The braces fill KeyEvent by position (scan, extended, pressed), so this helper and Up depend on
// the order of its fields.
KeyEvent Down(uint8_t scan, bool extended = false) {
  return {scan, extended, true};
}
KeyEvent Up(uint8_t scan, bool extended = false) {
  return {scan, extended, false};
}

// Key strokes written as the scan codes would go to port 60h ("1D E0 46 E0 C6 9D").
std::string Codes(const std::vector<KeyEvent>& strokes) {
  std::string out;
  char byte[8];
  for (const KeyEvent& k : strokes) {
    // The prefix comes before the press and the release alike. A release sets bit 7 of the scan
    // code: 0x46 | 0x80 prints as C6.
    if (k.extended) out += "E0 ";
    std::snprintf(byte, sizeof byte, "%02X ", unsigned(k.scan | (k.pressed ? 0 : 0x80)));
    out += byte;
  }
  // Drops the space after the last code. The check matters because pop_back on an empty string is
  // undefined.
  if (!out.empty()) out.pop_back();
  return out;
}

std::string Strokes(const char* name) {
  std::vector<KeyEvent> strokes;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning a
  // string cannot do.
  EXPECT_TRUE(KeyStrokesForName(name, &strokes)) << name;
  return Codes(strokes);
}

TEST(KeyNamesTest, NamesAndPrefixesGiveTheirKeyStrokes) {
  // Case counts only for a character alone: "A" brings Shift, while "Alt-X" and "Alt-x" give the
  // same strokes. In "Alt--" the first hyphen ends the prefix and the second is the key itself.
  const struct {
    const char* name;
    std::vector<KeyEvent> strokes;
  } cases[] = {
      {"Enter", {Down(0x1C), Up(0x1C)}},
      {"esc", {Down(0x01), Up(0x01)}},
      {"Del", {Down(0x53, true), Up(0x53, true)}},
      {"PgDn", {Down(0x51, true), Up(0x51, true)}},
      {"F10", {Down(0x44), Up(0x44)}},
      {"Space", {Down(0x39), Up(0x39)}},
      {"a", {Down(0x1E), Up(0x1E)}},
      {"A", {Down(0x2A), Down(0x1E), Up(0x1E), Up(0x2A)}},
      {"?", {Down(0x2A), Down(0x35), Up(0x35), Up(0x2A)}},
      {"Alt-X", {Down(0x38), Down(0x2D), Up(0x2D), Up(0x38)}},
      {"Alt-x", {Down(0x38), Down(0x2D), Up(0x2D), Up(0x38)}},
      {"Shift-Tab", {Down(0x2A), Down(0x0F), Up(0x0F), Up(0x2A)}},
      {"Ctrl-Shift-F1", {Down(0x1D), Down(0x2A), Down(0x3B), Up(0x3B), Up(0x2A), Up(0x1D)}},
      {"Shift-PrtSc", {Down(0x2A), Down(0x37, true), Up(0x37, true), Up(0x2A)}},
      {"Ctrl-Break", {Down(0x1D), Down(0x46, true), Up(0x46, true), Up(0x1D)}},
      {"Alt--", {Down(0x38), Down(0x0C), Up(0x0C), Up(0x38)}},
      {"Alt", {Down(0x38), Up(0x38)}},
  };
  for (const auto& c : cases) EXPECT_EQ(Strokes(c.name), Codes(c.strokes)) << c.name;

  // One vector serves all the bad names, so the check after the loop covers each of them,
  // including "Alt-Shift-", which fails only after two good prefixes.
  std::vector<KeyEvent> none;
  for (const char* bad : {"", "Foo", "Shift-", "Ctrl-Foo", "F13", "é", "Alt-Shift-"}) {
    EXPECT_FALSE(KeyStrokesForName(bad, &none)) << bad;
  }
  EXPECT_TRUE(none.empty()) << "a failed name adds nothing";
}

TEST(KeyNamesTest, CharactersOfTheUsLayout) {
  std::vector<KeyEvent> s;
  ASSERT_TRUE(KeyStrokesForChar('@', &s));
  EXPECT_EQ(Codes(s), Codes(std::vector<KeyEvent>{Down(0x2A), Down(0x03), Up(0x03), Up(0x2A)}));
  // Cleared before each lookup, so the comparison holds whether the call appends or replaces.
  s.clear();
  ASSERT_TRUE(KeyStrokesForChar('\r', &s));
  EXPECT_EQ(Codes(s), Codes(std::vector<KeyEvent>{Down(0x1C), Up(0x1C)}));
  s.clear();
  // 0x03 is a character code here; the 0x03 in the '@' strokes above is the scan code of the 2
  // key.
  ASSERT_TRUE(KeyStrokesForChar(0x03, &s));  // Ctrl-C
  EXPECT_EQ(Codes(s), Codes(std::vector<KeyEvent>{Down(0x1D), Down(0x2E), Up(0x2E), Up(0x1D)}));
  s.clear();
  EXPECT_FALSE(KeyStrokesForChar(0x82, &s)) << "é has no key on a US keyboard";
  EXPECT_TRUE(s.empty());
}

TEST(KeyScriptTest, EveryCommandParses) {
  // The comment and the blank line yield no command but still count as lines. The carriage return
  // after the text and the indent before hold must both be accepted.
  const std::string script =
      "# a comment\n"
      "\n"
      "text \"Bonjour \\\"3615\\\" \\\\ é\"\r\n"
      "key Ctrl-Break\n"
      "  hold Alt 3000\n"
      "wait 250\n"
      "until \"Fin NORMALE\"\n"
      "until \"Connexion\" 5000\n"
      "click 3 25 right double\n"
      "click 80 1\n"
      "move 40 12\n"
      "dump\n";
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(ParseKeyScript(script, &commands, &error)) << error;
  // Twelve lines less the comment and the blank one. ASSERT stops the test here, since the checks
  // below index up to 9.
  ASSERT_EQ(commands.size(), 10u);

  EXPECT_EQ(commands[0].kind, Kind::kText);
  EXPECT_EQ(commands[0].text, "Bonjour \"3615\" \\ \x82") << "escapes, and é in code page 437";
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[1].kind, Kind::kKey);
  EXPECT_EQ(commands[1].keys.size(), 4u);
  EXPECT_EQ(commands[2].kind, Kind::kHold);
  EXPECT_EQ(Codes(commands[2].keys), "38") << "only the presses";
  EXPECT_EQ(commands[2].ms, 3000u);
  EXPECT_EQ(commands[3].kind, Kind::kWait);
  EXPECT_EQ(commands[3].ms, 250u);
  EXPECT_EQ(commands[4].kind, Kind::kUntil);
  EXPECT_EQ(commands[4].text, "Fin NORMALE");
  // The script gives no duration on this line, so this is the default; the next until overrides it
  // with 5000.
  EXPECT_EQ(commands[4].ms, 60000u);
  EXPECT_EQ(commands[5].ms, 5000u);
  EXPECT_EQ(commands[6].kind, Kind::kClick);
  EXPECT_EQ(commands[6].column, 3);
  EXPECT_EQ(commands[6].row, 25);
  // The right button is 2. The next click names no button and gets 1, the left one.
  EXPECT_EQ(commands[6].buttons, 2);
  EXPECT_TRUE(commands[6].doubleClick);
  EXPECT_EQ(commands[7].buttons, 1);
  EXPECT_FALSE(commands[7].doubleClick);
  EXPECT_EQ(commands[8].kind, Kind::kMove);
  EXPECT_EQ(commands[8].column, 40);
  EXPECT_EQ(commands[9].kind, Kind::kDump);
  EXPECT_EQ(commands[9].line, 12);
}

TEST(KeyScriptTest, SyntaxErrorsNameTheLine) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"wait 10\ntype \"x\"\n", "ligne 2: commande inconnue \"type\""},
      {"key Enter\n\nkey Entrée\n", "ligne 3: touche inconnue \"Entrée\""},
      {"text bonjour\n", "ligne 1: texte entre guillemets attendu"},
      {"text \"bonjour\n", "ligne 1: guillemet fermant manquant"},
      {"text \"a\\nb\"\n", "ligne 1: échappement invalide"},
      {"text \"€\"\n", "ligne 1: caractère absent de la page de codes 437"},
      {"text \"a\" b\n", "ligne 1: texte en trop \"b\""},
      {"wait\n", "ligne 1: durée manquante"},
      {"wait -5\n", "ligne 1: durée invalide \"-5\""},
      {"wait 99999999999\n", "ligne 1: durée invalide"},
      {"hold Alt\n", "ligne 1: durée manquante"},
      {"until \"x\" soon\n", "ligne 1: durée invalide \"soon\""},
      {"click 81 1\n", "ligne 1: colonne invalide \"81\""},
      {"click 1 0\n", "ligne 1: rangée invalide \"0\""},
      {"click 1 1 middle\n", "ligne 1: argument de clic invalide \"middle\""},
      {"click 1 1 left left\n", "ligne 1: argument de clic invalide \"left\""},
      {"move 5\n", "ligne 1: rangée manquante"},
      {"dump now\n", "ligne 1: texte en trop \"now\""},
  };
  for (const auto& c : cases) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, &commands, &error)) << c.script;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.script << " gave: " << error;
    EXPECT_TRUE(commands.empty());
  }
}

TEST(KeyScriptTest, QuestionMarksTypedAreNotTakenForUnknownCharacters) {
  std::vector<ScriptCommand> commands;
  std::string error;
  // The script has no final line feed, so the last line must parse without one. A question mark is
  // a real character here and must not be read as the mark of a failed conversion. In the expected
  // text, ù becomes the single byte 0x97.
  ASSERT_TRUE(ParseKeyScript("text \"Quoi ? Où ?\"", &commands, &error)) << error;
  EXPECT_EQ(commands[0].text, "Quoi ? O\x97 ?");
}

}  // namespace
}  // namespace pc::host
