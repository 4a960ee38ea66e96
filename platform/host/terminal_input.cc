#include "platform/host/terminal_input.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/host/cp437.h"
#include "platform/host/key_script.h"
#include "platform/host/scan_codes.h"

namespace pc::host {

namespace {

constexpr uint8_t kEsc = 0x1B;

// Modifiers as the xterm and keyboard-protocol parameters carry them (the parameter minus one).
constexpr unsigned kShift = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kCtrl = 4;
constexpr unsigned kModifierMask = kShift | kAlt | kCtrl;
constexpr unsigned kCapsLockBit = 64;

constexpr uint8_t kNumLockFlag = 0x20;  // 0040:0017 bit 5

uint16_t HeldId(uint8_t scan, bool extended) {
  return static_cast<uint16_t>((extended ? 0x100 : 0) | scan);
}

// A number or final byte of a sequence and the PC key it stands for. bare: the key goes
// without the modifiers the sequence names (a modifier or lock key itself).
struct KeyEntry {
  int code;
  uint8_t scan;
  bool extended;
  bool bare;
};

template <size_t N>
const KeyEntry* FindKey(const std::array<KeyEntry, N>& table, int code) {
  for (const KeyEntry& entry : table) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

// CSI n ~: the VT220 editing keys and the F-keys as xterm numbers them.
constexpr std::array<KeyEntry, 21> kTildeKeys = {{
    {1, 0x47, true, false},  // Home (Find on a VT220)
    {2, 0x52, true, false},  // Insert
    {3, 0x53, true, false},  // Delete
    {4, 0x4F, true, false},  // End (Select on a VT220)
    {5, 0x49, true, false},  // Page Up
    {6, 0x51, true, false},  // Page Down
    {7, 0x47, true, false},  // Home (rxvt)
    {8, 0x4F, true, false},  // End (rxvt)
    // F1..F5, F6..F10
    {11, 0x3B, false, false},
    {12, 0x3C, false, false},
    {13, 0x3D, false, false},
    {14, 0x3E, false, false},
    {15, 0x3F, false, false},
    {17, 0x40, false, false},
    {18, 0x41, false, false},
    {19, 0x42, false, false},
    {20, 0x43, false, false},
    {21, 0x44, false, false},
    {23, 0x57, false, false},     // F11
    {24, 0x58, false, false},     // F12
    {57427, 0x4C, false, false},  // keypad begin (keyboard protocol)
}};
static_assert(kTildeKeys.size() == 21);

// CSI [1;m] letter and SS3 letter; SS3 also carries the keypad in application mode.
constexpr std::array<KeyEntry, 11> kLetterKeys = {{
    {'A', 0x48, true, false},   // Up
    {'B', 0x50, true, false},   // Down
    {'C', 0x4D, true, false},   // Right
    {'D', 0x4B, true, false},   // Left
    {'E', 0x4C, false, false},  // keypad 5, "begin"
    {'F', 0x4F, true, false},   // End
    {'H', 0x47, true, false},   // Home
    // F1..F4
    {'P', 0x3B, false, false},
    {'Q', 0x3C, false, false},
    {'R', 0x3D, false, false},
    {'S', 0x3E, false, false},
}};
static_assert(kLetterKeys.size() == 11);

constexpr std::array<KeyEntry, 18> kApplicationKeypad = {{
    {'M', 0x1C, true, false},   // Enter
    {'j', 0x37, false, false},  // *
    {'k', 0x4E, false, false},  // +
    {'m', 0x4A, false, false},  // -
    {'o', 0x35, true, false},   // /
    {'l', 0x33, false, false},  // , as the US key
    {'n', 0x34, false, false},  // .
    {'X', 0x0D, false, false},  // =
    // p..y: 0..9 as the top row, digits whatever the PC's Num Lock
    {'p', 0x0B, false, false},
    {'q', 0x02, false, false},
    {'r', 0x03, false, false},
    {'s', 0x04, false, false},
    {'t', 0x05, false, false},
    {'u', 0x06, false, false},
    {'v', 0x07, false, false},
    {'w', 0x08, false, false},
    {'x', 0x09, false, false},
    {'y', 0x0A, false, false},
}};
static_assert(kApplicationKeypad.size() == 18);

// The keyboard protocol's key numbers that are PC keys of their own (its functional keys in
// the private-use area, and the C0 codes it keeps for Enter, Tab, Backspace and Esc).
constexpr std::array<KeyEntry, 22> kProtocolKeys = {{
    {8, 0x0E, false, false},      // Backspace
    {127, 0x0E, false, false},    // Backspace
    {9, 0x0F, false, false},      // Tab
    {13, 0x1C, false, false},     // Enter
    {27, 0x01, false, false},     // Esc
    {57358, 0x3A, false, true},   // CAPS_LOCK
    {57359, 0x46, false, false},  // SCROLL_LOCK (Ctrl with it is Break on an AT)
    {57360, 0x45, false, true},   // NUM_LOCK
    {57361, 0x37, true, false},   // PRINT_SCREEN
    {57410, 0x35, true, false},   // KP_DIVIDE
    {57411, 0x37, false, false},  // KP_MULTIPLY
    {57412, 0x4A, false, false},  // KP_SUBTRACT
    {57413, 0x4E, false, false},  // KP_ADD
    {57414, 0x1C, true, false},   // KP_ENTER
    {57415, 0x0D, false, false},  // KP_EQUAL, as the US = key
    {57416, 0x33, false, false},  // KP_SEPARATOR, as the US , key
    {57441, 0x2A, false, true},   // LEFT_SHIFT
    {57442, 0x1D, false, true},   // LEFT_CONTROL
    {57443, 0x38, false, true},   // LEFT_ALT
    {57447, 0x36, false, true},   // RIGHT_SHIFT
    {57448, 0x1D, true, true},    // RIGHT_CONTROL
    {57449, 0x38, true, true},    // RIGHT_ALT
}};
static_assert(kProtocolKeys.size() == 22);

// Keypad scan codes (not extended) by what the key shows with Num Lock on.
constexpr std::array<uint8_t, 10> kKeypadDigitScan = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                      0x4C, 0x4D, 0x47, 0x48, 0x49};
static_assert(kKeypadDigitScan.size() == 10);
constexpr uint8_t kKeypadPointScan = 0x53;

// Functional keys of the keyboard protocol (its private-use key numbers).
constexpr int kKeyPause = 57362;
constexpr int kKeyKeypad0 = 57399;
constexpr int kKeyKeypadDecimal = 57409;
constexpr int kKeyKeypadLeft = 57417;
constexpr int kKeyKeypadBegin = 57427;
constexpr int kKeyPrivateFirst = 57344;

// The keypad's navigation keys from KP_LEFT on, in the protocol's order.
constexpr std::array<uint8_t, 11> kKeypadNavigationScan = {0x4B, 0x4D, 0x48, 0x50, 0x49, 0x51,
                                                           0x47, 0x4F, 0x52, 0x53, 0x4C};
static_assert(kKeypadNavigationScan.size() == kKeyKeypadBegin - kKeyKeypadLeft + 1);

// The US keyboard as the BIOS helper types characters: which key types each printable ASCII
// character (and whether with Shift), and what each key types with and without Shift.
struct UsKeyboard {
  std::array<uint8_t, 128> scanOf{};
  std::array<bool, 128> shiftOf{};
  std::array<char, 128> plainByScan{};
  std::array<char, 128> shiftedByScan{};
};

const UsKeyboard& Us() {
  static const UsKeyboard table = [] {
    UsKeyboard t;
    std::vector<KeyEvent> strokes;
    for (int ch = 0x20; ch < 0x7F; ++ch) {
      strokes.clear();
      if (!KeyStrokesForChar(static_cast<uint8_t>(ch), &strokes)) continue;
      uint8_t scan = 0;
      bool shifted = false;
      for (const KeyEvent& s : strokes) {
        if (!s.pressed || s.extended) continue;
        if (s.scan == kScanLeftShift || s.scan == kScanRightShift) {
          shifted = true;
        } else if (scan == 0) {
          scan = s.scan;
        }
      }
      if (scan == 0 || scan >= 128) continue;
      t.scanOf[ch] = scan;
      t.shiftOf[ch] = shifted;
      (shifted ? t.shiftedByScan : t.plainByScan)[scan] = static_cast<char>(ch);
    }
    return t;
  }();
  return table;
}

// kOverlong: a control sequence past kMaxSequence; the rest of it is skipped up to its final.
enum class ScanStatus { kNeedMore, kItem, kGarbage, kOverlong };
struct Scanned {
  ScanStatus status;
  size_t length;
};

// One character of UTF-8 (or one ASCII byte). Overlong forms, surrogates and code points past
// U+10FFFF are garbage, one byte at a time, so that decoding picks up again at once.
Scanned ScanText(std::string_view s) {
  const auto lead = static_cast<uint8_t>(s[0]);
  size_t length = lead < 0x80                    ? 1
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0) return {ScanStatus::kGarbage, 1};
  for (size_t i = 1; i < length; ++i) {
    if (i >= s.size()) return {ScanStatus::kNeedMore, 0};
    const auto c = static_cast<uint8_t>(s[i]);
    if ((c & 0xC0) != 0x80) return {ScanStatus::kGarbage, i};
    if (i == 1 && ((lead == 0xE0 && c < 0xA0) || (lead == 0xED && c >= 0xA0) ||
                   (lead == 0xF0 && c < 0x90) || (lead == 0xF4 && c >= 0x90))) {
      return {ScanStatus::kGarbage, 1};
    }
  }
  return {ScanStatus::kItem, length};
}

char32_t DecodeUtf8(std::string_view s) {
  const auto lead = static_cast<uint8_t>(s[0]);
  if (s.size() == 1) return lead;
  char32_t cp = lead & (0x7F >> s.size());
  for (size_t i = 1; i < s.size(); ++i) cp = (cp << 6) | (static_cast<uint8_t>(s[i]) & 0x3F);
  return cp;
}

// Parameter bytes, intermediates, final (ECMA-48 5.4). rxvt ends its modified editing keys with
// '$', an intermediate by the standard; nothing else we receive uses it, so it ends a sequence.
Scanned ScanControlSequence(std::string_view s, size_t start) {
  for (size_t i = start; i < s.size(); ++i) {
    const auto c = static_cast<uint8_t>(s[i]);
    if (c == '$' || (c >= 0x40 && c <= 0x7E)) return {ScanStatus::kItem, i + 1};
    if (c < 0x20 || c > 0x3F) return {ScanStatus::kGarbage, i};
    if (i + 1 >= TerminalInput::kMaxSequence) return {ScanStatus::kOverlong, i + 1};
  }
  return {ScanStatus::kNeedMore, 0};
}

Scanned ScanItem(std::string_view s) {
  if (static_cast<uint8_t>(s[0]) != kEsc) return ScanText(s);
  if (s.size() < 2) return {ScanStatus::kNeedMore, 0};
  if (s[1] == '[') {
    if (s.size() < 3) return {ScanStatus::kNeedMore, 0};
    if (s[2] == 'M') {  // X10 mouse report: three raw bytes follow
      return s.size() < 6 ? Scanned{ScanStatus::kNeedMore, 0} : Scanned{ScanStatus::kItem, 6};
    }
    if (s[2] == '[') {  // Linux console F1..F5
      return s.size() < 4 ? Scanned{ScanStatus::kNeedMore, 0} : Scanned{ScanStatus::kItem, 4};
    }
    return ScanControlSequence(s, 2);
  }
  if (s[1] == 'O') {
    if (s.size() < 3) return {ScanStatus::kNeedMore, 0};
    return ScanControlSequence(s, 2);
  }
  if (static_cast<uint8_t>(s[1]) == kEsc) return {ScanStatus::kItem, 1};  // Esc, then more
  const Scanned inner = ScanText(s.substr(1));
  if (inner.status == ScanStatus::kNeedMore) return inner;
  if (inner.status == ScanStatus::kGarbage) return {ScanStatus::kGarbage, 1 + inner.length};
  return {ScanStatus::kItem, 1 + inner.length};
}

}  // namespace

