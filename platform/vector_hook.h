// An interrupt vector a program takes for the time it runs: its routine installed, the vector
// pointed at it, the previous vector kept. Giving back happens only while the vector is still
// ours, so a program that took it after us keeps it; the routine itself stays reachable until the
// hook is gone, as a caller that chained to it may still hold its address.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/machine.h"

namespace pc {

class VectorHook {
 public:
  VectorHook(Machine& machine, uint8_t vector) : machine_(machine), vector_(vector) {}
  ~VectorHook() {
    GiveBack();
    if (!routine_.IsNull()) machine_.RemoveRoutine(routine_);
  }
  VectorHook(const VectorHook&) = delete;
  VectorHook& operator=(const VectorHook&) = delete;

  void Take(Routine routine) {
    previous_ = machine_.GetVector(vector_);
    routine_ = machine_.InstallRoutine(std::move(routine));
    machine_.SetVector(vector_, routine_);
  }
  void GiveBack() {
    if (!routine_.IsNull() && machine_.GetVector(vector_) == routine_) {
      machine_.SetVector(vector_, previous_);
    }
  }

 private:
  Machine& machine_;
  uint8_t vector_;
  FarPtr previous_;
  FarPtr routine_;
};

}  // namespace pc
