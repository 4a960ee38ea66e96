#include "platform/devices/speaker.h"

#include "platform/host/speaker_log.h"
#include "platform/machine.h"

namespace pc {

Speaker::Speaker(Machine& machine) : machine_(machine) {}

Speaker::~Speaker() {
  EndOfRun();
}

void Speaker::Reset() {
  EndOfRun();
  log_ = host::MakeSpeakerLog(machine_.settings().speakerLogPath);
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

void Speaker::EndOfRun() {
  if (!tones_.empty() && tones_.back().end == Scheduler::kNever) CloseTone(machine_.Now());
}

void Speaker::CloseTone(Nanos end) {
  Tone& tone = tones_.back();
  tone.end = end;
  if (!log_) return;
  // The start as the clock read it, the length to the nearest millisecond: a beep of 500 ms
  // lasts a few port accesses more or less than that, and is still a beep of 500 ms.
  log_->Append(tone.start / kNsPerMs, tone.hertz,
               (tone.end - tone.start + kNsPerMs / 2) / kNsPerMs);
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
  if (open && (!sounding || tones_.back().hertz != hertz)) CloseTone(machine_.Now());
  if (sounding && (!open || tones_.back().hertz != hertz)) {
    if (tones_.size() >= 2 * kTonesKept) {
      tones_.erase(tones_.begin(), tones_.begin() + (tones_.size() - kTonesKept));
    }
    tones_.push_back({machine_.Now(), Scheduler::kNever, hertz});
    bell_ = true;
  }
}

}  // namespace pc