// A control sequence split into its fields (';') and sub-fields (':'); -1 where absent.
struct TerminalInput::Csi {
  static constexpr int kFields = 8;
  static constexpr int kSubFields = 4;
  char marker = 0;
  uint8_t final = 0;
  std::array<std::array<int, kSubFields>, kFields> value;

  explicit Csi(std::string_view body, uint8_t finalByte) : final(finalByte) {
    for (auto& field : value) field.fill(-1);
    if (!body.empty() && body[0] >= '<' && body[0] <= '?') {
      marker = body[0];
      body.remove_prefix(1);
    }
    int field = 0, sub = 0;
    for (char c : body) {
      if (c == ';') {
        ++field;
        sub = 0;
      } else if (c == ':') {
        ++sub;
      } else if (c >= '0' && c <= '9' && field < kFields && sub < kSubFields) {
        int& v = value[field][sub];
        v = std::min(v < 0 ? c - '0' : v * 10 + (c - '0'), 9'999'999);
      }
    }
  }
  int Get(int field, int sub = 0, int fallback = -1) const {
    const int v = value[field][sub];
    return v < 0 ? fallback : v;
  }
};

void TerminalInput::Feed(std::string_view bytes, int64_t nowMs, InputSink& sink) {
  Flush(nowMs, sink);
  if (bytes.empty()) return;
  pending_.append(bytes);
  size_t pos = 0;
  while (pos < pending_.size()) {
    if (skipping_) {
      // The tail of an overlong sequence: its parameters, then its final byte.
      const auto c = static_cast<uint8_t>(pending_[pos]);
      if (c >= 0x20 && c <= 0x3F) {
        ++pos;
        continue;
      }
      skipping_ = false;
      if (c >= 0x40 && c <= 0x7E) ++pos;
      continue;
    }
    const std::string_view rest = std::string_view(pending_).substr(pos);
    const Scanned scanned = ScanItem(rest);
    if (scanned.status == ScanStatus::kNeedMore) break;
    if (scanned.status == ScanStatus::kItem) Dispatch(rest.substr(0, scanned.length), sink);
    if (scanned.status == ScanStatus::kOverlong) skipping_ = true;
    pos += scanned.length;
  }
  // What is left is the start of one incomplete item; it waits from now, unless it was already
  // waiting and nothing new completed.
  if (pos > 0 || pending_.size() == bytes.size()) pendingSinceMs_ = nowMs;
  pending_.erase(0, pos);
}

