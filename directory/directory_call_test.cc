// Calling an entry: when its configuration is loaded first, what the call does after the load or
// its cancel, and the beeps and clicks of the call itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directory/directory_editing.h"
#include "directory/directory_test_support.h"
#include "platform/devices/speaker.h"
#include "ui/screen.h"

namespace directory {
namespace {

// The entry's name is compared with the remembered one as a file in the configuration directory.
// HAYES matches C:\CNF\HAYES.CNF only when that directory is C:\CNF\. A change since the load
// forces a new load even for the same name, but an entry without a configuration never loads one.
TEST(DirectoryCall, WhenTheEntrysConfigurationIsLoadedFirst) {
  struct Case {
    const char* config;
    const char* remembered;
    const char* directory;
    bool changed;
    bool load;
  };
  const Case cases[] = {
      {"HAYES", "HAYES.CNF", "", false, false},                    // as it is
      {"HAYES", "C:\\CNF\\HAYES.CNF", "C:\\CNF\\", false, false},  // in the directory
      {"HAYES", "HAYES", "", false, false},                        // the bare field
      {"HAYES", "C:\\CNF\\HAYES.CNF", "", false, true},            // another directory
      {"HAYES", "HAYES.CNF", "", true, true},                      // changed since its load
      {"HAYES", "*.CNF", "", false, true},                         // none loaded yet
      {"HAYES", "MINITEL.CNF", "", false, true},
      {"", "*.CNF", "", false, false},  // no configuration: the one in use
      {"", "MINITEL.CNF", "", true, false},
  };
  for (const Case& c : cases) {
    const formats::anr::DirectoryEntry entry{"X", "", "3615", "", c.config};
    EXPECT_EQ(EntryConfigurationToLoad(entry, c.remembered, c.directory, c.changed), c.load)
        << c.config << " against " << c.remembered << " in " << c.directory;
  }
  // The second field is put before the number: "0" and "3615" are dialled as 03615, and an empty
  // one adds nothing.
  EXPECT_EQ(DialledNumber({"X", "0", "3615", "", ""}), "03615");
  EXPECT_EQ(DialledNumber({"X", "", "3615", "", ""}), "3615");
}

// The configuration as the call sees it, and what the call asks of the modem.
struct CallPeers : DirectoryPeers {
  CallPeers(pc::Machine& m, state::TerminalState& s, ui::Toolkit& t)
      : machine(m), state(s), toolkit(t) {}
  std::string ConfigurationName() override { return remembered; }
  // The remembered name carries no directory, yet the entry MINITEL still counts as the
  // configuration in use.
  std::string ConfigurationDirectory() override { return "C:\\CNF\\"; }
  bool ConfigChanged() override { return changed; }
  // Plays the load dialog. The proposal is recorded first, so that cancelled and quitting loads
  // show in the events too; only a loaded one changes the remembered name.
  bool LoadConfigurationProposing(std::string_view proposal) override {
    events.push_back("load " + std::string(proposal));
    if (outcome == Outcome::kQuit) state.QuitRequested = true;
    if (outcome != Outcome::kLoaded) return false;
    remembered = std::string(proposal);
    // Stands for settings that differ from those before the load: a call begun under Minitel
    // control can dial only if it reads modemControl after loading.
    state.modemControl = state::kHayesControl;
    return true;
  }
  // Fills the screen with a letter of its own, so that a test can tell the screen made after the
  // load from the one before it.
  void SetUpTerminalScreen() override {
    events.push_back("screen");
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 40; ++column) ui::SetCellAt(toolkit, column, row, 'x', 7);
    }
  }
  void ModemCommand(int command, std::string_view text) override {
    // Command and text are joined by a space, so the hang-up, which has no text, is recorded as
    // "14 " with the space kept.
    events.push_back(std::to_string(command) + " " + std::string(text));
  }

