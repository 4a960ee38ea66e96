// The prices and connection-log module as QUILMAR sees it: the price table, its files and its
// editor, the cost of each connection and of the run, and the log record of each connection. The
// port itself keeps no prices: a connection that ends only forgets its service and marks its
// record pending, and the record is then dropped as with logging off, so that the main loop never
// waits on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "state/terminal_state.h"
#include "ui/services.h"
#include "ui/toolkit.h"
#include "videotex/terminal.h"

namespace costs {

// What the module asks of the others: the connection's duration, which the timer keeps.
class CostsPeers {
 public:
  virtual ~CostsPeers() = default;
  // The connection's time from its own tick count, with its billed minutes.
  virtual ui::BilledTime ConnectionTime() { return {}; }
};

class CostsPort : public videotex::AccountingHooks {
 public:
  CostsPort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit)
      : machine_(machine), state_(state), toolkit_(toolkit) {}
  CostsPort(const CostsPort&) = delete;
  CostsPort& operator=(const CostsPort&) = delete;

  // Who answers the module's requests; the port's own peers answer a zero duration.
  void SetPeers(CostsPeers& peers) { peers_ = &peers; }

  // Start-up, early: logging on, nothing pending; the MOUCHARD file and its line.
  virtual void InitConnectionLog(bool helpAsked);
  // Start-up: the PRXPATH directory and its line (not when help was asked).
  virtual void Start(bool helpAsked) { (void)helpAsked; }

  // Appends the pending connection record to the log; logPending stays set when it failed.
  virtual void WriteLogRecord();
  // The exit routine's attempt, made whatever the time since the last one.
  virtual void WriteLogRecordAtExit() { WriteLogRecord(); }
  // The duration and cost of the connection go to the run's totals; its record becomes pending.
  void EndConnection() override;
  // The exit routine found the line still up and hung it up: the connection is ended here, once;
  // an end reported after this one (the carrier seen dropping) is not counted again.
  virtual void EndConnectionAtExit() { state_.logPending = true; }
  // The service of the connection is known (1..7): its rate becomes the current rate; 0 is no
  // service again, at no rate.
  void SelectService(uint16_t serviceIndex) override { (void)serviceIndex; }
  // The cost of the run's connections, in francs.
  virtual double TotalCost() const { return 0.0; }
  // The rate of the running connection in centimes per minute; 0 when no service is known.
  virtual double CurrentRate() const { return 0.0; }
  // What the running connection has cost so far, by the rule that bills it when it ends, and the
  // run's connected time, for the screens that show them.
  virtual double RunningCost() { return 0.0; }
  virtual ui::ClockTime TotalTime() const { return {}; }

  // The price file a configuration names, loaded by LoadPriceFile(false), and the current one.
  virtual void SetPriceFileName(std::string_view name) { (void)name; }
  virtual std::string PriceFileName() const { return {}; }
  // Loads a price file, chosen by the user or (ask = false) the current one; the read status, 0
  // when loaded, cancelled or refused as not valid, so that a caller may choose again.
  virtual uint16_t LoadPriceFile(bool ask) {
    (void)ask;
    return 0;
  }
  // Saves the table under a name asked for (ask) or the current one; 0 when saved or cancelled.
  virtual uint16_t SavePriceFile(bool ask) {
    (void)ask;
    return 0;
  }
  // The exit's save: LASTPRIX.PRX in the program's directory, without a question.
  virtual void SaveLastPrices() {}
  // The price table's editing screen.
  virtual void EditPrices() {}

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
  CostsPeers* peers_ = &noPeers_;

 private:
  static inline CostsPeers noPeers_;
};

}  // namespace costs