void TerminalInput::Flush(int64_t nowMs, InputSink& sink) {
  nowMs_ = nowMs;
  if (!pending_.empty() && nowMs - pendingSinceMs_ >= kEscapeTimeoutMs) FlushPending(sink);
  if (altHoldUntilMs_ >= 0 && nowMs >= altHoldUntilMs_) EndAltHold(sink);
}

int64_t TerminalInput::NextDeadlineMs() const {
  int64_t deadline = pending_.empty() ? -1 : pendingSinceMs_ + kEscapeTimeoutMs;
  if (altHoldUntilMs_ >= 0 && (deadline < 0 || altHoldUntilMs_ < deadline)) {
    deadline = altHoldUntilMs_;
  }
  return deadline;
}

// An incomplete item that waited too long: a lone ESC is the Esc key, ESC '[' and ESC 'O' were
// Alt with that key; anything longer is the wreck of a sequence and is dropped.
void TerminalInput::FlushPending(InputSink& sink) {
  const std::string item = std::move(pending_);
  pending_.clear();
  if (item.size() == 1 && static_cast<uint8_t>(item[0]) == kEsc) {
    Key(kScanEsc, false, 0, Event::kTap, sink);
  } else if (item.size() == 2 && static_cast<uint8_t>(item[0]) == kEsc &&
             (item[1] == '[' || item[1] == 'O')) {
    TypeChar(static_cast<uint8_t>(item[1]), kAlt, Event::kTap, sink);
  }
}

