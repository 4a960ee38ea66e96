// libFuzzer target: any PC_KEYS script through the parser the harness reads it with. A script
// parses whole or not at all: on an error the commands are gone and the message names a line of
// the script; on success every command keeps to its limits (a day at most, a cell of the 80 x 25
// screen, key strokes that release every key they press, hold only presses) and the commands come
// in the order of their lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/key_script.h"

namespace {

using pc::host::KeyEvent;
using pc::host::ScriptCommand;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "key script: %s\n", what);
  std::abort();
}

// Every key pressed is released after, in the reverse order of the presses.
bool Balanced(const std::vector<KeyEvent>& keys) {
  std::vector<KeyEvent> down;
  for (const KeyEvent& k : keys) {
    if (k.scan == 0 || k.scan >= 0x80) return false;
    if (k.pressed) {
      down.push_back(k);
      continue;
    }
    if (down.empty() || down.back().scan != k.scan || down.back().extended != k.extended) {
      return false;
    }
    down.pop_back();
  }
  return down.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : script) lines += c == '\n';

  std::vector<ScriptCommand> commands(1);
  std::string error;
  if (!pc::host::ParseKeyScript(script, &commands, &error)) {
    Require(commands.empty(), "commands left after an error");
    Require(error.rfind("ligne ", 0) == 0, "an error that names no line");
    const int line = std::atoi(error.c_str() + 6);
    Require(line >= 1 && line <= lines, "an error on a line the script does not have");
    return 0;
  }
  int previous = 0;
  for (const ScriptCommand& c : commands) {
    Require(c.line > previous && c.line <= lines, "commands out of their lines' order");
    previous = c.line;
    Require(c.ms <= 24u * 3600u * 1000u, "a duration past a day");
    switch (c.kind) {
      case ScriptCommand::Kind::kKey:
        Require(!c.keys.empty() && Balanced(c.keys), "a key that stays pressed");
        break;
      case ScriptCommand::Kind::kHold:
        Require(!c.keys.empty(), "a hold of no key");
        for (const KeyEvent& k : c.keys) Require(k.pressed, "a hold that releases");
        break;
      case ScriptCommand::Kind::kClick:
      case ScriptCommand::Kind::kMove:
        Require(c.column >= 1 && c.column <= 80 && c.row >= 1 && c.row <= 25,
                "a cell outside the screen");
        Require(c.buttons >= 1 && c.buttons <= 3, "no button or an unknown one");
        break;
      default:
        break;
    }
  }
  // The strokes of a character, as `text` types it.
  if (size > 0) {
    std::vector<KeyEvent> strokes;
    if (pc::host::KeyStrokesForChar(data[0], &strokes)) {
      Require(Balanced(strokes), "a character's strokes leave a key pressed");
    }
  }
  return 0;
}
