// Key names of the key script and the US PC keyboard layout: which keys, pressed and released in
// which order, type a name or a character.
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/host/key_script.h"
#include "platform/host/scan_codes.h"

namespace pc::host {

namespace {

struct NamedKey {
  std::string_view name;
  uint8_t scan;
  bool extended;
};

// The cursor and editing keys are the grey keys of the enhanced keyboard, which Num Lock does not
// turn into digits.
constexpr std::array<NamedKey, 38> kNamedKeys = {{
    {"Enter", kScanEnter, false},
    {"Esc", kScanEsc, false},
    {"Tab", kScanTab, false},
    {"Backspace", kScanBackspace, false},
    {"Del", kScanDelete, true},
    {"Ins", kScanInsert, true},
    {"Home", kScanHome, true},
    {"End", kScanEnd, true},
    {"PgUp", kScanPageUp, true},
    {"PgDn", kScanPageDown, true},
    {"Up", kScanUp, true},
    {"Down", kScanDown, true},
    {"Left", kScanLeft, true},
    {"Right", kScanRight, true},
    {"F1", kScanF1, false},
    {"F2", kScanF1 + 1, false},
    {"F3", kScanF1 + 2, false},
    {"F4", kScanF1 + 3, false},
    {"F5", kScanF1 + 4, false},
    {"F6", kScanF1 + 5, false},
    {"F7", kScanF1 + 6, false},
    {"F8", kScanF1 + 7, false},
    {"F9", kScanF1 + 8, false},
    {"F10", kScanF10, false},
    {"F11", kScanF11, false},
    {"F12", kScanF12, false},
    {"Space", kScanSpace, false},
    {"PrtSc", kScanKeypadStar, true},
    {"CapsLock", kScanCapsLock, false},
    {"NumLock", kScanNumLock, false},
    {"ScrollLock", kScanScrollLock, false},
    {"Break", kScanScrollLock, true},
    {"Shift", kScanLeftShift, false},
    {"Ctrl", kScanCtrl, false},
    {"Alt", kScanAlt, false},
    {"Escape", kScanEsc, false},
    {"Delete", kScanDelete, true},
    {"Insert", kScanInsert, true},
}};
static_assert(kNamedKeys.size() == 38);

struct CharKey {
  uint8_t scan;
  bool shift;
};

// Characters 20h..7Eh on the US layout.
constexpr std::array<CharKey, 95> kPrintable = {{
    {0x39, false}, {0x02, true},  {0x28, true},  {0x04, true},   // space ! " #
    {0x05, true},  {0x06, true},  {0x08, true},  {0x28, false},  // $ % & '
    {0x0A, true},  {0x0B, true},  {0x09, true},  {0x0D, true},   // ( ) * +
    {0x33, false}, {0x0C, false}, {0x34, false}, {0x35, false},  // , - . /
    {0x0B, false}, {0x02, false}, {0x03, false}, {0x04, false},  // 0 1 2 3
    {0x05, false}, {0x06, false}, {0x07, false}, {0x08, false},  // 4 5 6 7
    {0x09, false}, {0x0A, false}, {0x27, true},  {0x27, false},  // 8 9 : ;
    {0x33, true},  {0x0D, false}, {0x34, true},  {0x35, true},   // < = > ?
    {0x03, true},  {0x1E, true},  {0x30, true},  {0x2E, true},   // @ A B C
    {0x20, true},  {0x12, true},  {0x21, true},  {0x22, true},   // D E F G
    {0x23, true},  {0x17, true},  {0x24, true},  {0x25, true},   // H I J K
    {0x26, true},  {0x32, true},  {0x31, true},  {0x18, true},   // L M N O
    {0x19, true},  {0x10, true},  {0x13, true},  {0x1F, true},   // P Q R S
    {0x14, true},  {0x16, true},  {0x2F, true},  {0x11, true},   // T U V W
    {0x2D, true},  {0x15, true},  {0x2C, true},  {0x1A, false},  // X Y Z [
    {0x2B, false}, {0x1B, false}, {0x07, true},  {0x0C, true},   // \ ] ^ _
    {0x29, false}, {0x1E, false}, {0x30, false}, {0x2E, false},  // ` a b c
    {0x20, false}, {0x12, false}, {0x21, false}, {0x22, false},  // d e f g
    {0x23, false}, {0x17, false}, {0x24, false}, {0x25, false},  // h i j k
    {0x26, false}, {0x32, false}, {0x31, false}, {0x18, false},  // l m n o
    {0x19, false}, {0x10, false}, {0x13, false}, {0x1F, false},  // p q r s
    {0x14, false}, {0x16, false}, {0x2F, false}, {0x11, false},  // t u v w
    {0x2D, false}, {0x15, false}, {0x2C, false}, {0x1A, true},   // x y z {
    {0x2B, true},  {0x1B, true},  {0x29, true},                  // | } ~
}};
static_assert(kPrintable.size() == 0x7F - 0x20);

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  }
  return true;
}

