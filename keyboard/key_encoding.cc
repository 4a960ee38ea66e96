#include "keyboard/key_encoding.h"

#include <string_view>

#include "state/terminal_state.h"
#include "ui/keys.h"

namespace keyboard {

namespace {

constexpr uint8_t kSep = 0x13;
constexpr uint8_t kSs2 = 0x19;
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kSo = 0x0E;
constexpr uint8_t kSi = 0x0F;

// A Minitel function key: its letter after SEP (VideoTex, Mixte) and after ESC 'O' (TeleInfo).
struct FunctionKey {
  uint8_t ext;
  uint8_t sepLetter;   // 0: none in VideoTex and Mixte
  uint8_t teleLetter;  // the ESC 'O' letter
};
constexpr std::array<FunctionKey, 15> kFunctionKeys{{
    {ui::kKeyF1, 'D', 'm'},    // Guide
    {kKeyF2, 'F', 'P'},        // Sommaire
    {kKeyF3, 'C', 'S'},        // Répétition
    {kKeyShiftTab, 'B', 'R'},  // Retour
    {ui::kKeyDel, 'E', 'Q'},   // Annulation
    {kKeyCtrlF1 + 0, 0, 'q'},  // keypad 1
    {kKeyCtrlF1 + 1, 0, 'r'},  // keypad 2
    {kKeyCtrlF1 + 2, 0, 's'},  // keypad 3
    {kKeyCtrlF1 + 3, 0, 't'},  // keypad 4
    {kKeyCtrlF1 + 4, 0, 'u'},  // keypad 5
    {kKeyCtrlF1 + 5, 0, 'v'},  // keypad 6
    {kKeyCtrlF1 + 6, 0, 'w'},  // keypad 7
    {kKeyCtrlF1 + 7, 0, 'x'},  // keypad 8
    {kKeyCtrlF1 + 8, 0, 'y'},  // keypad 9
    {kKeyCtrlF10, 0, 'p'},     // keypad 0
}};
static_assert(kFunctionKeys.size() == 15);

const FunctionKey* FindFunctionKey(uint8_t ext) {
  for (const FunctionKey& f : kFunctionKeys) {
    if (f.ext == ext) return &f;
  }
  return nullptr;
}

// The keys typed as characters that are Minitel function keys.
struct CharacterKey {
  uint8_t ch;
  uint8_t sepLetter, teleLetter;                // without Shift
  uint8_t shiftedSepLetter, shiftedTeleLetter;  // with Shift
};
constexpr std::array<CharacterKey, 4> kCharacterKeys{{
    {ui::kKeyBackspace, 'G', 'l', 'E', 'Q'},  // Correction; Annulation with Shift
    {ui::kKeyTab, 'H', 'n', 'H', 'n'},        // Suite
    {ui::kKeyEnter, 'A', 'M', 'A', 'M'},      // Envoi
    {ui::kKeyEsc, 'B', 'R', 'B', 'R'},        // Retour
}};
static_assert(kCharacterKeys.size() == 4);

const CharacterKey* FindCharacterKey(uint8_t ch) {
  for (const CharacterKey& c : kCharacterKeys) {
    if (c.ch == ch) return &c;
  }
  return nullptr;
}

// A code page 437 character and the bytes that follow SS2 for it in VideoTex: a G2 symbol, or
// an accent letter and the base letter.
struct G2Key {
  uint8_t ch;
  uint8_t first;
  uint8_t second;  // 0 for a symbol
};
constexpr std::array<G2Key, 36> kG2Keys{{
    {24, '-', 0},     // arrow left
    {25, '/', 0},     // arrow up
    {26, '.', 0},     // arrow right
    {27, ',', 0},     // arrow down
    {129, 'H', 'u'},  // ü
    {130, 'B', 'e'},  // é
    {131, 'C', 'a'},  // â
    {132, 'H', 'a'},  // ä
    {133, 'A', 'a'},  // à
    {135, 'K', 'c'},  // ç
    {136, 'C', 'e'},  // ê
    {137, 'H', 'e'},  // ë
    {138, 'A', 'e'},  // è
    {139, 'H', 'i'},  // ï
    {140, 'C', 'i'},  // î
    {141, 'A', 'i'},  // ì
    {144, 'B', 'E'},  // É
    {147, 'C', 'o'},  // ô
    {148, 'H', 'o'},  // ö
    {149, 'A', 'o'},  // ò
    {150, 'C', 'u'},  // û
    {151, 'A', 'u'},  // ù
    {152, 'H', 'y'},  // ÿ
    {153, 'H', 'O'},  // Ö
    {154, 'H', 'U'},  // Ü
    {160, 'B', 'a'},  // á
    {161, 'B', 'i'},  // í
    {162, 'B', 'o'},  // ó
    {163, 'B', 'u'},  // ú
    {156, '#', 0},    // £
    {171, '=', 0},    // ½ (G2 0x3D, as the decoder shows it)
    {172, '<', 0},    // ¼ (G2 0x3C)
    {236, 'j', 0},    // the ligature glyph
    {241, '1', 0},    // ±
    {246, '8', 0},    // ÷
    {248, '0', 0},    // °
}};
static_assert(kG2Keys.size() == 36);

// The accented set of the Minitel keyboard. å (134) belongs to it, but the Minitel has no ring
// accent to compose it with, so it is dropped as a character without a code.
constexpr bool InAccentedSet(uint8_t ch) {
  return (ch >= 24 && ch <= 27) || (ch >= 129 && ch <= 141) || ch == 144 ||
         (ch >= 147 && ch <= 154) || (ch >= 160 && ch <= 163) || ch == 156 || ch == 171 ||
         ch == 172 || ch == 236 || ch == 241 || ch == 246 || ch == 248;
}

// A character and the one byte that stands for it.
struct ByteFor {
  uint8_t ch;
  uint8_t code;
};

// Mixte: the French national codes of ISO 646.
constexpr std::array<ByteFor, 7> kMixteNational{{
    {130, '{'},   // é
    {133, 0x40},  // à
    {135, '\\'},  // ç
    {138, '}'},   // è
    {151, '|'},   // ù
    {156, '#'},   // £
    {248, '['},   // °
}};
static_assert(kMixteNational.size() == 7);

// TeleInfo: what follows SO (the French set; '"' stands for the diaeresis, which code page 437
// lacks).
constexpr std::array<ByteFor, 9> kTeleInfoNational{{
    {21, ']'},    // §
    {'"', '~'},   // ¨
    {130, '{'},   // é
    {133, 0x40},  // à
    {135, '\\'},  // ç
    {138, '}'},   // è
    {151, '|'},   // ù
    {156, '#'},   // £
    {248, '['},   // °
}};
static_assert(kTeleInfoNational.size() == 9);

// TeleInfo: the accented letters sent as their base letter.
constexpr std::array<ByteFor, 20> kTeleInfoBase{{
    {128, 'C'}, {129, 'u'}, {150, 'u'}, {163, 'u'}, {131, 'a'}, {132, 'a'}, {160, 'a'},
    {136, 'e'}, {137, 'e'}, {139, 'i'}, {140, 'i'}, {161, 'i'}, {142, 'A'}, {143, 'A'},
    {144, 'E'}, {147, 'o'}, {148, 'o'}, {149, 'o'}, {162, 'o'}, {152, 'y'},
}};
static_assert(kTeleInfoBase.size() == 20);

template <size_t N>
const ByteFor* Find(const std::array<ByteFor, N>& table, uint8_t ch) {
  for (const ByteFor& b : table) {
    if (b.ch == ch) return &b;
  }
  return nullptr;
}

// The ASCII characters whose place the French set takes in TeleInfo: sent after SI.
constexpr bool TakenByNationalSet(uint8_t ch) {
  return std::string_view("#@[\\]{|}~").find(char(ch)) != std::string_view::npos;
}

KeyCodes Bytes(std::initializer_list<uint8_t> bytes, EchoKind echo) {
  KeyCodes k;
  for (const uint8_t b : bytes) k.bytes[k.count++] = b;
  k.echo = echo;
  return k;
}

KeyCodes Sep(uint8_t letter) {
  return Bytes({kSep, letter}, EchoKind::kNone);
}
KeyCodes EscO(uint8_t letter) {
  return Bytes({kEsc, 'O', letter}, EchoKind::kNone);
}

KeyCodes Nothing() {
  return KeyCodes{};
}

KeyCodes Csi(std::string_view text) {
  KeyCodes k;
  for (const char c : text) k.bytes[k.count++] = uint8_t(c);
  k.echo = EchoKind::kCsi;
  return k;
}

}  // namespace

int ConnectionCommand(uint8_t ext) {
  switch (ext) {
    case kKeyF5:
      return 10;
    case kKeyF6:
      return 14;
    case kKeyF7:
      return 15;
    default:
      return 0;
  }
}

KeyCodes EncodeVideotexKey(uint8_t ch, uint8_t ext, const KeyContext& k) {
  if (ch == 0) {
    if (const FunctionKey* f = FindFunctionKey(ext); f && f->sepLetter) return Sep(f->sepLetter);
    KeyCodes codes = EncodeExtendedKey(ext, k);
    codes.modemCommand = ConnectionCommand(ext);
    return codes;
  }
  if (const CharacterKey* c = FindCharacterKey(ch)) {
    KeyCodes codes = Sep(k.shiftHeld ? c->shiftedSepLetter : c->sepLetter);
    codes.endsPage = ch == ui::kKeyTab;
    return codes;
  }
  if (InAccentedSet(ch)) {
    if (k.mode == state::kMixte) {
      const ByteFor* national = Find(kMixteNational, ch);
      return national ? Bytes({national->code}, EchoKind::kDecoder) : Nothing();
    }
    for (const G2Key& g : kG2Keys) {
      if (g.ch != ch) continue;
      return g.second ? Bytes({kSs2, g.first, g.second}, EchoKind::kDecoder)
                      : Bytes({kSs2, g.first}, EchoKind::kDecoder);
    }
    return Nothing();
  }
  return ch < 127 ? Bytes({ch}, EchoKind::kDecoder) : Nothing();
}

KeyCodes EncodeTeleInfoKey(uint8_t ch, uint8_t ext, const KeyContext& k) {
  if (ch == 0) {
    if (const FunctionKey* f = FindFunctionKey(ext)) return EscO(f->teleLetter);
    KeyCodes codes = EncodeExtendedKey(ext, k);
    codes.modemCommand = ConnectionCommand(ext);
    return codes;
  }
  if (const CharacterKey* c = FindCharacterKey(ch)) {
    KeyCodes codes = EscO(k.shiftHeld ? c->shiftedTeleLetter : c->teleLetter);
    codes.endsPage = ch == ui::kKeyTab;
    return codes;
  }
  if (const ByteFor* national = Find(kTeleInfoNational, ch)) {
    return Bytes({kSo, national->code}, EchoKind::kDecoder);
  }
  if (TakenByNationalSet(ch)) return Bytes({kSi, ch}, EchoKind::kDecoder);
  if (const ByteFor* base = Find(kTeleInfoBase, ch)) return Bytes({base->code}, EchoKind::kDecoder);
  return ch < 127 ? Bytes({ch}, EchoKind::kDecoder) : Nothing();
}

KeyCodes EncodeExtendedKey(uint8_t code, const KeyContext& k) {
  if (!k.keyboardExtended) return Nothing();
  if (k.mode == state::kVideoTex && k.keyboardC0) {
    struct C0Key {
      uint8_t code, control;
    };
    static constexpr std::array<C0Key, 7> kC0Keys{{
        {ui::kKeyHome, 0x1E},   // RS
        {ui::kKeyUp, 0x0B},     // VT
        {ui::kKeyLeft, 0x08},   // BS
        {ui::kKeyRight, 0x09},  // HT
        {ui::kKeyEnd, 0x0D},    // CR
        {ui::kKeyDown, 0x0A},   // LF
        {kKeyCtrlHome, 0x0C},   // FF
    }};
    static_assert(kC0Keys.size() == 7);
    for (const C0Key& c : kC0Keys) {
      if (c.code == code) return Bytes({c.control}, EchoKind::kDecoder);
    }
    return Nothing();
  }
  struct CsiKey {
    uint8_t code;
    std::string_view text;
  };
  static constexpr std::array<CsiKey, 10> kCsiKeys{{
      {ui::kKeyHome, "\x1b[H"},
      {ui::kKeyUp, "\x1b[A"},
      {ui::kKeyLeft, "\x1b[D"},
      {ui::kKeyRight, "\x1b[C"},
      {ui::kKeyEnd, "\r"},
      {ui::kKeyDown, "\x1b[B"},
      {ui::kKeyCtrlLeft, "\x1b[P"},
      {kKeyCtrlPgDn, "\x1b[L"},
      {kKeyCtrlHome, "\x1b[2J"},
      {kKeyCtrlPgUp, "\x1b[M"},
  }};
  static_assert(kCsiKeys.size() == 10);
  if (code == ui::kKeyIns) return Csi(k.insertMode ? "\x1b[4l" : "\x1b[4h");
  for (const CsiKey& c : kCsiKeys) {
    if (c.code == code) return Csi(c.text);
  }
  return Nothing();
}

}  // namespace keyboard
