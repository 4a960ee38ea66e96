// The one record of run-time flags and settings that every part of QUILMAR and its interrupt
// handlers share. It is held once for the run by the program (a test builds its own), read and
// written directly, as the handlers and the main loop share plain byte and word fields.
//
// The toolkit's own flags and settings (Interrupted, EscapePressed, QuitRequested, SoundEnabled,
// MinitelPriority, ScreenColumns, ColourScreen, the mouse settings, ColumnOffset, ...) come from
// ToolkitFlags, so that they keep the same names everywhere.
#pragma once

#include <cstdint>

#include "state/len_string.h"
#include "state/toolkit_flags.h"

namespace state {

// The terminal modes of the Minitel the emulator offers.
enum EmulationMode : uint8_t {
  kVideoTex = 1,    // Videotex, 40 columns
  kMixte = 2,       // Mixte, 80 columns
  kTeleInfo40 = 3,  // TeleInfo, 40 columns
  kTeleInfo80 = 4,  // TeleInfo, 80 columns
};

// Who drives the line.
inline constexpr uint8_t kNoModemControl = 0;
inline constexpr uint8_t kMinitelControl = 1;  // Minitel protocol commands
inline constexpr uint8_t kHayesControl = 2;

inline constexpr uint8_t kNoMousePort = 10;

struct TerminalState : ToolkitFlags {
  uint8_t mode = kVideoTex;

  // --- Connection ---
  bool connected = false;          // a connection is established
  bool connectionPending = false;  // the Minitel announced a connection attempt
  bool localEcho = true;           // typed characters are also decoded locally
  bool answerEcho = false;         // each received byte is sent back (answering a call)

  // --- Keyboard and page modes ---
  bool keyboardExtended = false;
  bool keyboardC0 = false;  // C0 rather than CSI codes for the cursor keys
  bool insertMode = false;  // insertion mode of the TeleInfo screens
  bool scrollMode = false;  // the page scrolls instead of wrapping (off in VideoTex)
  bool autoPrint = false;   // every form feed prints the screen

  // --- Captures and prepared texts (owned by the capture and replay modules) ---
  bool ContinuousAscii = false;
  bool ContinuousVtx = false;
  bool ContinuousAddresses = false;
  bool messageSending = false;

  // --- Help and panels (the help viewer, the side panel, the keyboard and the menus) ---
  uint8_t HelpPage = 1;         // where the program's help file opens next
  uint8_t SidePanelPage = 1;    // the side-panel page shown; 0 stands for the last one
  bool statusRowTaken = false;  // word pointing shows its line there: the timer leaves the row

  // --- Ending the run and the connection log ---
  bool quitAfterHangUp = false;  // leave once disconnected and logged
  bool logPending = false;       // a connection-log record must be written
  bool logEnabled = true;        // /E- clears it
  bool ctrlBreakEnded = false;   // the run is being ended by Ctrl-Break
  uint16_t serviceIndex = 0;     // kiosk service of the connection, 1..6; 0 = not identified

  bool emulatorActive = true;  // false while an external program runs

  // --- Start-up switches ---
  bool fromInstall = false;        // /FROM_INSTALL
  bool DirectCalls = false;        // /CD: the serial library is called directly
  bool noConnectionCheck = false;  // /H-
  bool hookPrintScreen = true;     // /P- clears it
  bool initialised = false;        // start-up completed: the exit routine saves the settings
  bool askConfiguration = true;    // /C- clears it
  bool configFileGiven = false;    // /DC or /C=
  LenString<80> configFileName;
  LenString<80> programDirectory;  // upper case, ending in '\' or ':'

  // --- Line ---
  uint16_t portIndex = 0;                    // COM1..COM4 as 0..3
  uint8_t mouseReservedPort = kNoMousePort;  // /G1../G4: 0..3
  uint8_t modemControl = kMinitelControl;    // 0 none, 1 Minitel, 2 Hayes
  char autoRedial = 'N';                     // 'O' redial when no carrier came
  bool flowControl = true;                   // RTS/CTS; /R- clears it

  // --- Counted by the timer's interrupt handler for the other modules ---
  uint8_t altTicks = 0;      // ticks Alt has been held alone, while armed (long Alt opens the menu)
  bool altArmed = false;     // the keyboard armed the long-Alt count
  bool dialPending = false;  // the modem is dialling or hanging up
  uint16_t dialTicks = 0;    // ticks since then, while not connected
};

}  // namespace state