void TerminalInput::Dispatch(std::string_view item, InputSink& sink) {
  if (static_cast<uint8_t>(item[0]) != kEsc) {
    if (item.size() == 1) {
      DispatchByte(static_cast<uint8_t>(item[0]), false, sink);
    } else {
      TypeChar(DecodeUtf8(item), 0, Event::kTap, sink);
    }
    return;
  }
  if (item.size() == 1) {
    Key(kScanEsc, false, 0, Event::kTap, sink);
    return;
  }
  if (item[1] == '[') {
    if (item.size() == 6 && item[2] == 'M') {
      const int b = static_cast<uint8_t>(item[3]) - 32;
      DispatchMouse(b, static_cast<uint8_t>(item[4]) - 32, static_cast<uint8_t>(item[5]) - 32,
                    (b & 3) == 3 && (b & 32) == 0, sink);
    } else if (item.size() == 4 && item[2] == '[') {
      if (item[3] >= 'A' && item[3] <= 'E') {
        Key(static_cast<uint8_t>(kScanF1 + item[3] - 'A'), false, 0, Event::kTap, sink);
      }
    } else {
      DispatchCsi(Csi(item.substr(2, item.size() - 3), static_cast<uint8_t>(item.back())), sink);
    }
    return;
  }
  if (item[1] == 'O') {
    DispatchSs3(item.substr(2, item.size() - 3), static_cast<uint8_t>(item.back()), sink);
    return;
  }
  // ESC before a character: the Alt key held with it (xterm's metaSendsEscape).
  const std::string_view inner = item.substr(1);
  if (inner.size() == 1) {
    DispatchByte(static_cast<uint8_t>(inner[0]), true, sink);
  } else {
    TypeChar(DecodeUtf8(inner), kAlt, Event::kTap, sink);
  }
}

