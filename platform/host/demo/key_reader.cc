/*
 * Turns the byte stream of a terminal into key events with a state machine fed one byte at a time.
 * Feed continues the open sequence, while Reset handles a byte that starts afresh. An event of
 * kind kNone means that no key is complete yet or that the input was dropped. State persists
 * between calls, so a sequence may be split across reads.
 */
#include "platform/host/demo/key_reader.h"

#include <string_view>

#include "platform/host/demo/vtx_writer.h"

namespace demo {

namespace {

// The TeleInfo keyboard's function keys after ESC O, and the Videotex letter of each.
struct TeleInfoKey {
  char code;
  FunctionKey key;
};
constexpr TeleInfoKey kTeleInfoKeys[] = {
    {'M', FunctionKey::kEnvoi},      {'R', FunctionKey::kRetour},
    {'S', FunctionKey::kRepetition}, {'m', FunctionKey::kGuide},
    {'Q', FunctionKey::kAnnulation}, {'P', FunctionKey::kSommaire},
    {'l', FunctionKey::kCorrection}, {'n', FunctionKey::kSuite},
};
static_assert(std::size(kTeleInfoKeys) == 8);

KeyEvent Character(std::string bytes, char letter) {
  KeyEvent e;
  e.kind = KeyEvent::Kind::kCharacter;
  e.bytes = std::move(bytes);
  e.letter = letter;
  return e;
}

KeyEvent Function(FunctionKey key) {
  KeyEvent e;
  e.kind = KeyEvent::Kind::kFunction;
  e.key = key;
  return e;
}

// Matches the values of FunctionKey, 'A' to 'I', so that the cast in Feed yields a declared
// enumerator.
bool IsFunctionLetter(char c) {
  return c >= 'A' && c <= 'I';
}

}  // namespace

// Forgets any open sequence, then lets the byte open a new one or stand as a character by itself.
// Clearing held_ here also makes it usable again after Feed has moved from it.
KeyEvent KeyReader::Reset(uint8_t byte) {
  state_ = State::kIdle;
  held_.clear();
  switch (byte) {
    case kSep:
      state_ = State::kSep;
      return {};
    case kEsc:
      state_ = State::kEsc;
      return {};
    case kUs:
      state_ = State::kUs;
      skip_ = 2;
      return {};
    case kSs2:
      state_ = State::kSs2;
      held_ = char(kSs2);
      return {};
    case kSo:
    case kSi:
      state_ = State::kShift;
      held_ = char(byte);
      return {};
    default:
      break;
  }
  if (byte < 0x20 || byte == 0x7F) return {};
  return Character(std::string(1, char(byte)), char(byte));
}

KeyEvent KeyReader::Feed(uint8_t byte) {
  // Only seven bits count: 0xC1 is read as 0x41, 'A'.
  byte &= 0x7F;
  // A control byte ends whatever sequence was open and is read afresh, as a terminal does.
  if (byte < 0x20 && state_ != State::kIdle) return Reset(byte);
  switch (state_) {
    case State::kIdle:
      return Reset(byte);
    case State::kSep:
      state_ = State::kIdle;
      if (IsFunctionLetter(char(byte))) return Function(FunctionKey(byte));
      return {};
    case State::kEsc:
      if (byte == '9') {
        state_ = State::kEscSkip, skip_ = 1;
      } else if (byte == ':') {
        state_ = State::kEscSkip, skip_ = 2;
      } else if (byte == ';') {
        state_ = State::kEscSkip, skip_ = 3;
      } else if (byte == '[') {
        state_ = State::kCsi;
      } else if (byte == 'O') {
        state_ = State::kTeleInfoKey;
      } else {
        state_ = State::kIdle;
      }
      return {};
    case State::kEscSkip:
    case State::kUs:
      // After US, skip_ goes from 2 to 1 to 0, so both position bytes are swallowed and the next
      // byte is a key again.
      if (--skip_ == 0) state_ = State::kIdle;
      return {};
    case State::kCsi:
      // Parameter bytes lie below 0x40; the final byte closes the sequence and is dropped with it.
      if (byte >= 0x40) state_ = State::kIdle;
      return {};
    case State::kTeleInfoKey:
      state_ = State::kIdle;
      for (const TeleInfoKey& k : kTeleInfoKeys) {
        if (k.code == char(byte)) return Function(k.key);
      }
      return {};
    case State::kSs2:
      held_ += char(byte);
      if (std::string_view("ABCHK").find(char(byte)) != std::string_view::npos) {
        state_ = State::kAccent;
        return {};
      }
      state_ = State::kIdle;
      // A symbol has no base letter, so '?' stands in while the bytes keep what was typed.
      return Character(std::move(held_), '?');
    case State::kAccent:
      held_ += char(byte);
      state_ = State::kIdle;
      // For SS2, 'B', 'e' the event carries all three bytes and the letter 'e'.
      return Character(std::move(held_), char(byte));
    case State::kShift:
      held_ += char(byte);
      state_ = State::kIdle;
      return Character(std::move(held_), char(byte));
  }
  return {};
}

}  // namespace demo
