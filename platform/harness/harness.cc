/*
 * Plays a key script against a running machine, appends screen dumps to files, and ends the
 * process on a time-out or when awaited text stays absent. Script commands are expanded one at a
 * time into a queue of small actions; Step carries out the front action and drops it, or books a
 * wake-up and returns, leaving it in front for a later Poll to try again. Start must come first,
 * as Poll does nothing before it. Key actions share the time of the last key typed, while pauses
 * and untils keep their own starting time.
 */
#include "platform/harness/harness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/bios/bios_data.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/speaker.h"
#include "platform/host/cp437.h"
#include "platform/host/notice.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace pc {

using host::KeyEvent;
using host::MouseEvent;
using host::ScriptCommand;

namespace {

constexpr Nanos kKeyPatience = kNsPerSecond;  // a key waits at most this for an empty buffer
constexpr Nanos kClickHold = 150 * kNsPerMs;  // a hand holds a button about this long
// Least time between two searches of the screen for one until, since each may convert every row to
// UTF-8.
constexpr Nanos kUntilCheckInterval = 2 * kNsPerMs;

// Both count from 1, unlike the cursor word in BIOS data and the mouse actions, which count from
// 0.
struct CursorPosition {
  int column;
  int row;
};

// The low byte of the word is the column and the high byte the row: 0x0A05 gives column 6, row 11.
CursorPosition Cursor(const Machine& machine) {
  const uint16_t cursor = machine.memory().PeekW(bda::kSegment, bda::kCursorPos);
  return {(cursor & 0xFF) + 1, (cursor >> 8) + 1};
}

// A cell takes two bytes, of which only the first, the character, is used: at 80 columns, row 1,
// column 2 is read at offset 164. Trailing blanks stay in the result, and the row must be on the
// screen, as it is not checked here.
std::string RowText(const Machine& machine, int row) {
  const uint8_t* cells = machine.VideoMemory();
  const int columns = machine.ScreenColumns();
  std::string line;
  for (int col = 0; col < columns; ++col)
    line.append(Cp437ToUtf8(cells[(row * columns + col) * 2]));
  return line;
}

// Closing the file after each record matters: Stop leaves through _exit, which flushes no stdio
// buffer. A file that can't be opened is skipped silently.
void AppendToFile(const std::string& path, const std::string& data) {
  if (path.empty()) return;
  if (FILE* f = std::fopen(path.c_str(), "ab")) {
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
}

void TruncateFile(const std::string& path) {
  if (path.empty()) return;
  if (FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
}

}  // namespace

std::string TextDump(const Machine& machine) {
  const CursorPosition cursor = Cursor(machine);
  const int columns = machine.ScreenColumns();
  std::string out =
      "--- screen " + std::to_string(columns) + "x" + std::to_string(machine.ScreenRows()) +
      " mode " + std::to_string(machine.memory().Peek(bda::kSegment, bda::kVideoMode)) +
      " cursor " + std::to_string(cursor.column) + "," + std::to_string(cursor.row) + "\n";
  for (int row = 0; row < machine.ScreenRows(); ++row) out += RowText(machine, row) + "\n";
  // The host's notice is not on the PC screen: a headless run shows it after the rows.
  if (!host::CurrentNotice().empty()) out += "--- notice " + host::CurrentNotice() + "\n";
  return out;
}

std::string RawDump(const Machine& machine) {
  const CursorPosition cursor = Cursor(machine);
  const int columns = machine.ScreenColumns();
  std::string out = "VRAM " + std::to_string(columns) + " " + std::to_string(machine.ScreenRows()) +
                    " " + std::to_string(machine.memory().Peek(bda::kSegment, bda::kVideoMode)) +
                    " " + std::to_string(cursor.column) + " " + std::to_string(cursor.row) + "\n";
  const uint8_t* cells = machine.VideoMemory();
  // Two bytes per cell, so 80x25 gives 4000 bytes. No newline follows them; a reader finds the
  // next record from the sizes in the header line.
  out.append(reinterpret_cast<const char*>(cells), size_t(columns) * machine.ScreenRows() * 2);
  return out;
}

Harness::Harness(Machine& machine, std::vector<ScriptCommand> script)
    : machine_(machine), script_(std::move(script)) {}

void Harness::Start() {
  // A program started by another of the suite keeps appending to its parent's dumps.
  if (!std::getenv("PC_INHERIT_FD")) {
    TruncateFile(machine_.settings().screenTextPath);
    TruncateFile(machine_.settings().screenRawPath);
  }
  realStart_ = machine_.HostNow();
  if (machine_.settings().timeoutSeconds) {
    const Nanos limit = Nanos(*machine_.settings().timeoutSeconds * double(kNsPerSecond));
    // The same limit is set on both clocks, and Poll acts on whichever passes first. The scheduled
    // event has an empty body: it only marks the moment, the check being in Poll.
    timeoutAt_ = machine_.Now() + limit;
    realTimeoutAt_ = realStart_ + limit;
    machine_.scheduler().At(timeoutAt_, [] {});
    machine_.SetHostDeadline(realTimeoutAt_);
  }
  // Set one patience back, so the first key goes out at once even if the buffer already holds
  // something.
  lastKeyAt_ = machine_.Now() - kKeyPatience;
  started_ = true;
}

void Harness::Dump() {
  const Settings& s = machine_.settings();
  if (!s.screenTextPath.empty()) AppendToFile(s.screenTextPath, TextDump(machine_));
  if (!s.screenRawPath.empty()) AppendToFile(s.screenRawPath, RawDump(machine_));
}

// The dump is taken before the display stops, and the screen text goes to standard output only
// after that. Both streams are flushed by hand because _exit runs no destructors or exit handlers.
void Harness::Stop(int status, const std::string& why) {
  machine_.speaker().EndOfRun();
  Dump();
  machine_.display().Stop();
  const std::string text = ExitScreenText(machine_);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  host::HoldNotices(false);
  std::fprintf(stderr, "%s\n", why.c_str());
  std::fflush(stderr);
  _exit(status);
}

// Keeps one pending wake-up, the earliest asked for. With one pending at 500, asking for 700
// changes nothing and asking for 300 replaces it. An action may therefore be woken too early and
// must ask again.
void Harness::WakeAt(Nanos at) {
  if (stepEvent_ && machine_.scheduler().IsPending(stepEvent_.id())) {
    if (wakeAt_ <= at) return;
    stepEvent_.Cancel();
  }
  wakeAt_ = at;
  stepEvent_ = machine_.scheduler().ScheduleAt(at, [] {});
}

// Searches row by row, so text that runs over from one row to the next is not found.
bool Harness::ScreenContains(std::string_view utf8) const {
  for (int row = 0; row < machine_.ScreenRows(); ++row) {
    if (RowText(machine_, row).find(utf8) != std::string::npos) return true;
  }
  return false;
}

void Harness::Poll() {
  // If a call made from Step leads back here, the nested Poll returns at once; otherwise the front
  // action could run twice.
  if (!started_ || polling_) return;
  if (timeoutAt_ != Scheduler::kNever &&
      (machine_.Now() >= timeoutAt_ || machine_.HostNow() >= realTimeoutAt_)) {
    // Machine time is named in the message only on a virtual clock; if both limits have passed, it
    // takes precedence over real time.
    const bool machineTime = machine_.Now() >= timeoutAt_;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", *machine_.settings().timeoutSeconds);
    Stop(124, std::string("PC_TIMEOUT: ") + seconds + " s " +
                  (machineTime && machine_.IsVirtualClock() ? "de temps machine "
                   : machineTime                            ? ""
                                                            : "de temps réel ") +
                  "écoulées, le programme tournait encore; arrêt, statut 124");
  }
  if (next_ >= script_.size() && actions_.empty()) return;
  polling_ = true;
  Step();
  polling_ = false;
}

void Harness::Expand(const ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  switch (command.kind) {
    case Kind::kText:
      for (unsigned char ch : command.text) {
        Action a{Action::kKeyGroup};
        // A character without keystrokes is sent as a plain character code instead. Either way
        // each character is its own action, so each waits for the buffer separately.
        if (!KeyStrokesForChar(ch, &a.keys)) {
          a.kind = Action::kChar;
          a.ch = ch;
        }
        actions_.push_back(std::move(a));
      }
      break;
    case Kind::kKey: {
      // The prefixes' releases, after the named key's own, wait until the program has taken the
      // key from the buffer, so that it reads the shift state the key was typed with.
      size_t named = command.keys.size();
      // Finds the last press and keeps it and the event after it in the first group. For Shift
      // down, F1 down, F1 up, Shift up, the last press is at 1, so three events go now and Shift
      // up is left for later. A lone key down and up leaves nothing over.
      for (size_t i = command.keys.size(); i-- > 0;) {
        if (command.keys[i].pressed) {
          named = std::min(i + 2, command.keys.size());
          break;
        }
      }
      Action a{Action::kKeyGroup};
      a.keys.assign(command.keys.begin(), command.keys.begin() + long(named));
      actions_.push_back(std::move(a));
      if (named < command.keys.size()) {
        Action release{Action::kKeysWhenTaken};
        release.keys.assign(command.keys.begin() + long(named), command.keys.end());
        actions_.push_back(std::move(release));
      }
      break;
    }
    case Kind::kHold: {
      // The press is a key like any other: it waits for the buffer to empty. The release comes
      // after the held time, and nothing repeats in between.
      Action press{Action::kKeyGroup};
      Action release{Action::kKeysNow};
      for (const KeyEvent& k : command.keys) {
        if (!k.pressed) continue;
        press.keys.push_back(k);
        // Inserting at the front releases the keys in the reverse order of their presses.
        release.keys.insert(release.keys.begin(), KeyEvent{k.scan, k.extended, false});
      }
      actions_.push_back(std::move(press));
      actions_.push_back(Action{Action::kPause, {}, 0, Nanos{command.ms} * kNsPerMs});
      actions_.push_back(std::move(release));
      break;
    }
    case Kind::kWait:
      actions_.push_back(Action{Action::kPause, {}, 0, Nanos{command.ms} * kNsPerMs});
      break;
    case Kind::kUntil: {
      Action a{Action::kUntil};
      a.text = command.text;
      // The parser fills in the default; an explicit 0 looks once and does not wait.
      a.duration = Nanos{command.ms} * kNsPerMs;
      a.line = command.line;
      actions_.push_back(std::move(a));
      break;
    }
    case Kind::kMove:
    case Kind::kClick: {
      Action move{Action::kMouse};
      // The script counts from 1, the mouse from 0: "click 10 5" goes to column 9, row 4.
      move.column = command.column - 1;
      move.row = command.row - 1;
      move.buttons = 0;
      actions_.push_back(move);
      if (command.kind == Kind::kMove) break;
      const int presses = command.doubleClick ? 2 : 1;
      // A double click presses at 0 ms, releases at 150, presses at 300 and releases at 450. The
      // copy of the move, with no buttons, serves as the release.
      for (int i = 0; i < presses; ++i) {
        if (i > 0) actions_.push_back(Action{Action::kPause, {}, 0, kClickHold});
        Action down = move;
        down.buttons = command.buttons;
        actions_.push_back(down);
        actions_.push_back(Action{Action::kPause, {}, 0, kClickHold});
        actions_.push_back(move);
      }
      break;
    }
    case Kind::kDump:
      actions_.push_back(Action{Action::kDump});
      break;
  }
}

void Harness::Step() {
  for (;;) {
    if (actions_.empty()) {
      if (next_ >= script_.size()) return;
      Expand(script_[next_++]);
      continue;
    }
    Action& a = actions_.front();
    const Nanos now = machine_.Now();
    switch (a.kind) {
      case Action::kKeyGroup:
      case Action::kChar:
        // With "abc" never read, a goes at 0, b at 1000 ms and c at 2000 ms. The wake-up covers
        // only the end of the patience; a buffer emptied sooner is noticed at the next Poll.
        if (!machine_.keyboard().BufferEmpty() && now < lastKeyAt_ + kKeyPatience) {
          WakeAt(lastKeyAt_ + kKeyPatience);
          return;
        }
        lastKeyAt_ = now;
        if (a.kind == Action::kChar) {
          machine_.keyboard().HostChar(a.ch);
        } else {
          for (const KeyEvent& k : a.keys) machine_.keyboard().HostKey(k);
        }
        break;
      case Action::kKeysNow:
        // Sent without looking at the buffer, so an unread key does not lengthen a hold.
        for (const KeyEvent& k : a.keys) machine_.keyboard().HostKey(k);
        break;
      case Action::kKeysWhenTaken:
        // A program that never reads the keyboard gets them after a key's patience.
        if (!machine_.keyboard().BufferEmpty() && now < lastKeyAt_ + kKeyPatience) {
          WakeAt(lastKeyAt_ + kKeyPatience);
          return;
        }
        // The time of the last key is left alone here, so releases don't delay the key that
        // follows them.
        for (const KeyEvent& k : a.keys) machine_.keyboard().HostKey(k);
        break;
      case Action::kPause: {
        if (!a.startedAt) a.startedAt = now + 1;  // stored shifted so that time 0 counts as started
        const Nanos end = a.startedAt - 1 + a.duration;
        // Asked again at every look: an earlier wake-up (a key's patience) may have been the
        // one pending when the pause began, and the end must not depend on other events.
        if (now < end) {
          WakeAt(end);
          return;
        }
        break;
      }
      case Action::kUntil: {
        const bool first = !a.startedAt;
        if (first) a.startedAt = now + 1;
        const Nanos end = a.startedAt - 1 + a.duration;
        // The first look is never put off, nor is one at the end. For a 500 ms until begun at 0, a
        // Poll at 1 ms is put off to 2 ms, but one at 500 ms always searches.
        if (!first && now - lastUntilCheck_ < kUntilCheckInterval && now < end) {
          // The look put off comes as soon as it may: the screen may be waiting for a key.
          WakeAt(std::min(end, lastUntilCheck_ + kUntilCheckInterval));
          return;
        }
        lastUntilCheck_ = now;
        // The screen is searched before the limit is tested, so text present at the very last look
        // still counts.
        if (!ScreenContains(a.text)) {
          if (now >= end) {
            Stop(125, "PC_KEYS ligne " + std::to_string(a.line) + ": \"" + a.text +
                          "\" n'est pas apparu à l'écran en " +
                          std::to_string(a.duration / kNsPerMs) + " ms; arrêt, statut 125");
          }
          WakeAt(end);
          return;
        }
        break;
      }
      case Action::kMouse:
        machine_.mouse().HostMouse(MouseEvent{a.column, a.row, a.buttons});
        break;
      case Action::kDump:
        Dump();
        break;
    }
    // Reached only by a finished action; the loop goes straight on, so several actions can happen
    // at the same machine time.
    actions_.pop_front();
  }
}

}  // namespace pc
