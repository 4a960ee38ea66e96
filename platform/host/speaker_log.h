// Where the tones of the PC speaker are written down for tests (PC_SPEAKER_LOG): one line a tone,
// "START_MS HZ LENGTH_MS", appended to a file that several programs of a run may share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pc::host {

class SpeakerLog {
 public:
  // Opens the file for appending; a file that cannot be opened writes nothing (the settings have
  // already checked it could be, so only a file taken away since then ends up here).
  explicit SpeakerLog(const std::string& path);
  ~SpeakerLog();
  SpeakerLog(const SpeakerLog&) = delete;
  SpeakerLog& operator=(const SpeakerLog&) = delete;

  // Each line goes in one write, so that a program started by this one, appending to the same
  // file, never splits it.
  void Append(int64_t startMs, uint32_t hertz, int64_t lengthMs);

 private:
  int fd_ = -1;
};

// The log of a PC_SPEAKER_LOG value; nothing when it is empty.
std::unique_ptr<SpeakerLog> MakeSpeakerLog(const std::string& path);

}  // namespace pc::host