// The C0 codes as the keys typed with Ctrl that make them: Ctrl-Space for NUL, Ctrl-6 for RS
// and Ctrl-minus for US as on a PC. BS, HT, CR and ESC are keys of their own; FS (Ctrl-\) is
// our Ctrl-Break.
constexpr std::string_view kControlKeys = " abcdefghijklmnopqrstuvwxyz[\\]6-";
static_assert(kControlKeys.size() == 32);

void TerminalInput::DispatchByte(uint8_t byte, bool alt, InputSink& sink) {
  const unsigned altMod = alt ? kAlt : 0;
  if (byte == 0x08 || byte == 0x7F) {  // Backspace (some terminals send BS for it)
    Key(kScanBackspace, false, altMod, Event::kTap, sink);
  } else if (byte == 0x09) {
    Key(kScanTab, false, altMod, Event::kTap, sink);
  } else if (byte == 0x0D) {
    Key(kScanEnter, false, altMod, Event::kTap, sink);
  } else if (byte == 0x1C) {
    CtrlBreak(sink);
  } else if (byte < 0x20) {
    const auto key = static_cast<uint8_t>(kControlKeys[byte]);
    Key(key == ' ' ? kScanSpace : Us().scanOf[key], false, kCtrl | altMod, Event::kTap, sink);
  } else {
    TypeChar(byte, altMod, Event::kTap, sink);
  }
}

void TerminalInput::DispatchCsi(const Csi& csi, InputSink& sink) {
  if (csi.marker == '<' && (csi.final == 'M' || csi.final == 'm')) {
    DispatchMouse(csi.Get(0, 0, 0), csi.Get(1, 0, 1), csi.Get(2, 0, 1), csi.final == 'm', sink);
    return;
  }
  if (csi.marker == '?' && csi.final == 'u') {
    // The answer to the flags query: the first says the protocol exists, the next (after our
    // push) which flags took.
    const int flags = csi.Get(0, 0, 0);
    if (!protocolOffered_) {
      protocolOffered_ = true;
      offerPending_ = true;
    } else {
      fullProtocol_ = (flags & 0x0A) == 0x0A;
    }
    return;
  }
  if (csi.marker != 0) return;               // device attributes and other answers
  if (csi.final == 'O' && csi.Get(0) < 0) {  // focus left the terminal window
    ReleaseAll(sink);
    return;
  }
  if (csi.final == 'u') {
    DispatchKeyCode(csi.Get(0, 0, 0), csi.Get(1, 0, 1), csi.Get(1, 1, 1), csi, sink);
    return;
  }
  const KeyEntry* key = nullptr;
  unsigned extraMods = 0;
  if (csi.final == '~' || csi.final == '$' || csi.final == '^' || csi.final == '@') {
    const int number = csi.Get(0, 0, 0);
    if (number == 27 && csi.final == '~') {  // xterm modifyOtherKeys: CSI 27 ; mods ; code ~
      DispatchKeyCode(csi.Get(2, 0, 0), csi.Get(1, 0, 1), 1, Csi({}, 'u'), sink);
      return;
    }
    key = FindKey(kTildeKeys, number);
    // rxvt's finals for its modifiers
    extraMods = csi.final == '$'   ? kShift
                : csi.final == '^' ? kCtrl
                : csi.final == '@' ? kCtrl | kShift
                                   : 0;
  } else if (csi.final == 'Z') {  // back-tab
    static constexpr KeyEntry kBackTab{'Z', kScanTab, false, false};
    key = &kBackTab;
    extraMods = kShift;
  } else {
    key = FindKey(kLetterKeys, csi.final);
  }
  if (key == nullptr) return;
  const unsigned mods = static_cast<unsigned>(std::max(csi.Get(1, 0, 1) - 1, 0)) & kModifierMask;
  const std::optional<Event> event = EventFrom(csi.Get(1, 1, 1));
  if (event) Key(key->scan, key->extended, mods | extraMods, *event, sink);
}

// SS3: cursor keys in application mode, F1..F4, and the keypad in application mode. Old
// terminals put a modifier digit before the final.
void TerminalInput::DispatchSs3(std::string_view params, uint8_t final, InputSink& sink) {
  const Csi csi(params, final);
  const int modsParam = csi.Get(1, 0, csi.Get(0, 0, 1));  // ESC O 5 P, or ESC O 1 ; 5 P
  const unsigned mods = static_cast<unsigned>(std::max(modsParam - 1, 0)) & kModifierMask;
  const KeyEntry* key = FindKey(kLetterKeys, final);
  if (key == nullptr) key = FindKey(kApplicationKeypad, final);
  if (key != nullptr) Key(key->scan, key->extended, mods, Event::kTap, sink);
}

