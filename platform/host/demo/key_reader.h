// What a terminal sends a Videotex service, read into keys: the characters typed (an accented
// letter arrives as SS2, accent, letter; a national character of the TeleInfo keyboard as SO and
// its code) and the function keys (SEP and a letter in Videotex and Mixte, ESC O and a letter in
// TeleInfo). Everything else a terminal may send is read to its end and dropped: the protocol
// sequences PRO1, PRO2 and PRO3, the cursor position it reports (US row column), the CSI
// sequences of its cursor keys, other controls.
#pragma once

#include <cstdint>
#include <string>

namespace demo {

// The Minitel function keys, by the letter that follows SEP.
enum class FunctionKey : char {
  kEnvoi = 'A',
  kRetour = 'B',
  kRepetition = 'C',
  kGuide = 'D',
  kAnnulation = 'E',
  kSommaire = 'F',
  kCorrection = 'G',
  kSuite = 'H',
  kConnexionFin = 'I',
};

struct KeyEvent {
  enum class Kind : uint8_t { kNone, kCharacter, kFunction };
  Kind kind = Kind::kNone;
  FunctionKey key = FunctionKey::kEnvoi;  // kFunction
  std::string bytes;                      // kCharacter: the bytes as typed
  char letter = 0;                        // kCharacter: the letter without its accent
};

class KeyReader {
 public:
  KeyEvent Feed(uint8_t byte);

 private:
  enum class State : uint8_t {
    kIdle,
    kSep,          // SEP: a function key letter follows
    kEsc,          // ESC: its second byte follows
    kEscSkip,      // a PRO sequence: skip_ more bytes
    kCsi,          // ESC [: up to its final byte
    kTeleInfoKey,  // ESC O: a function key letter follows
    kUs,           // US: two position bytes follow
    kSs2,          // SS2: an accent or a symbol follows
    kAccent,       // SS2 and an accent: the letter follows
    kShift,        // SO or SI: one character of that set follows
  };
  KeyEvent Reset(uint8_t byte);

  State state_ = State::kIdle;
  int skip_ = 0;
  std::string held_;
};

}  // namespace demo