  enum class Outcome : uint8_t { kLoaded, kCancelled, kQuit };
  pc::Machine& machine;
  state::TerminalState& state;
  ui::Toolkit& toolkit;
  std::string remembered = "MINITEL.CNF";
  bool changed = false;
  Outcome outcome = Outcome::kLoaded;
  std::vector<std::string> events;
};

using testing::DirectoryTest;

class DirectoryCallTest : public DirectoryTest {
 protected:
  // Entry 1 called, then Esc for whatever is open, twice.
  void Call(const formats::anr::DirectoryEntry& entry,
            const std::vector<std::string>& after = {"Esc", "Esc"}) {
    // Leaves a single entry in the list, so Home followed by A is sure to call it.
    directory.Entries() = {};
    directory.Entries()[0] = entry;
    Keys({"Home", "A"}, 100);
    // Sent well after the A, when the call is already waiting for the carrier: the first Esc
    // abandons the call, the second closes the window.
    Keys(after, 1500);
    directory.OpenDirectory();
    machine.Delay(500);
    // A call that never waits uses fewer keys than were scheduled. The rest must not reach the
    // next round's window.
    DropKeys();
  }
  // The tones since `from`, as "HZ/MS".
  std::vector<std::string> TonesSince(pc::Nanos from) {
    std::vector<std::string> tones;
    for (const pc::Speaker::Tone& t : machine.speaker().tones()) {
      // The speaker keeps the tones of earlier rounds as well, so those begun before this round
      // are passed over.
      if (t.start < from) continue;
      tones.push_back(std::to_string(t.hertz) + "/" +
                      std::to_string((t.end - t.start) / pc::kNsPerMs));
    }
    return tones;
  }
};

TEST_F(DirectoryCallTest, TheEntrysConfigurationBeforeTheCall) {
  using Outcome = CallPeers::Outcome;
  // Each round gives the modem control before the call, how the load ends, and what must have been
  // asked of the peers, in order. "12 3615" is the dialling and "14 " the hang-up brought on by
  // the Esc.
  struct Case {
    const char* what;
    const char* config;
    Outcome outcome;
    uint8_t modemControl;  // before the call
    std::vector<std::string> events;
    std::string remembered;  // after the call
  };
  const Case cases[] = {
      {"the one in use: no box",
       "MINITEL",
       Outcome::kLoaded,
       state::kHayesControl,
       {"12 3615", "14 "},
       "MINITEL.CNF"},
      {"another: loaded, the screen set up again, then the call on its settings",
       "HAYES",
       Outcome::kLoaded,
       state::kMinitelControl,
       {"load HAYES.CNF", "screen", "12 3615", "14 "},
       "HAYES.CNF"},
      {"cancelled: the call goes on with the settings in use",
       "HAYES",
       Outcome::kCancelled,
       state::kHayesControl,
       {"load HAYES.CNF", "12 3615", "14 "},
       "MINITEL.CNF"},
      {"the program ending meanwhile: no call",
       "HAYES",
       Outcome::kQuit,
       state::kHayesControl,
       {"load HAYES.CNF"},
       "MINITEL.CNF"},
      {"no configuration: the one in use",
       "",
       Outcome::kLoaded,
       state::kHayesControl,
       {"12 3615", "14 "},
       "MINITEL.CNF"},
  };
  for (const Case& k : cases) {
    // New peers for each round bring the remembered name back to MINITEL.CNF, whatever the round
    // before loaded.
    CallPeers peers(machine, state, toolkit);
    peers.outcome = k.outcome;
    directory.SetPeers(peers);
    state.modemControl = k.modemControl;
    // The quitting round leaves this flag set, and the following call would stop because of it.
    state.QuitRequested = false;
    Call({"X", "", "3615", "", k.config});
    EXPECT_EQ(peers.events, k.events) << k.what;
    EXPECT_EQ(peers.remembered, k.remembered) << k.what;
  }
  state.QuitRequested = false;
}