std::optional<TerminalInput::Event> TerminalInput::EventFrom(int type) const {
  if (!fullProtocol_) {
    // Without the protocol's releases every key is a tap; a stray release is not a key.
    if (type == 3) return std::nullopt;
    return Event::kTap;
  }
  if (type == 2) return Event::kRepeat;
  if (type == 3) return Event::kRelease;
  return Event::kPress;
}

// CSI code ; mods:event ; text u. The code is the key's unshifted character or one of the
// protocol's functional key numbers.
void TerminalInput::DispatchKeyCode(int code, int modsParam, int type, const Csi& csi,
                                    InputSink& sink) {
  const std::optional<Event> maybeEvent = EventFrom(type);
  if (!maybeEvent) return;
  const Event event = *maybeEvent;
  const unsigned allMods = static_cast<unsigned>(std::max(modsParam - 1, 0));
  const unsigned mods = allMods & kModifierMask;
  const bool pressing = event != Event::kRelease;
  const bool numLock = (pcFlags_ & kNumLockFlag) != 0;
  const KeyEntry* key = FindKey(kProtocolKeys, code);
  if (key != nullptr) {
    Key(key->scan, key->extended, key->bare ? 0 : mods, event, sink);
    return;
  }
  if (code == kKeyPause) {
    // Only Ctrl-Pause, the Break key, can be told in a KeyEvent; Pause alone has no E0 form.
    if ((mods & kCtrl) && pressing) CtrlBreak(sink);
    return;
  }
  if (code >= kKeyKeypad0 && code <= kKeyKeypadDecimal) {
    // The host's keypad typed a digit. The BIOS reads the keypad by its own Num Lock, so with
    // the PC's Num Lock off the digit goes by the top row instead.
    const int digit = code - kKeyKeypad0;
    const uint8_t keypad = digit < 10 ? kKeypadDigitScan[digit] : kKeypadPointScan;
    const uint8_t topRow = Us().scanOf[digit < 10 ? '0' + digit : '.'];
    Key(numLock ? keypad : topRow, false, mods, event, sink);
    return;
  }
  if (code >= kKeyKeypadLeft && code <= kKeyKeypadBegin) {
    // The keypad as cursor keys; with the PC's Num Lock on, the grey keys give that.
    const uint8_t keypad = kKeypadNavigationScan[code - kKeyKeypadLeft];
    const bool grey = numLock && code != kKeyKeypadBegin;
    Key(keypad, grey, mods, event, sink);
    return;
  }
  if (code >= kKeyPrivateFirst || code <= 0) return;  // media keys, F13 on, Super, Hyper...
  if (code == '\\' && mods == kCtrl) {
    if (pressing) CtrlBreak(sink);
    return;
  }
  TextKey(static_cast<char32_t>(code), mods, allMods & kCapsLockBit, csi, event, sink);
}

// A key that types text. With the full protocol the key goes as itself (press, repeat, release)
// when the US key in its place types what the host typed; otherwise, as on a keyboard of
// another layout, what it typed is typed on the PC.
void TerminalInput::TextKey(char32_t code, unsigned mods, unsigned capsLock, const Csi& csi,
                            Event event, InputSink& sink) {
  const UsKeyboard& us = Us();
  const bool usKey = code >= 0x20 && code < 0x7F && us.scanOf[code] != 0;
  std::array<char32_t, Csi::kSubFields> text{};
  size_t textLength = 0;
  for (int i = 0; i < Csi::kSubFields; ++i) {
    if (csi.Get(2, i) > 0) text[textLength++] = static_cast<char32_t>(csi.Get(2, i));
  }
  if (!fullProtocol_) {
    if (usKey) {
      Key(us.scanOf[code], false, mods | (us.shiftOf[code] ? kShift : 0), Event::kTap, sink);
    } else {
      TypeChar(code, 0, Event::kTap, sink);
    }
    return;
  }
  if (usKey && !us.shiftOf[code]) {
    const uint8_t scan = us.scanOf[code];
    bool shifted = (mods & kShift) != 0;
    if (capsLock && code >= 'a' && code <= 'z') shifted = !shifted;
    const char32_t typed =
        static_cast<uint8_t>(shifted ? us.shiftedByScan[scan] : us.plainByScan[scan]);
    if (textLength == 0 || (textLength == 1 && text[0] == typed) || event == Event::kRelease) {
      Key(scan, false, mods, event, sink);
      return;
    }
  }
  if (event == Event::kRelease) return;
  if (textLength == 0) {
    TypeChar(code, 0, event, sink);
    return;
  }
  for (size_t i = 0; i < textLength; ++i) TypeChar(text[i], 0, event, sink);
}

