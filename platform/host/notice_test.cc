#include "platform/host/notice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace pc::host {
namespace {

// Standard error on a pseudo-terminal for the length of a test, as in a user's terminal.
class StderrOnATerminal {
 public:
  StderrOnATerminal() {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    dup2(slave_, STDERR_FILENO);
  }
  ~StderrOnATerminal() {
    std::fflush(stderr);
    if (saved_ >= 0) dup2(saved_, STDERR_FILENO);
    for (int fd : {saved_, slave_, master_}) {
      if (fd >= 0) close(fd);
    }
  }
  bool ok() const { return saved_ >= 0; }
  // What reached the terminal within a short wait (the terminal turns "\n" into "\r\n").
  std::string Read() {
    std::string got;
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 100) > 0) {
      char buffer[256];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, size_t(n));
    }
    return got;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  int saved_ = -1;
};

TEST(NoticeTest, StandardErrorIsHeldBehindTheDisplayAndWrittenAfterIt) {
  StderrOnATerminal terminal;
  ASSERT_TRUE(terminal.ok());
  ClearNotice();
  Notice("avant");
  EXPECT_EQ(terminal.Read(), "avant\r\n");

  HoldNotices(true);
  Notice("COM1: tcp:x:23: connexion refusée");
  std::fprintf(stderr, "autre message\n");  // anything else written there is kept too
  EXPECT_EQ(CurrentNotice(), "COM1: tcp:x:23: connexion refusée");
  EXPECT_EQ(terminal.Read(), "") << "nothing drawn across the display";

  LendStandardError(true);  // a child program has the terminal: it writes there at once
  Notice("pendant");
  EXPECT_EQ(terminal.Read(), "pendant\r\n");
  LendStandardError(false);

  ClearNotice();
  EXPECT_EQ(CurrentNotice(), "");
  HoldNotices(false);
  EXPECT_EQ(terminal.Read(), "COM1: tcp:x:23: connexion refusée\r\nautre message\r\n");
  Notice("après");
  EXPECT_EQ(terminal.Read(), "après\r\n");
}

}  // namespace
}  // namespace pc::host
