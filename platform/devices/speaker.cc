#include "platform/devices/speaker.h"

#include "platform/machine.h"

namespace pc {

void Speaker::Reset() {
  port61_ = 0;
  divisor_ = 0;
  bell_ = false;
  tones_.clear();
}

void Speaker::SetGate(uint8_t port61) {
  port61_ = port61;
  Update();
}

void Speaker::SetDivisor(uint16_t divisor) {
  divisor_ = divisor;
  Update();
}

bool Speaker::TakeBell() {
  const bool bell = bell_;
  bell_ = false;
  return bell;
}

void Speaker::Update() {
  const bool sounding = Sounding();
  const uint32_t hertz = sounding ? uint32_t(1'193'180 / divisor_) : 0;
  const bool open = !tones_.empty() && tones_.back().end == Scheduler::kNever;
  if (open && (!sounding || tones_.back().hertz != hertz)) tones_.back().end = machine_.Now();
  if (sounding && (!open || tones_.back().hertz != hertz)) {
    if (tones_.size() >= 2 * kTonesKept) {
      tones_.erase(tones_.begin(), tones_.begin() + (tones_.size() - kTonesKept));
    }
    tones_.push_back({machine_.Now(), Scheduler::kNever, hertz});
    bell_ = true;
  }
}

}  // namespace pc
