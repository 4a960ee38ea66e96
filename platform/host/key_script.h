// The key script of PC_KEYS as data: its commands, and the key strokes of key names and
// characters on a US PC keyboard. Pure: running a script is the harness's business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/display.h"

namespace pc::host {

// One line of a key script.
struct ScriptCommand {
  enum class Kind { kText, kKey, kHold, kWait, kUntil, kClick, kMove, kDump };
  Kind kind = Kind::kWait;
  std::string text;            // kText: CP437 characters; kUntil: UTF-8 text to find
  std::vector<KeyEvent> keys;  // kKey: presses and releases; kHold: the presses
  uint32_t ms = 0;             // kHold, kWait, kUntil
  int column = 0, row = 0;     // kClick, kMove: 1-based text cell
  uint8_t buttons = 1;         // kClick
  bool doubleClick = false;    // kClick
  int line = 0;                // line number in the script, for messages
};

// Parses a whole script. On a syntax error returns false with a message naming the line.
bool ParseKeyScript(std::string_view script, std::vector<ScriptCommand>* commands,
                    std::string* error);

// The key strokes of one key name ("Enter", "Shift-F1", "Ctrl-Break", "a"), press and release of
// every key in order. False for an unknown name.
bool KeyStrokesForName(std::string_view name, std::vector<KeyEvent>* strokes);
// The key strokes that type a character on a US PC keyboard (Shift around it where needed);
// false for a character that no key types.
bool KeyStrokesForChar(uint8_t ch, std::vector<KeyEvent>* strokes);

}  // namespace pc::host
