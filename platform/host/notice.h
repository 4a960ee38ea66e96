// What the host side has to tell the user while a program runs (a far end that failed and why,
// the path of a pseudo-terminal): never written into video memory, since the program owns it.
//
// Each notice goes to standard error. While a full-screen display holds the terminal standard
// error shares, where a line would be drawn across the PC screen, standard error itself is held
// (whatever writes there) and written after the program's last lines at exit. The latest notice is
// also the current one, which the renderer shows on its own line below the PC screen (or over the
// screen's last row when the terminal has no spare row), and the headless dump as a trailer line,
// until the next key.
#pragma once

#include <string>
#include <vector>

namespace pc::host {

// Tells the user something, one line of UTF-8 without its line feed.
void Notice(const std::string& text);

// Shows a line the user asked for (PC_NOTICE) the same way, until the next key, without writing it
// to standard error: it is a reminder, not news to keep after the run.
void Hint(const std::string& text);

// The notice shown now, empty when none.
const std::string& CurrentNotice();
// A key was pressed (the notice has been seen), or a new machine starts.
void ClearNotice();

// A full-screen display starts (hold: standard error is kept in memory) or stops (what was kept
// is written out, in order). Holding only applies when standard error is a terminal: otherwise
// everything is written at once, as when nothing holds it.
void HoldNotices(bool hold);
// A child program takes the terminal (lend: it gets the real standard error) or gives it back.
void LendStandardError(bool lend);

// A system error (an errno value) in the user's words.
std::string SystemErrorText(int error);

}  // namespace pc::host