void TerminalInput::DispatchMouse(int button, int x, int y, bool release, InputSink& sink) {
  if (button & (64 | 128)) return;  // wheel and extra buttons: a PC mouse has none
  constexpr std::array<uint8_t, 4> kButtonBit = {1, 4, 2, 0};  // left, middle, right, none
  const uint8_t bit = kButtonBit[button & 3];
  if (button & 32) {  // motion: the low bits name a held button, or none
    if (bit == 0) mouseButtons_ = 0;
  } else if (release) {
    mouseButtons_ = bit == 0 ? 0 : mouseButtons_ & ~bit;
  } else {
    mouseButtons_ |= bit;
  }
  const TerminalLayout& l = layout_;
  const int cellWidth = std::max(l.cellWidth, 1);
  const int lastColumn = std::max(std::min(l.firstColumn + l.visibleColumns, l.pcColumns) - 1, 0);
  const int lastRow = std::max(std::min(l.firstRow + l.visibleRows, l.pcRows) - 1, 0);
  const int column = std::clamp(l.firstColumn + std::max(x - 1, 0) / cellWidth, 0, lastColumn);
  const int row = std::clamp(l.firstRow + std::max(y - 1, 0), 0, lastRow);
  if (column == mouseColumn_ && row == mouseRow_ && mouseButtons_ == lastMouseButtons_) return;
  mouseColumn_ = column;
  mouseRow_ = row;
  lastMouseButtons_ = mouseButtons_;
  sink.Mouse(MouseEvent{column, row, mouseButtons_});
}

void TerminalInput::Key(uint8_t scan, bool extended, unsigned mods, Event event, InputSink& sink) {
  if (scan == 0) return;
  if (FallbackChord(scan, extended, mods, event, sink)) return;
  EndAltHold(sink);
  switch (event) {
    case Event::kTap:
      Stroke(scan, extended, mods, sink);
      break;
    case Event::kPress:
    case Event::kRepeat:
      Send(scan, extended, true, sink);
      break;
    case Event::kRelease:
      if (Held(scan, extended)) Send(scan, extended, false, sink);
      break;
  }
}

// The chords for keys a terminal cannot report (documented for the README):
//   F12            Alt alone: held while F12 is, or for kAltHoldMs where releases are not told
//   Ctrl-F11       Scroll Lock
//   Ctrl-F12       Caps Lock
//   Shift-F11      Num Lock
//   Alt-Backspace  Shift-Backspace (terminals send Backspace alone for it)
//   Ctrl-\         Ctrl-Break (handled where the key is decoded)
bool TerminalInput::FallbackChord(uint8_t scan, bool extended, unsigned mods, Event event,
                                  InputSink& sink) {
  if (extended) return false;
  const bool act = event == Event::kTap || event == Event::kPress;
  const unsigned m = mods & kModifierMask;
  if (scan == kScanF12 && m == 0) {
    if (event == Event::kTap) {
      EndAltHold(sink);
      Send(kScanAlt, false, true, sink);
      altHoldUntilMs_ = nowMs_ + kAltHoldMs;
    } else if (event == Event::kPress) {
      EndAltHold(sink);
      if (!Held(kScanAlt, false)) Send(kScanAlt, false, true, sink);
    } else if (event == Event::kRelease && Held(kScanAlt, false)) {
      Send(kScanAlt, false, false, sink);
    }
    return true;
  }
  uint8_t lock = 0;
  if (scan == kScanF11 && m == kCtrl) lock = kScanScrollLock;
  if (scan == kScanF12 && m == kCtrl) lock = kScanCapsLock;
  if (scan == kScanF11 && m == kShift) lock = kScanNumLock;
  if (lock != 0) {
    if (act) {
      EndAltHold(sink);
      Stroke(lock, false, 0, sink);
    }
    return true;
  }
  if (scan == kScanBackspace && (m & kAlt) && !(m & kCtrl)) {
    if (event != Event::kRelease) {
      EndAltHold(sink);
      Stroke(kScanBackspace, false, kShift, sink);
    }
    return true;
  }
  return false;
}