// After a load the window stands over the screen the new settings made, and leaves it when it
// closes.
TEST_F(DirectoryCallTest, TheWindowIsBuiltAgainOverTheNewScreen) {
  CallPeers peers(machine, state, toolkit);
  directory.SetPeers(peers);
  std::string during;
  // Taken after the load has redrawn the window and before the first Esc at 1500 ms.
  At(1200, [&] { during = ScreenText(); });
  Call({"X", "", "3615", "", "HAYES"});
  EXPECT_NE(during.find("│Fichier annuaire édité ="), std::string::npos) << during;
  std::string screen;
  // All 25 rows must be the new screen's letter. A window that had kept the screen from before the
  // load would put that one back on closing.
  for (int row = 0; row < 25; ++row) screen += std::string(40, 'x') + "\n";
  EXPECT_EQ(ScreenText(), screen);
}

TEST_F(DirectoryCallTest, TheBeepsAndClicksOfACall) {
  struct Case {
    const char* what;
    uint8_t modemControl;
    const char* number;
    std::vector<std::string> after;  // keys, "click COLUMN ROW", or "both" buttons
    std::vector<std::string> tones;
    std::vector<std::string> events;
  };
  // The first two rounds stop before dialling, with one low tone and no modem command. The next
  // two hang up after the two short tones. The last two leave the wait without a hang-up, so only
  // the dialling is recorded.
  const Case cases[] = {
      {"without a number", state::kHayesControl, "", {"Esc"}, {"500/500"}, {}},
      {"without a Hayes modem", state::kMinitelControl, "3615", {"Esc"}, {"500/500"}, {}},
      {"dialling, then Esc abandons",
       state::kHayesControl,
       "3615",
       {"Esc", "Esc"},
       {"800/200", "800/100", "500/100"},
       {"12 3615", "14 "}},
      {"a click on Esc abandons",
       state::kHayesControl,
       "3615",
       {"click 38 24", "Esc"},
       {"800/200", "800/100", "500/100"},
       {"12 3615", "14 "}},
      {"a click elsewhere lets the call go on",
       state::kHayesControl,
       "3615",
       {"click 20 24", "Esc"},
       {"800/200"},
       {"12 3615"}},
      // The window closes at once, the call left to go on.
      {"both buttons interrupt",
       state::kHayesControl,
       "3615",
       {"both 20 24"},
       {"800/200"},
       {"12 3615"}},
  };
  UseMouse();
  for (const Case& k : cases) {
    CallPeers peers(machine, state, toolkit);
    directory.SetPeers(peers);
    state.modemControl = k.modemControl;
    directory.Entries() = {};
    directory.Entries()[0] = {"X", "", k.number, "", ""};
    // Noted before the keys are scheduled, so that every tone of this round counts and none of the
    // last round's does.
    const pc::Nanos start = machine.Now();
    Keys({"Home", "A"}, 100);
    uint32_t t = 1500;
    for (const std::string& step : k.after) {
      int column = 0, row = 0;
      // A step is tried as a click, then as a click of both buttons, and is otherwise the name of
      // a key.
      if (std::sscanf(step.c_str(), "click %d %d", &column, &row) == 2) {
        ClickAt(t, column, row);
      } else if (std::sscanf(step.c_str(), "both %d %d", &column, &row) == 2) {
        // The 3 presses left and right together, which the carrier wait takes as an interruption
        // before it looks at the position.
        ClickAt(t, column, row, 3);
      } else {
        Keys({step}, t);
      }
      // Steps are 600 ms apart, longer than the 200 ms of tones that follow an abandoned call, so
      // the closing Esc comes after them.
      t += 600;
    }
    directory.OpenDirectory();
    EXPECT_EQ(TonesSince(start), k.tones) << k.what;
    EXPECT_EQ(peers.events, k.events) << k.what;
    machine.Delay(500);
    DropKeys();
  }
}

}  // namespace
}  // namespace directory
