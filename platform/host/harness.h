// The scripted harness of the host contract: the key script (PC_KEYS), the dumps (PC_SCREEN_TEXT,
// PC_SCREEN_RAW) and the time-out (PC_TIMEOUT). It runs on machine time, whether or not the
// program reads the keyboard.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/display.h"
#include "platform/scheduler.h"

namespace pc {
class Machine;
}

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

// The text dump record of the screen (header line and the rows as UTF-8).
std::string TextDump(const Machine& machine);
// The raw dump record (header line and video memory).
std::string RawDump(const Machine& machine);

class Harness {
 public:
  Harness(Machine& machine, std::vector<ScriptCommand> script);
  // Empties the dump files (unless the program was started by one of the suite through EXEC) and
  // starts the script and the time-out.
  void Start();
  // Appends one record to each dump file.
  void Dump();
  // Stops the run at once (failed until, time-out): dump, terminal back, screen rows out.
  // Ends the run at once with that status, saying why in one line on standard error.
  [[noreturn]] void Stop(int status, const std::string& why);
  bool ScriptActive() const { return next_ < script_.size() || !actions_.empty(); }
  // Called at service points: checks the time-out, runs due script steps.
  void Poll();

 private:
  // A script command broken into what happens at one moment.
  struct Action {
    enum Kind { kKeyGroup, kChar, kKeysNow, kPause, kUntil, kMouse, kDump } kind;
    std::vector<KeyEvent> keys;
    uint8_t ch = 0;
    Nanos duration = 0;
    std::string text;
    int column = 0, row = 0;
    uint8_t buttons = 0;
    Nanos startedAt = 0;  // machine time + 1 once the action began, 0 before
    int line = 0;         // kUntil: its line in the script, for the message
  };

  void Expand(const ScriptCommand& command);
  void Step();
  void WakeAt(Nanos at);
  bool ScreenContains(std::string_view utf8) const;

  Machine& machine_;
  std::vector<ScriptCommand> script_;
  size_t next_ = 0;
  std::deque<Action> actions_;
  bool started_ = false;
  bool polling_ = false;
  Nanos lastKeyAt_ = 0;
  Nanos lastUntilCheck_ = 0;
  Scheduler::EventId stepEvent_ = 0;
  Nanos wakeAt_ = 0;
  Nanos timeoutAt_ = Scheduler::kNever;
  Nanos realTimeoutAt_ = Scheduler::kNever;
  Nanos realStart_ = 0;
};

}  // namespace pc::host
