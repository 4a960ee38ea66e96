// The scripted harness of the host contract: the key script (PC_KEYS), the dumps (PC_SCREEN_TEXT,
// PC_SCREEN_RAW) and the time-out (PC_TIMEOUT). It runs on machine time, whether or not the
// program reads the keyboard.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/key_script.h"
#include "platform/scheduler.h"

namespace pc {

class Machine;

// The text dump record of the screen (header line and the rows as UTF-8).
std::string TextDump(const Machine& machine);
// The raw dump record (header line and video memory).
std::string RawDump(const Machine& machine);

class Harness {
 public:
  Harness(Machine& machine, std::vector<host::ScriptCommand> script);
  // Empties the dump files (unless the program was started by one of the suite through EXEC) and
  // starts the script and the time-out.
  void Start();
  // Appends one record to each dump file.
  void Dump();
  // Stops the run at once (failed until, time-out): dump, terminal back, screen rows out.
  // Ends the run at once with that status, saying why in one line on standard error.
  [[noreturn]] void Stop(int status, const std::string& why);
  // Called at service points: checks the time-out, runs due script steps.
  void Poll();

 private:
  // A script command broken into what happens at one moment.
  struct Action {
    enum Kind { kKeyGroup, kChar, kKeysNow, kKeysWhenTaken, kPause, kUntil, kMouse, kDump } kind;
    std::vector<host::KeyEvent> keys;
    uint8_t ch = 0;
    Nanos duration = 0;
    std::string text;
    int column = 0, row = 0;
    uint8_t buttons = 0;
    Nanos startedAt = 0;  // machine time + 1 once the action began, 0 before
    int line = 0;         // kUntil: its line in the script, for the message
  };

  void Expand(const host::ScriptCommand& command);
  void Step();
  void WakeAt(Nanos at);
  bool ScreenContains(std::string_view utf8) const;

  Machine& machine_;
  std::vector<host::ScriptCommand> script_;
  size_t next_ = 0;
  std::deque<Action> actions_;
  bool started_ = false;
  bool polling_ = false;
  Nanos lastKeyAt_ = 0;
  Nanos lastUntilCheck_ = 0;
  ScheduledEvent stepEvent_;
  Nanos wakeAt_ = 0;
  Nanos timeoutAt_ = Scheduler::kNever;
  Nanos realTimeoutAt_ = Scheduler::kNever;
  Nanos realStart_ = 0;
};

}  // namespace pc