void Tap(uint8_t scan, bool extended, std::vector<KeyEvent>* out) {
  out->push_back({scan, extended, true});
  out->push_back({scan, extended, false});
}

// The key a control character is typed with, Ctrl held (Ctrl-A is 01h, Ctrl-2 is 00h, ...).
bool ControlKey(uint8_t ch, uint8_t* scan) {
  if (ch >= 0x01 && ch <= 0x1A) {
    *scan = kPrintable['a' + ch - 1 - 0x20].scan;
    return true;
  }
  switch (ch) {
    case 0x00:
      *scan = 0x03;
      return true;  // Ctrl-2
    case 0x1C:
      *scan = 0x2B;
      return true;  // Ctrl-backslash
    case 0x1D:
      *scan = 0x1B;
      return true;  // Ctrl-]
    case 0x1E:
      *scan = 0x07;
      return true;  // Ctrl-6
    case 0x1F:
      *scan = 0x0C;
      return true;  // Ctrl-minus
    case 0x7F:
      *scan = 0x0E;
      return true;  // Ctrl-Backspace
    default:
      return false;
  }
}

}  // namespace

bool KeyStrokesForChar(uint8_t ch, std::vector<KeyEvent>* strokes) {
  std::vector<KeyEvent> out;
  switch (ch) {
    // Control characters that have a key of their own go as that key.
    case 0x08:
      Tap(0x0E, false, &out);
      break;
    case 0x09:
      Tap(0x0F, false, &out);
      break;
    case 0x0D:
      Tap(0x1C, false, &out);
      break;
    case 0x1B:
      Tap(0x01, false, &out);
      break;
    default: {
      if (ch >= 0x20 && ch < 0x7F) {
        const CharKey key = kPrintable[ch - 0x20];
        if (key.shift) out.push_back({kScanLeftShift, false, true});
        Tap(key.scan, false, &out);
        if (key.shift) out.push_back({kScanLeftShift, false, false});
        break;
      }
      uint8_t scan = 0;
      if (!ControlKey(ch, &scan)) return false;  // no key of a US keyboard types it
      out.push_back({kScanCtrl, false, true});
      Tap(scan, false, &out);
      out.push_back({kScanCtrl, false, false});
      break;
    }
  }
  strokes->insert(strokes->end(), out.begin(), out.end());
  return true;
}

bool KeyStrokesForName(std::string_view name, std::vector<KeyEvent>* strokes) {
  constexpr std::array<std::pair<std::string_view, uint8_t>, 3> kPrefixes = {{
      {"Shift-", kScanLeftShift},
      {"Ctrl-", kScanCtrl},
      {"Alt-", kScanAlt},
  }};
  std::vector<uint8_t> modifiers;
  for (bool found = true; found;) {
    found = false;
    for (const auto& [prefix, scan] : kPrefixes) {
      if (name.size() > prefix.size() && EqualNoCase(name.substr(0, prefix.size()), prefix)) {
        name.remove_prefix(prefix.size());
        if (std::find(modifiers.begin(), modifiers.end(), scan) == modifiers.end()) {
          modifiers.push_back(scan);
        }
        found = true;
      }
    }
  }

  std::vector<KeyEvent> key;
  bool known = false;
  for (const NamedKey& named : kNamedKeys) {
    if (EqualNoCase(named.name, name)) {
      Tap(named.scan, named.extended, &key);
      known = true;
      break;
    }
  }
  if (!known && name.size() == 1) {
    const uint8_t ch = uint8_t(name[0]);
    if (!modifiers.empty() && std::isalpha(ch)) {
      // Alt-X, Ctrl-c: the letter's key itself, whatever its case.
      Tap(kPrintable[std::tolower(ch) - 0x20].scan, false, &key);
      known = true;
    } else {
      known = KeyStrokesForChar(ch, &key);
    }
  }
  if (!known) return false;

  for (uint8_t scan : modifiers) strokes->push_back({scan, false, true});
  strokes->insert(strokes->end(), key.begin(), key.end());
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
    strokes->push_back({*it, false, false});
  }
  return true;
}

}  // namespace pc::host
