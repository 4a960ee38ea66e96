/*
 * Empty defaults: the bare port starts nothing, reports no change, saves nothing.
 */
#include "macros/macros_port.h"

namespace macros {

void MacrosPort::Start(bool helpAsked) {
  (void)helpAsked;
}

bool MacrosPort::MacrosModified() const {
  return false;
}

void MacrosPort::SaveMacros() {}

}  // namespace macros
