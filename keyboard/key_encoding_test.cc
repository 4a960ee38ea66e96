// The bytes each key sends in each mode and keyboard mode, as tables of keys.
#include "keyboard/key_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "state/terminal_state.h"
#include "ui/keys.h"

namespace keyboard {
namespace {

using state::kMixte;
using state::kTeleInfo40;
using state::kTeleInfo80;
using state::kVideoTex;

// Gives the bytes as two-digit uppercase hexadecimal separated by single spaces, the form of the
// expected strings in the tables: 0x13, 0x41 becomes "13 41". An empty span gives "", which is how
// a row says that the key sends nothing.
std::string Hex(std::span<const uint8_t> bytes) {
  std::string text;
  for (const uint8_t b : bytes) {
    // Two digits, the space and the terminating null fill the four characters exactly; a longer
    // format would be cut by snprintf.
    char item[4];
    std::snprintf(item, sizeof item, "%02X ", b);
    text += item;
  }
  // Drops the space after the last byte. The test for empty is needed because pop_back on an empty
  // string is undefined.
  if (!text.empty()) text.pop_back();
  return text;
}

// One keystroke with the keyboard state it is typed in and what it should produce. A row sets
// either ch or ext and leaves the other 0, since the encoders look at ext only when ch is 0. The
// last two fields have defaults, so that just the connection keys and Tab need to spell them out.
struct KeyCase {
  const char* name;
  uint8_t ch;
  uint8_t ext;
  uint8_t mode;
  bool extended;
  bool c0;
  bool shift;
  const char* bytes;  // hexadecimal
  // Compared only when the key sends bytes; in a row with an empty byte string this value has no
  // effect.
  EchoKind echo;
  int modemCommand = 0;
  bool endsPage = false;
};

// Picks the encoder by the mode, as a caller must: the two TeleInfo modes share one encoder, and
// any other mode goes to the one for VideoTex and Mixte. Insert mode is fixed to false, as it
// changes nothing but the Ins key, which has its rows in the table of extended keys.
KeyCodes Encode(const KeyCase& c) {
  // Filled by position, so the values must keep the order of the fields in KeyContext. Four of
  // them are bools in a row, and swapping two would still compile.
  const KeyContext k{c.mode, c.extended, c.c0, false, c.shift};
  const bool teleInfo = c.mode == kTeleInfo40 || c.mode == kTeleInfo80;
  return teleInfo ? EncodeTeleInfoKey(c.ch, c.ext, k) : EncodeVideotexKey(c.ch, c.ext, k);
}

constexpr EchoKind kNone = EchoKind::kNone;
constexpr EchoKind kDecoder = EchoKind::kDecoder;
constexpr EchoKind kCsi = EchoKind::kCsi;

// The Minitel function keys and the connection keys.
constexpr KeyCase kFunctionKeyCases[] = {
    {"Enter", ui::kKeyEnter, 0, kVideoTex, false, false, false, "13 41", kNone},
    {"Esc", ui::kKeyEsc, 0, kVideoTex, false, false, false, "13 42", kNone},
    {"Shift-Tab", 0, kKeyShiftTab, kVideoTex, false, false, true, "13 42", kNone},
    {"F3", 0, kKeyF3, kMixte, false, false, false, "13 43", kNone},
    {"F1", 0, ui::kKeyF1, kVideoTex, false, false, false, "13 44", kNone},
    {"Del", 0, ui::kKeyDel, kVideoTex, true, false, false, "13 45", kNone},
    {"Shift-Backspace", ui::kKeyBackspace, 0, kVideoTex, false, false, true, "13 45", kNone},
    {"F2", 0, kKeyF2, kVideoTex, false, false, false, "13 46", kNone},
    {"Backspace", ui::kKeyBackspace, 0, kMixte, false, false, false, "13 47", kNone},
    {"Tab", ui::kKeyTab, 0, kVideoTex, false, false, false, "13 48", kNone, 0, true},
    {"Ctrl-F1 VideoTex", 0, kKeyCtrlF1, kVideoTex, true, false, false, "", kDecoder},
    {"TeleInfo80 Enter", ui::kKeyEnter, 0, kTeleInfo80, true, false, false, "1B 4F 4D", kNone},
    {"TeleInfo Esc", ui::kKeyEsc, 0, kTeleInfo40, true, false, false, "1B 4F 52", kNone},
    {"TeleInfo Shift-Tab", 0, kKeyShiftTab, kTeleInfo40, true, false, true, "1B 4F 52", kNone},
    {"TeleInfo F3", 0, kKeyF3, kTeleInfo40, true, false, false, "1B 4F 53", kNone},
    {"TeleInfo F1", 0, ui::kKeyF1, kTeleInfo80, true, false, false, "1B 4F 6D", kNone},
    {"TeleInfo Del", 0, ui::kKeyDel, kTeleInfo40, true, false, false, "1B 4F 51", kNone},
    {"TeleInfo Shift-BS", ui::kKeyBackspace, 0, kTeleInfo40, true, false, true, "1B 4F 51", kNone},
    {"TeleInfo F2", 0, kKeyF2, kTeleInfo40, true, false, false, "1B 4F 50", kNone},
    {"TeleInfo Backspace", ui::kKeyBackspace, 0, kTeleInfo80, true, false, false, "1B 4F 6C",
     kNone},
    {"TeleInfo Tab", ui::kKeyTab, 0, kTeleInfo40, true, false, false, "1B 4F 6E", kNone, 0, true},
    {"keypad 1", 0, kKeyCtrlF1, kTeleInfo40, true, false, false, "1B 4F 71", kNone},
    {"keypad 5", 0, kKeyCtrlF1 + 4, kTeleInfo80, true, false, false, "1B 4F 75", kNone},
    {"keypad 9", 0, kKeyCtrlF1 + 8, kTeleInfo40, true, false, false, "1B 4F 79", kNone},
    {"keypad 0", 0, kKeyCtrlF10, kTeleInfo40, true, false, false, "1B 4F 70", kNone},
    {"F5", 0, kKeyF5, kVideoTex, true, false, false, "", kCsi, 10},
    {"F6", 0, kKeyF6, kMixte, false, false, false, "", kDecoder, 14},
    {"F7", 0, kKeyF7, kTeleInfo40, true, false, false, "", kCsi, 15},
};

// Covers the keys found in the function and character tables of the encoder, and the connection
// keys. Shift-Backspace, for example, is found as a character; Shift selects the letter 'E', and
// SEP 'E' gives "13 45", the same as Del. Ctrl-F1 has no SEP letter in VideoTex, so it falls
// through to the extended keys, which do not know it, and sends nothing.
TEST(KeyEncoding, FunctionKeysAreWrittenAndNeverEchoed) {
  for (const KeyCase& c : kFunctionKeyCases) {
    const KeyCodes k = Encode(c);
    EXPECT_EQ(Hex(k.view()), c.bytes) << c.name;
    // A key without bytes has nothing to echo, so its echo kind is left out of the comparison.
    if (k.count) {
      EXPECT_EQ(k.echo, c.echo) << c.name;
    }
    // Checked on every row, so that a function key that started a modem command would fail too.
    // The F6 row has the standard keyboard: the command is set after the extended key lookup has
    // returned nothing, so the connection keys work there as well.
    EXPECT_EQ(k.modemCommand, c.modemCommand) << c.name;
    EXPECT_EQ(k.endsPage, c.endsPage) << c.name;
  }
}

// Characters in each mode, the edge cases of the Minitel keyboard included.
constexpr KeyCase kCharacterCases[] = {
    {"A", 'A', 0, kVideoTex, false, false, false, "41", kDecoder},
    {"é VideoTex", 130, 0, kVideoTex, false, false, false, "19 42 65", kDecoder},
    {"é Mixte", 130, 0, kMixte, false, false, false, "7B", kDecoder},
    {"é TeleInfo", 130, 0, kTeleInfo40, true, false, false, "0E 7B", kDecoder},
    {"{ TeleInfo", '{', 0, kTeleInfo80, true, false, false, "0F 7B", kDecoder},
    {"{ VideoTex", '{', 0, kVideoTex, false, false, false, "7B", kDecoder},
    {"DEL key code 127", 127, 0, kVideoTex, false, false, false, "", kDecoder},
    {"block 219", 219, 0, kVideoTex, false, false, false, "", kDecoder},
    {"å has no accent", 134, 0, kVideoTex, false, false, false, "", kDecoder},
    {"ô Mixte", 147, 0, kMixte, false, false, false, "", kDecoder},
    {"Ctrl-A", 1, 0, kVideoTex, false, false, false, "01", kDecoder},
    {"§ TeleInfo", 21, 0, kTeleInfo40, true, false, false, "0E 5D", kDecoder},
    {"\" TeleInfo", '"', 0, kTeleInfo40, true, false, false, "0E 7E", kDecoder},
    {"§ VideoTex", 21, 0, kVideoTex, false, false, false, "15", kDecoder},
    {"Ç TeleInfo", 128, 0, kTeleInfo40, true, false, false, "43", kDecoder},
    {"Ç VideoTex", 128, 0, kVideoTex, false, false, false, "", kDecoder},
    {"ì TeleInfo", 141, 0, kTeleInfo40, true, false, false, "", kDecoder},
    {"ß TeleInfo", 225, 0, kTeleInfo80, true, false, false, "", kDecoder},
    {"Shift-a TeleInfo", 'A', 0, kTeleInfo80, true, false, true, "41", kDecoder},
};

// Shows how the same character changes with the mode. é is SS2, accent and letter in VideoTex (19
// 42 65), one national code in Mixte (7B), and that code after SO in TeleInfo (0E 7B). A real '{'
// has the same code 7B, so TeleInfo sends it after SI (0F 7B) to tell the two apart. Codes from
// 127 up that no table holds send nothing.
TEST(KeyEncoding, CharactersFollowTheMode) {
  for (const KeyCase& c : kCharacterCases) {
    const KeyCodes k = Encode(c);
    EXPECT_EQ(Hex(k.view()), c.bytes) << c.name;
    if (k.count) {
      EXPECT_EQ(k.echo, EchoKind::kDecoder) << c.name;
    }
    // Commands are set only on the path for extended keys, where ch is 0, so a character must
    // leave this at 0.
    EXPECT_EQ(k.modemCommand, 0) << c.name;
  }
}

// Every character of the accented set in each mode.
struct AccentedCase {
  // The code page 437 code, passed as ch. The three strings are the bytes expected in each mode,
  // with "" for a character that is dropped there.
  uint8_t ch;
  const char* videoTex;
  const char* mixte;
  const char* teleInfo;
};
// Holds a row for each code that InAccentedSet accepts, so a code added there needs one here.
// Reading ü (129) across: SS2, 'H', 'u' in VideoTex; nothing in Mixte, which has no national code
// for it; the plain 'u' (75) in TeleInfo. The arrows 24 to 26 reach the last rule of TeleInfo and
// go out unchanged as codes below 127. Code 27 is in the set too, but the character keys are
// looked up first, so it acts as Esc.
constexpr AccentedCase kAccentedCases[] = {
    {24, "19 2D", "", "18"},          {25, "19 2F", "", "19"},             // arrows
    {26, "19 2E", "", "1A"},          {27, "13 42", "13 42", "1B 4F 52"},  // 27 is Esc
    {129, "19 48 75", "", "75"},      {130, "19 42 65", "7B", "0E 7B"},    // ü é
    {131, "19 43 61", "", "61"},      {132, "19 48 61", "", "61"},         // â ä
    {133, "19 41 61", "40", "0E 40"}, {134, "", "", ""},                   // à å
    {135, "19 4B 63", "5C", "0E 5C"}, {136, "19 43 65", "", "65"},         // ç ê
    {137, "19 48 65", "", "65"},      {138, "19 41 65", "7D", "0E 7D"},    // ë è
    {139, "19 48 69", "", "69"},      {140, "19 43 69", "", "69"},         // ï î
    {141, "19 41 69", "", ""},        {144, "19 42 45", "", "45"},         // ì É
    {147, "19 43 6F", "", "6F"},      {148, "19 48 6F", "", "6F"},         // ô ö
    {149, "19 41 6F", "", "6F"},      {150, "19 43 75", "", "75"},         // ò û
    {151, "19 41 75", "7C", "0E 7C"}, {152, "19 48 79", "", "79"},         // ù ÿ
    {153, "19 48 4F", "", ""},        {154, "19 48 55", "", ""},           // Ö Ü
    {160, "19 42 61", "", "61"},      {161, "19 42 69", "", "69"},         // á í
    {162, "19 42 6F", "", "6F"},      {163, "19 42 75", "", "75"},         // ó ú
    {156, "19 23", "23", "0E 23"},    {171, "19 3D", "", ""},              // £ ½
    {172, "19 3C", "", ""},           {236, "19 6A", "", ""},              // ¼, the ligature
    {241, "19 31", "", ""},           {246, "19 38", "", ""},              // ± ÷
    {248, "19 30", "5B", "0E 5B"},                                         // °
};

TEST(KeyEncoding, EveryAccentedCharacterInEveryMode) {
  for (const AccentedCase& c : kAccentedCases) {
    // The fields left out take their defaults. The extended keyboard flags do not matter in this
    // test, because they are read only when ch is 0.
    const KeyContext videoTex{kVideoTex};
    const KeyContext mixte{kMixte};
    const KeyContext teleInfo{kTeleInfo40, true};
    // The cast makes a failure print the code as a number; a uint8_t would be printed as a raw
    // character.
    EXPECT_EQ(Hex(EncodeVideotexKey(c.ch, 0, videoTex).view()), c.videoTex) << int(c.ch);
    EXPECT_EQ(Hex(EncodeVideotexKey(c.ch, 0, mixte).view()), c.mixte) << int(c.ch);
    EXPECT_EQ(Hex(EncodeTeleInfoKey(c.ch, 0, teleInfo).view()), c.teleInfo) << int(c.ch);
  }
}

// Goes through the nine ASCII characters that TakenByNationalSet lists. The double quote is not
// among them: TeleInfo finds it earlier in the national table and sends it after SO as the
// diaeresis, 0E 7E.
TEST(KeyEncoding, TheCharactersOfTheNationalSetGoAfterShiftIn) {
  // Going over a std::string stops at the '~'; going over the literal itself would also visit its
  // terminating null.
  for (const char c : std::string("#@[\\]{|}~")) {
    const KeyCodes k = EncodeTeleInfoKey(uint8_t(c), 0, KeyContext{kTeleInfo80, true});
    // The expected text is SI followed by the character's own code, so '#' must give "0F 23".
    EXPECT_EQ(Hex(k.view()), "0F " + Hex(std::span(reinterpret_cast<const uint8_t*>(&c), 1))) << c;
  }
}

// The cursor and editing keys of the extended keyboard.
struct ExtendedCase {
  const char* name;
  uint8_t code;
  uint8_t mode;
  bool extended;
  bool c0;
  // Matters for Ins alone, which sends the sequence that switches to the other state: ESC [4h when
  // not inserting, ESC [4l when inserting.
  bool insert;
  const char* bytes;
  EchoKind echo;
};
// The standard keyboard sends nothing, VideoTex with c0 set sends one control byte, and the other
// combinations send the CSI form. Ins has no C0 code and Ctrl-Right is in neither table, so both
// give an empty string. End in the CSI form is a bare carriage return (0D), yet it keeps the kCsi
// echo of its table.
constexpr ExtendedCase kExtendedCases[] = {
    {"Up, standard keyboard", ui::kKeyUp, kVideoTex, false, false, false, "", kDecoder},
    {"Home C0", ui::kKeyHome, kVideoTex, true, true, false, "1E", kDecoder},
    {"Up C0", ui::kKeyUp, kVideoTex, true, true, false, "0B", kDecoder},
    {"Left C0", ui::kKeyLeft, kVideoTex, true, true, false, "08", kDecoder},
    {"Right C0", ui::kKeyRight, kVideoTex, true, true, false, "09", kDecoder},
    {"End C0", ui::kKeyEnd, kVideoTex, true, true, false, "0D", kDecoder},
    {"Down C0", ui::kKeyDown, kVideoTex, true, true, false, "0A", kDecoder},
    {"Ctrl-Home C0", kKeyCtrlHome, kVideoTex, true, true, false, "0C", kDecoder},
    {"Ins C0", ui::kKeyIns, kVideoTex, true, true, false, "", kDecoder},
    {"Home CSI", ui::kKeyHome, kVideoTex, true, false, false, "1B 5B 48", kCsi},
    {"Up CSI", ui::kKeyUp, kMixte, true, false, false, "1B 5B 41", kCsi},
    {"Left CSI", ui::kKeyLeft, kTeleInfo40, true, false, false, "1B 5B 44", kCsi},
    {"Right CSI", ui::kKeyRight, kVideoTex, true, false, false, "1B 5B 43", kCsi},
    {"End CSI", ui::kKeyEnd, kTeleInfo80, true, false, false, "0D", kCsi},
    {"Down CSI", ui::kKeyDown, kVideoTex, true, false, false, "1B 5B 42", kCsi},
    {"Ins CSI", ui::kKeyIns, kVideoTex, true, false, false, "1B 5B 34 68", kCsi},
    {"Ins CSI inserting", ui::kKeyIns, kMixte, true, false, true, "1B 5B 34 6C", kCsi},
    {"Ctrl-Left CSI", ui::kKeyCtrlLeft, kVideoTex, true, false, false, "1B 5B 50", kCsi},
    {"Ctrl-PgDn CSI", kKeyCtrlPgDn, kVideoTex, true, false, false, "1B 5B 4C", kCsi},
    {"Ctrl-Home CSI", kKeyCtrlHome, kTeleInfo40, true, false, false, "1B 5B 32 4A", kCsi},
    {"Ctrl-PgUp CSI", kKeyCtrlPgUp, kVideoTex, true, false, false, "1B 5B 4D", kCsi},
    {"Ctrl-Right CSI", ui::kKeyCtrlRight, kVideoTex, true, false, false, "", kDecoder},
    // keyboardC0 is a VideoTex form only: Mixte keeps the CSI form.
    {"Home C0 in Mixte", ui::kKeyHome, kMixte, true, true, false, "1B 5B 48", kCsi},
};

// Runs each row twice, first straight through EncodeExtendedKey and then through the encoder of
// the row's mode with ch 0, and expects the same bytes from both. This holds only for codes
// outside the function key table: a row for Del would get its Minitel code from the second call.
TEST(KeyEncoding, ExtendedKeysInTheirC0AndCsiForms) {
  for (const ExtendedCase& c : kExtendedCases) {
    const KeyContext k{c.mode, c.extended, c.c0, c.insert, false};
    const KeyCodes codes = EncodeExtendedKey(c.code, k);
    EXPECT_EQ(Hex(codes.view()), c.bytes) << c.name;
    // The echo kind is compared for the direct call only, and only when there are bytes to echo.
    if (codes.count) {
      EXPECT_EQ(codes.echo, c.echo) << c.name;
    }
    // An extended key that is no function key reaches the same encoder through EncodeKey.
    const KeyCodes viaKey = c.mode == kVideoTex || c.mode == kMixte
                                ? EncodeVideotexKey(0, c.code, k)
                                : EncodeTeleInfoKey(0, c.code, k);
    // Fails if the mode's encoder stops passing unknown extended codes on, or passes them with a
    // changed context.
    EXPECT_EQ(Hex(viaKey.view()), c.bytes) << c.name;
  }
}

}  // namespace
}  // namespace keyboard
