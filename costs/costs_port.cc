/*
 * Supplies default hooks that only set log flags and the service index in the shared terminal
 * state.
 */
#include "costs/costs_port.h"

namespace costs {

void CostsPort::InitConnectionLog(bool helpAsked) {
  (void)helpAsked;
  state_.logEnabled = true;
  state_.logPending = false;
}

void CostsPort::WriteLogRecord() {
  state_.logPending = false;
}

void CostsPort::EndConnection() {
  state_.serviceIndex = 0;
  state_.logPending = true;
}

}  // namespace costs