void TerminalInput::TypeChar(char32_t cp, unsigned mods, Event event, InputSink& sink) {
  if (event == Event::kRelease) return;
  const UsKeyboard& us = Us();
  if (cp < 0x80) {
    if (cp < 0x20 || cp == 0x7F || us.scanOf[cp] == 0) return;
    EndAltHold(sink);
    Stroke(us.scanOf[cp], false, (mods & (kCtrl | kAlt)) | (us.shiftOf[cp] ? kShift : 0), sink);
    return;
  }
  const int code = UnicodeToCp437(cp);
  if (code < 0x80) return;  // not in the code page (or a look-alike of ASCII)
  EndAltHold(sink);
  sink.Char(static_cast<uint8_t>(code));
}

void TerminalInput::CtrlBreak(InputSink& sink) {
  EndAltHold(sink);
  if (Held(kScanCtrl, false) || Held(kScanCtrl, true)) {
    // Ctrl is really down: the Break key's own codes complete the chord.
    Send(kScanScrollLock, true, true, sink);
    Send(kScanScrollLock, true, false, sink);
  } else {
    sink.CtrlBreak();
  }
}

namespace {
struct ModifierKey {
  unsigned bit;
  uint8_t scan;
  bool extended;
};
constexpr std::array<ModifierKey, 6> kModifierKeys = {{
    {kCtrl, kScanCtrl, false},
    {kCtrl, kScanCtrl, true},
    {kAlt, kScanAlt, false},
    {kAlt, kScanAlt, true},
    {kShift, kScanLeftShift, false},
    {kShift, kScanRightShift, false},
}};
static_assert(kModifierKeys.size() == 6);
// The keys pressed for a modifier the PC does not hold yet, in the order pressed.
constexpr std::array<ModifierKey, 3> kLeftModifiers = {{
    {kCtrl, kScanCtrl, false},
    {kAlt, kScanAlt, false},
    {kShift, kScanLeftShift, false},
}};
static_assert(kLeftModifiers.size() == 3);
}  // namespace

// Presses and releases one key with exactly the modifiers asked for: modifiers held that are not
// wanted are lifted around it, wanted ones not held are pressed around it.
void TerminalInput::Stroke(uint8_t scan, bool extended, unsigned mods, InputSink& sink) {
  unsigned held = 0;
  std::array<const ModifierKey*, kModifierKeys.size()> lifted{};
  size_t liftedCount = 0;
  for (const ModifierKey& key : kModifierKeys) {
    if (!Held(key.scan, key.extended)) continue;
    held |= key.bit;
    if (mods & key.bit) continue;
    Send(key.scan, key.extended, false, sink);
    lifted[liftedCount++] = &key;
  }
  const unsigned added = mods & kModifierMask & ~held;
  for (const ModifierKey& key : kLeftModifiers) {
    if (added & key.bit) Send(key.scan, false, true, sink);
  }
  Send(scan, extended, true, sink);
  Send(scan, extended, false, sink);
  for (auto key = kLeftModifiers.rbegin(); key != kLeftModifiers.rend(); ++key) {
    if (added & key->bit) Send(key->scan, false, false, sink);
  }
  for (size_t i = 0; i < liftedCount; ++i) Send(lifted[i]->scan, lifted[i]->extended, true, sink);
}

void TerminalInput::Send(uint8_t scan, bool extended, bool pressed, InputSink& sink) {
  const auto it = std::find(held_.begin(), held_.end(), HeldId(scan, extended));
  if (pressed && it == held_.end()) held_.push_back(HeldId(scan, extended));
  if (!pressed && it != held_.end()) held_.erase(it);
  sink.Key(KeyEvent{scan, extended, pressed});
}

bool TerminalInput::Held(uint8_t scan, bool extended) const {
  return std::find(held_.begin(), held_.end(), HeldId(scan, extended)) != held_.end();
}

void TerminalInput::EndAltHold(InputSink& sink) {
  if (altHoldUntilMs_ < 0) return;
  altHoldUntilMs_ = -1;
  if (Held(kScanAlt, false)) Send(kScanAlt, false, false, sink);
}

void TerminalInput::ReleaseAll(InputSink& sink) {
  altHoldUntilMs_ = -1;
  while (!held_.empty()) {
    const uint16_t id = held_.back();
    Send(static_cast<uint8_t>(id & 0xFF), (id & 0x100) != 0, false, sink);
  }
  if (mouseButtons_ != 0) {
    mouseButtons_ = 0;
    lastMouseButtons_ = 0;
    sink.Mouse(MouseEvent{std::max(mouseColumn_, 0), std::max(mouseRow_, 0), 0});
  }
}

}  // namespace pc::host
