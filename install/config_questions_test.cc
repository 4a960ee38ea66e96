// The configuration questions' rules: the keys each question takes and what they store, the
// typed fields' numbers, the names, the port answers and the modem-file list's moves.
#include "install/config_questions.h"

#include <gtest/gtest.h>

#include "install/init_cnf.h"
#include "ui/keys.h"

namespace install {
namespace {

namespace cnf = formats::cnf;

// The table gives a question's accepted keys and their stored bytes side by side, and the loop
// pairs them by position, so `stored` needs one entry for each character of `taken`.
TEST(KeyQuestions, TheKeysTakenAndTheValuesStored) {
  struct Case {
    int number;
    cnf::SettingIndex setting;
    std::string_view taken;  // each key of it, in either case for letters
    std::vector<uint8_t> stored;
    std::string_view refused;
  };
  // Numbers 3, 5 and 20 are absent because they take typed numbers, 13 because it asks for the
  // ports and 16 because it uses the modem-file list. The stored byte is often not the digit
  // pressed: for question 1 the key '1' stores 40 and '2' stores 80, and for question 4 the key
  // '2' stores 1.
  const Case cases[] = {
      {1, cnf::kModCrt, "12", {40, 80}, "03O\r "},
      {2, cnf::kCoulr, "ON", {1, 0}, "120Y"},
      {4, cnf::kChnMnu, "12", {0, 1}, "03"},
      {6, cnf::kTempo, "02468", {0, 2, 4, 6, 8}, "13579"},
      {7, cnf::kLpt, "123", {1, 2, 3}, "04"},
      {8, cnf::kHeure, "ON", {1, 0}, "1"},
      {9, cnf::kChrono, "ON", {1, 0}, "0"},
      {10, cnf::kSon, "ON", {1, 0}, "Y"},
      {11, cnf::kTpsMax, "123456789", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "0A"},
      {12, cnf::kDuree, "123456", {1, 2, 3, 4, 5, 6}, "0789"},
      {14, cnf::kCom, "1234", {1, 2, 3, 4}, "05"},
      {15, cnf::kModem, "012", {0, 1, 2}, "3"},
      {17, cnf::kPulse, "01", {0, 1}, "2"},
      {18, cnf::kDtrCmd, "01", {0, 1}, "2"},
      {19, cnf::kPriort, "12", {0, 1}, "03"},
      {21, cnf::kRecall, "ON", {1, 0}, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const KeyQuestion& q = KeyQuestionNumber(c.number);
    EXPECT_EQ(q.setting, c.setting);
    for (size_t i = 0; i < c.taken.size(); ++i) {
      const uint8_t key = uint8_t(c.taken[i]);
      EXPECT_EQ(KeyAnswer(q, key), std::optional<uint8_t>(c.stored[i])) << c.taken[i];
      // Lowering a digit leaves it as it is, so this second check matters for the O and N
      // questions, where 'o' must store the same 1 as 'O'.
      EXPECT_EQ(KeyAnswer(q, uint8_t(std::tolower(key))), std::optional<uint8_t>(c.stored[i]));
    }
    for (char key : c.refused) EXPECT_EQ(KeyAnswer(q, uint8_t(key)), std::nullopt) << key;
    // A key reaches the rule as one byte, whether it is a character or a special key, so zero, F1
    // and the up arrow must not pass for an accepted character.
    EXPECT_EQ(KeyAnswer(q, 0), std::nullopt);
    EXPECT_EQ(KeyAnswer(q, ui::kKeyF1), std::nullopt);
    EXPECT_EQ(KeyAnswer(q, ui::kKeyUp), std::nullopt);
  }
  // Only the modem's own questions wait for a Hayes.
  for (int n : {17, 18, 21}) EXPECT_TRUE(KeyQuestionNumber(n).hayesOnly) << n;
  // These thirteen and the three above make up the sixteen questions of the table. A flag set by
  // mistake on one of them would make AskQuestions skip it whenever the modem is not a Hayes.
  for (int n : {1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 14, 15, 19}) {
    EXPECT_FALSE(KeyQuestionNumber(n).hayesOnly) << n;
  }
}

TEST(KeyQuestions, Echoes) {
  struct Case {
    Echo echo;
    uint8_t value;
    std::string_view text;
  };
  // The values chosen are those where the wording changes: 1 takes the singular and 2 or 9 the
  // plural, and a message delay of 0 has a phrase of its own in place of a count. Accented letters
  // are single bytes written in octal, as the DOS screen shows them, and not UTF-8.
  const Case cases[] = {
      {Echo::kColumns, 80, "80 colonnes"},
      {Echo::kColour, 0, "Monochrome"},
      {Echo::kColour, 1, "Couleur"},
      {Echo::kMenu, 0, "Menu D\220ROULANT"},
      {Echo::kMenu, 1, "Menu CHAIN\220"},
      {Echo::kMessageDelay, 0, "Attente frappe clavier"},
      {Echo::kMessageDelay, 6, "6 secondes"},
      {Echo::kPrinter, 3, "LPT3:"},
      {Echo::kYesNo, 1, "Oui"},
      {Echo::kYesNo, 0, "Non"},
      {Echo::kMinutes, 1, "1 minute"},
      {Echo::kMinutes, 9, "9 minutes"},
      {Echo::kSeconds, 1, "1 seconde"},
      {Echo::kSeconds, 2, "2 secondes"},
      {Echo::kSerialPort, 4, "COM4:"},
      {Echo::kModemType, 0, "Null"},
      {Echo::kModemType, 1, "Minitel"},
      {Echo::kModemType, 2, "Hayes"},
      {Echo::kDialling, 0, "MULTIFREQUENCES"},
      {Echo::kDialling, 1, "IMPULSIONNELLE"},
      {Echo::kModemControl, 0, "PREFIXE"},
      {Echo::kModemControl, 1, "DTR"},
      {Echo::kPriority, 0, "Priorit\202 r\202duite"},
      {Echo::kPriority, 1, "Priorit\202 \202tendue"},
  };
  for (const Case& c : cases) EXPECT_EQ(EchoText(c.echo, c.value), c.text) << c.text;
}

TEST(NumberQuestions, TypedNumbers) {
  struct Case {
    NumberRule rule;
    std::string_view typed;
    std::optional<uint8_t> stored;  // none: asked again
  };
  // The three rules treat a number that is too large differently. Blanking accepts 0 to 10 and
  // refuses 11, the help page brings 250 down to 100, and disconnection brings 256 down to 255.
  // Disconnection also refuses 1, though 0 and 2 are accepted, and a fourth digit is refused where
  // 999 is still reduced.
  const Case cases[] = {
      {NumberRule::kBlanking, "0", 0},
      {NumberRule::kBlanking, "7", 7},
      {NumberRule::kBlanking, "10", 10},
      {NumberRule::kBlanking, "11", std::nullopt},
      {NumberRule::kBlanking, "", std::nullopt},
      {NumberRule::kBlanking, "A", std::nullopt},
      {NumberRule::kHelpPage, "1", 1},
      {NumberRule::kHelpPage, "100", 100},
      {NumberRule::kHelpPage, "250", 100},
      {NumberRule::kHelpPage, "999", 100},
      {NumberRule::kHelpPage, "0", std::nullopt},
      {NumberRule::kHelpPage, "000", std::nullopt},
      {NumberRule::kHelpPage, "7X", std::nullopt},
      {NumberRule::kDisconnection, "0", 0},
      {NumberRule::kDisconnection, "2", 2},
      {NumberRule::kDisconnection, "255", 255},
      {NumberRule::kDisconnection, "256", 255},
      {NumberRule::kDisconnection, "999", 255},
      {NumberRule::kDisconnection, "1", std::nullopt},
      {NumberRule::kDisconnection, "001", std::nullopt},
      {NumberRule::kDisconnection, "-5", std::nullopt},
      {NumberRule::kDisconnection, "1234", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberAnswer(c.rule, c.typed), c.stored) << int(c.rule) << " " << c.typed;
  }
  // These are the numbers that AskQuestions sends to AskNumber, tied here to the record entries
  // their answers go into.
  EXPECT_EQ(NumberQuestionNumber(3).setting, cnf::kEcrOff);
  EXPECT_EQ(NumberQuestionNumber(5).setting, cnf::kAide);
  EXPECT_EQ(NumberQuestionNumber(20).setting, cnf::kMaxCnx);
  // Zero is echoed as a word for blanking and disconnection, since it means that the function is
  // off. The help page has no such case because its rule refuses 0.
  EXPECT_EQ(NumberEcho(NumberRule::kBlanking, 0), "=INUTILISE");
  EXPECT_EQ(NumberEcho(NumberRule::kBlanking, 1), "1 minute");
  EXPECT_EQ(NumberEcho(NumberRule::kBlanking, 7), "7 minutes");
  EXPECT_EQ(NumberEcho(NumberRule::kHelpPage, 100), "100");
  EXPECT_EQ(NumberEcho(NumberRule::kDisconnection, 0), "Inactif");
  EXPECT_EQ(NumberEcho(NumberRule::kDisconnection, 30), "30");
}

TEST(NameQuestions, NamesAreCompletedToTheirExtension) {
  struct Case {
    int number;
    std::string_view typed;
    std::string_view stored;
  };
  // Question 22 keeps a typed .COM but turns another extension into .EXE, while 23 to 28 impose
  // their own. The base name is cut to eight characters before the extension is added, so
  // LONGNOMDEFICHIER becomes LONGNOMD.ASC. A device name such as CON, or a name with a semicolon,
  // is replaced by the wildcard. An empty answer gives *.EXE for question 22 but stays empty for
  // 23.
  const Case cases[] = {
      {22, "", "*.EXE"},
      {22, "C:\\EDIT.COM", "C:\\EDIT.COM"},
      {22, "C:\\EDIT.TXT", "C:\\EDIT.EXE"},
      {22, "C:\\BIN.COM\\ED", "C:\\BIN.COM\\ED.EXE"},  // a directory's extension is not the name's
      {22, "VI", "VI.EXE"},
      {22, "CON", "*.EXE"},
      {22, "A:", "A:*.EXE"},
      {23, "", ""},
      {23, "PAGE", "PAGE.ASC"},
      {24, "PAGE.TXT", "PAGE.VTX"},
      {25, "C:\\CAPT\\", "C:\\CAPT\\*.ADR"},
      {26, "LONGNOMDEFICHIER", "LONGNOMD.ASC"},
      {27, "P;Q", "*.VTX"},
      {28, "ADR", "ADR.ADR"},
      // 25 typed characters completed past the field are cut to it.
      {23, "C:\\ABCDEFGH\\IJKLMNOP\\QRST", "C:\\ABCDEFGH\\IJKLMNOP\\QRST"},
  };
  for (const Case& c : cases) {
    const std::string name = NameAnswer(NameQuestionNumber(c.number), c.typed);
    EXPECT_EQ(name, c.stored) << c.number << " " << c.typed;
  }
  const cnf::FileIndex entries[] = {cnf::kProgramName,        cnf::kAsciiCapture,
                                    cnf::kVideotexCapture,    cnf::kAddressCapture,
                                    cnf::kContinuousAscii,    cnf::kContinuousVideotex,
                                    cnf::kContinuousAddresses};
  // The array follows the order of the questions, so question 22 is entry 0 and question 28 entry
  // 6. A name question added to the range needs its entry here too, or the index runs past the end
  // of the array.
  for (int n = kFirstNameQuestion; n <= kLastNameQuestion; ++n) {
    EXPECT_EQ(NameQuestionNumber(n).entry, entries[n - kFirstNameQuestion]) << n;
  }
}

// Whatever reaches the name rule, typed or not, gives a name of at most 25 characters with no
// blank, CR, LF or at sign that would end its line in INIT.CNF early.
TEST(NameQuestions, HostileNamesStayInTheirField) {
  // The counter is an int because a byte could not reach 256 and the loop would not end. Zero is
  // left out here and tried below as a name of its own.
  std::string allBytes;
  for (int b = 1; b < 256; ++b) allBytes += char(b);
  // The list mixes excessive lengths, parent directories, device names, wildcards and control
  // bytes. The test checks the limits of the result and not its exact text, so the completion
  // rules can change without touching it.
  const std::string names[] = {
      std::string(300, 'A'),
      std::string(300, '\\'),
      "..\\..\\..\\..\\..\\..",
      "C:\\..\\..\\X",
      "A@B",
      "NUL",
      "AUX.ASC",
      "*.*",
      "????????.???",
      allBytes,
      std::string(1, '\0'),
      "C:\\ABCDEFGH\\IJKLMNOP\\QRSTUVWX\\Y",
  };
  for (int n = kFirstNameQuestion; n <= kLastNameQuestion; ++n) {
    for (const std::string& typed : names) {
      const std::string name = NameAnswer(NameQuestionNumber(n), typed);
      EXPECT_LE(name.size(), kMaxNameLength) << n << " " << typed.size();
      // The length 6 is given so that the final zero byte belongs to the set searched for. Without
      // it the string would end at that byte and a zero in a name would go unnoticed. 0x1A is the
      // DOS end-of-file mark.
      EXPECT_EQ(name.find_first_of(std::string(" @\r\n\x1A\0", 6)), std::string::npos)
          << n << " " << name;
    }
  }
}

TEST(PortQuestions, AddressesAndInterrupts) {
  struct Address {
    std::string_view typed;
    uint16_t stored;
  };
  // An address counts when it is exactly four hexadecimal digits in either case. Otherwise the
  // default passed as second argument is returned, here 0x2F8: "3F8" has three digits and so gives
  // 0x2F8, not 0x3F8.
  const Address addresses[] = {
      {"03F8", 0x3F8}, {"0370", 0x370}, {"02e8", 0x2E8}, {"FFFF", 0xFFFF},
      {"03G8", 0x2F8}, {"3F8", 0x2F8},  {"", 0x2F8},     {"03F8 ", 0x2F8},
  };
  for (const Address& a : addresses) EXPECT_EQ(AddressAnswer(a.typed, 0x2F8), a.stored) << a.typed;

  struct Irq {
    std::string_view typed;
    std::optional<std::string> stored;
  };
  // An empty pair of braces means no answer, on which AskPorts asks again. A leading zero is
  // dropped from a two-character entry, so "05" is stored as "5", but "015" is refused for its
  // length.
  const Irq irqs[] = {
      {"A", "A"}, {"2", "2"}, {"05", "5"}, {"15", "15"}, {"6", {}}, {"13", {}},
      {"0", {}},  {"00", {}}, {"", {}},    {"AA", {}},   {"1", {}}, {"015", {}},
  };
  for (const Irq& i : irqs) EXPECT_EQ(InterruptAnswer(i.typed), i.stored) << i.typed;
  EXPECT_EQ(InterruptEcho("A"), "Auto...");
  EXPECT_EQ(InterruptEcho("11"), "IRQ11");

  // Each field starts right after its prompt.
  EXPECT_EQ(AddressPrompt(2), "Adresse de base COM3: ? ");
  EXPECT_EQ(InterruptPrompt(0), "Pour la COM1:, n\370 IRQ (2,3,[4],5,7,10,11,12,15 ou (A)uto.) ? ");
  EXPECT_EQ(InterruptPrompt(1), "Pour la COM2:, n\370 IRQ (2,[3],4,5,7,10,11,12,15 ou (A)uto.) ? ");
  // Skipping 14 characters passes over "Pour la COM1:,", the part that names the port. What
  // remains shows the suggested interrupt in brackets: 4 for COM1 and COM3, 3 for COM2 and COM4.
  EXPECT_EQ(InterruptPrompt(2).substr(14), InterruptPrompt(0).substr(14));
  EXPECT_EQ(InterruptPrompt(3).substr(14), InterruptPrompt(1).substr(14));
  for (int n = 0; n < 4; ++n) {
    // Columns count from 1, so a field that follows a prompt of 24 characters starts in column 25.
    // The four ports share one constant, hence the check on each: a prompt reworded to another
    // length would have its end covered by the field.
    EXPECT_EQ(int(AddressPrompt(n).size()) + 1, kAddressColumn) << n;
    EXPECT_EQ(int(InterruptPrompt(n).size()) + 1, kInterruptColumn) << n;
  }
}

TEST(ModemFileList, Moves) {
  struct Case {
    const char* what;
    int count;
    std::vector<uint8_t> keys;
    int selected, first;
    ListAction last;
  };
  // The expected positions follow from twelve visible rows. With 30 names, twelve steps down
  // select index 12 and the list starts at 1, showing 1 to 12. Three pages go 12, 24, then stop at
  // 29 with the list starting at 18. A move blocked at either end is still reported as kMoved.
  const Case cases[] = {
      {"down by one", 30, {ui::kKeyDown, ui::kKeyRight}, 2, 0, ListAction::kMoved},
      {"up stops at the first", 30, {ui::kKeyUp, ui::kKeyLeft}, 0, 0, ListAction::kMoved},
      {"the 13th scrolls by one", 30, std::vector<uint8_t>(12, ui::kKeyDown), 12, 1,
       ListAction::kMoved},
      {"a page", 30, {ui::kKeyPgDn}, 12, 1, ListAction::kMoved},
      {"pages stop at the last",
       30,
       {ui::kKeyPgDn, ui::kKeyPgDn, ui::kKeyPgDn},
       29,
       18,
       ListAction::kMoved},
      {"end then page up", 30, {ui::kKeyEnd, ui::kKeyPgUp}, 17, 17, ListAction::kMoved},
      {"home", 30, {ui::kKeyEnd, ui::kKeyHome}, 0, 0, ListAction::kMoved},
      {"down stops at the last of few",
       3,
       {ui::kKeyDown, ui::kKeyDown, ui::kKeyDown},
       2,
       0,
       ListAction::kMoved},
      {"Enter chooses", 3, {ui::kKeyDown, ui::kKeyEnter}, 1, 0, ListAction::kChosen},
      {"Esc chooses nothing", 3, {ui::kKeyDown, ui::kKeyEsc}, 1, 0, ListAction::kNoChoice},
      {"other keys do nothing", 3, {ui::kKeyDown, 'A'}, 1, 0, ListAction::kIgnored},
  };
  for (const Case& c : cases) {
    ListView view{c.count, 0, 0};
    ListAction action = ListAction::kIgnored;
    // The view carries over from key to key, while the action is overwritten, so the expected
    // action is that of the last key.
    for (uint8_t key : c.keys) action = ListKey(view, key);
    EXPECT_EQ(view.selected, c.selected) << c.what;
    EXPECT_EQ(view.first, c.first) << c.what;
    EXPECT_EQ(action, c.last) << c.what;
    // Wherever the keys lead, the selected name must stay among the visible rows, or DrawList
    // would show no highlighted line.
    EXPECT_LE(view.first, view.selected) << c.what;
    EXPECT_LT(view.selected, view.first + kListRows) << c.what;
  }
}

}  // namespace
}  // namespace install
