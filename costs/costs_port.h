// The prices and connection-log module as QUILMAR sees it: the price directory and file, the
// cost of each connection and of the run, and the log record of each connection. Until the module
// is built, a connection that ends only forgets its service and marks its record pending, and the
// record is then dropped as with logging off, so that the main loop never waits on it.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"
#include "videotex/terminal.h"

namespace costs {

class CostsPort : public videotex::AccountingHooks {
 public:
  CostsPort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit)
      : machine_(machine), state_(state), toolkit_(toolkit) {}
  CostsPort(const CostsPort&) = delete;
  CostsPort& operator=(const CostsPort&) = delete;

  // Start-up, early: logging on, nothing pending; the MOUCHARD file and its line.
  virtual void InitConnectionLog(bool helpAsked);
  // Start-up: the PRXPATH directory and its line (not when help was asked).
  virtual void Start(bool helpAsked) { (void)helpAsked; }

  // Appends the pending connection record to the log; logPending stays set when it failed.
  virtual void WriteLogRecord();
  // The duration and cost of the connection go to the run's totals; its record becomes pending.
  void EndConnection() override;
  void SelectService(uint16_t serviceIndex) override { (void)serviceIndex; }
  // The cost of the run's connections, in francs.
  virtual double TotalCost() const { return 0.0; }
  // LASTPRIX.PRX at exit, without a question.
  virtual void SavePriceFile() {}
  // Loads a price file, chosen by the user or (ask = false) the current one; the read status, 0
  // when loaded or refused as not valid, so that a caller may choose again.
  virtual uint16_t LoadPriceFile(bool ask) {
    (void)ask;
    return 0;
  }
  // The price table's editing screen.
  virtual void EditPrices() {}

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
};

}  // namespace costs
