/*
 * Appends tone records to a shared log file, one formatted line for each call, and quietly does
 * nothing when the file could not be opened.
 */
#include "platform/host/speaker_log.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace pc::host {

namespace {

std::string SpeakerLogLine(int64_t startMs, uint32_t hertz, int64_t lengthMs) {
  return std::to_string(startMs) + " " + std::to_string(hertz) + " " + std::to_string(lengthMs) +
         "\n";
}

}  // namespace

// O_APPEND places each write at the file's current end, so programs sharing the log don't
// overwrite each other.
SpeakerLog::SpeakerLog(const std::string& path)
    : fd_(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)) {}

SpeakerLog::~SpeakerLog() {
  if (fd_ >= 0) close(fd_);
}

void SpeakerLog::Append(int64_t startMs, uint32_t hertz, int64_t lengthMs) {
  if (fd_ < 0) return;
  const std::string line = SpeakerLogLine(startMs, hertz, lengthMs);
  ssize_t n;
  // Only a write interrupted by a signal is retried; other errors drop the line.
  do {
    n = write(fd_, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
}

std::unique_ptr<SpeakerLog> MakeSpeakerLog(const std::string& path) {
  if (path.empty()) return nullptr;
  return std::make_unique<SpeakerLog>(path);
}

}  // namespace pc::host
