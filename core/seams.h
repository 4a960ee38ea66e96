// The places where QUILMAR calls the modules that are still to come: configuration, help and
// panels, connection log and prices, captures, macros, directory, modem commands, timer, keyboard
// and print-screen hooks, the mouse actions and prepared texts. Each does nothing yet, or the
// least the rest of the program relies on (stated with it); the module that fills a seam
// overrides it. QUILMAR holds one ProgramSeams for the run; a test may hand in its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

struct Quilmar;

class ProgramSeams {
 public:
  virtual ~ProgramSeams() = default;

  // --- Start-up -----------------------------------------------------------------------------
  // Each file family reads its directory variable and prints its "[Rép. normal fichiers ...]"
  // line (not when help was asked); the connection log takes its file name from MOUCHARD.
  virtual void InitFileModules(Quilmar& q, bool helpAsked) { (void)q, (void)helpAsked; }
  // Loads the named configuration (configFileGiven, configFileName) or lets the user choose
  // one from the configuration directory. The user may quit meanwhile (QuitRequested).
  virtual void LoadConfiguration(Quilmar& q) { (void)q; }
  // The empty emulation screen with its mode panel. Already complete: the screen is cleared and
  // the Videotex state reset (so neither the stream nor the local echo starts masked); only the
  // panel's drawing waits for DrawModePanel.
  virtual void ResetTerminalScreen(Quilmar& q);
  virtual void DrawModePanel(Quilmar& q) { (void)q; }
  virtual void DrawSidePanel(Quilmar& q) { (void)q; }
  // The timer (1Ch), print-screen (05h, when hookPrintScreen) and keyboard (09h) handlers. Their
  // previous vectors are saved at start-up and put back at exit by the program itself.
  virtual void InstallInterruptHooks(Quilmar& q) { (void)q; }
  virtual void InstallMouseEventHandler(Quilmar& q) { (void)q; }
  virtual void RemoveMouseEventHandler(Quilmar& q) { (void)q; }
  // Modem reset and initialisation: command 0 with the prefix, a blank and the reset command,
  // then command 1. Until the modem-definition files come, the prefix and the reset command are
  // their defaults ("AT", "Z0").
  virtual void InitialiseModem(Quilmar& q);

  // --- Main loop ------------------------------------------------------------------------------
  // One turn of the keyboard: local commands, menus, or Minitel codes to the line. Until the
  // keyboard module comes, keys are read and dropped, and Alt-X ends the run (the key reader
  // sets QuitRequested). True when a key was read.
  virtual bool ServeKeyboard(Quilmar& q);
  virtual bool ServeMouse(Quilmar& q) {
    (void)q;
    return false;
  }
  // The next piece of the prepared text being sent; the bytes to echo go to *echo.
  virtual void SendNextMessagePiece(Quilmar& q, std::string* echo);
  // Appends the pending connection record to the log. Until the log module comes, the record
  // is dropped as with logging off, so that the main loop never waits on it.
  virtual void WriteLogRecord(Quilmar& q);

  // --- Connections, time and costs ------------------------------------------------------------
  // A connection ended: its duration and cost go to the run's totals and its record becomes
  // pending. Until the cost module comes, only the service is forgotten and the record marked.
  virtual void EndConnection(Quilmar& q);
  virtual void ZeroChronometer(Quilmar& q) { (void)q; }
  virtual void SelectService(Quilmar& q, uint16_t serviceIndex) { (void)q, (void)serviceIndex; }
  virtual double TotalCost(const Quilmar& q) {
    (void)q;
    return 0.0;
  }
  virtual void ResetInactivity(Quilmar& q) { (void)q; }
  // Modem commands by number (0 reset, 1 initialise, 2 restore messages, 14 hang up, ...).
  virtual void ModemCommand(Quilmar& q, int command, std::string_view text) {
    (void)q, (void)command, (void)text;
  }
  virtual void CarrierWatch(Quilmar& q) { (void)q; }

  // --- Captures and the TeleInfo decoder ------------------------------------------------------
  virtual void FeedPageByte(Quilmar& q, uint8_t b) { (void)q, (void)b; }
  virtual void OnPageChange(Quilmar& q) { (void)q; }
  virtual void CaptureAsciiScreen(Quilmar& q, bool closing) { (void)q, (void)closing; }
  virtual void StopContinuousVtxAndAddresses(Quilmar& q);
  virtual void StopContinuousCaptures(Quilmar& q);  // all three
  virtual void EmptyPageBuffer(Quilmar& q) { (void)q; }
  virtual void DecodeTeleInfo(Quilmar& q, uint8_t b) { (void)q, (void)b; }
  virtual void TeleInfoAttribute(Quilmar& q, std::string_view parameters) {
    (void)q, (void)parameters;
  }
  virtual void ArmCaptureAtBottom(Quilmar& q) { (void)q; }

  // --- Files saved at exit --------------------------------------------------------------------
  virtual void SavePriceFile(Quilmar& q) { (void)q; }      // LASTPRIX.PRX, without a question
  virtual void SaveConfiguration(Quilmar& q) { (void)q; }  // LASTCONF.CNF, without a question
  virtual bool MacrosModified(const Quilmar& q) {
    (void)q;
    return false;
  }
  virtual void SaveMacros(Quilmar& q) { (void)q; }
  virtual bool DirectoryModified(const Quilmar& q) {
    (void)q;
    return false;
  }
  virtual void AskSaveDirectory(Quilmar& q) { (void)q; }
};

}  // namespace core
