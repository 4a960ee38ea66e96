// dist/demo-service run as a user runs it: the demonstration service on 127.0.0.1, one session
// per client, several clients at once, telnet negotiation refused, ended by SIGTERM or SIGINT.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/host/demo/session.h"
#include "platform/serial_link/serial_test_support.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kSuite = "\x13\x48";

// Reads from fd until `expected` has been read whole, the peer closes or 5 s pass.
std::string ReadUntil(int fd, const std::string& expected) {
  std::string got;
  while (got.find(expected) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, size_t(n));
  }
  return got;
}

// True when the peer closes within 5 s (what it sent meanwhile is dropped).
bool ClosedByPeer(int fd) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) return false;
  }
}

void Send(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

class DemoServiceProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string exe = suite_test::DistPath("demo-service");
    ASSERT_EQ(access(exe.c_str(), X_OK), 0) << exe << " is not built";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(exe.c_str(), exe.c_str(), "0", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    const std::string line = ReadUntil(out_, "\n");
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_EQ(line.substr(0, prefix.size()), prefix) << line;
    port_ = uint16_t(std::stoi(line.substr(prefix.size())));
    ASSERT_NE(port_, 0);
    EXPECT_EQ(line, prefix + std::to_string(port_) + "\n");
  }

  void TearDown() override {
    for (int fd : clients_) close(fd);
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  int Connect() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port_);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    clients_.push_back(fd);
    return fd;
  }

  // Sends the signal and gives the exit status.
  int Stop(int signal) {
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  pid_t pid_ = -1;
  int out_ = -1;
  uint16_t port_ = 0;
  bool ended_ = false;
  std::vector<int> clients_;
};

TEST_F(DemoServiceProgram, TwoClientsEachHaveTheirOwnVisit) {
  demo::Session a, b;  // what each client's visit must bring
  const std::string titleA = a.Start(), titleB = b.Start();
  const int first = Connect();
  const int second = Connect();
  EXPECT_EQ(ReadUntil(first, titleA), titleA);
  EXPECT_EQ(ReadUntil(second, titleB), titleB);

  Send(first, kSuite + "2");  // the first goes to the Sommaire and types 2
  const std::string sommaire = a.Feed(kSuite + "2");
  EXPECT_EQ(ReadUntil(first, sommaire), sommaire);
  Send(second, "R");  // the second, still on the title page, reveals its message
  const std::string revealed = b.Feed("R");
  EXPECT_EQ(ReadUntil(second, revealed), revealed);
  Send(first, "\x13\x41");  // Envoi: the directory, for the first only
  const std::string directory = a.Feed("\x13\x41");
  EXPECT_EQ(ReadUntil(first, directory), directory);

  Send(second, "\x13\x49");  // Connexion/Fin: the goodbye page, then the service hangs up
  const std::string goodbye = b.Feed("\x13\x49");
  EXPECT_EQ(ReadUntil(second, goodbye), goodbye);
  EXPECT_TRUE(ClosedByPeer(second));
  Send(first, kSuite);  // the other visit goes on
  const std::string field = a.Feed(kSuite);
  EXPECT_EQ(ReadUntil(first, field), field);
  EXPECT_EQ(Stop(SIGTERM), 0);
}

TEST_F(DemoServiceProgram, TelnetOptionsAreRefusedAndTheServiceWorks) {
  const int fd = Connect();
  demo::Session s;
  const std::string title = s.Start();
  // A telnet client's opening: DO ECHO, WILL TERMINAL-TYPE, DO SUPPRESS-GO-AHEAD, a
  // subnegotiation, WONT LINEMODE; then the Suite key.
  Send(fd, std::string("\xFF\xFD\x01\xFF\xFB\x18\xFF\xFD\x03\xFF\xFA\x18\x00\x41\xFF\xF0"
                       "\xFF\xFC\x22",
                       19) +
               kSuite);
  const std::string sommaire = s.Feed(kSuite);
  const std::string got = ReadUntil(fd, sommaire);
  std::string refusals;
  for (size_t i = 0; i + 2 < got.size(); ++i) {
    if (uint8_t(got[i]) == 0xFF) refusals += got.substr(i, 3);
  }
  EXPECT_EQ(refusals, std::string("\xFF\xFC\x01\xFF\xFE\x18\xFF\xFC\x03"))
      << "WONT ECHO, DONT TERMINAL-TYPE, WONT SUPPRESS-GO-AHEAD; nothing for WONT";
  EXPECT_NE(got.find(title), std::string::npos);
  EXPECT_NE(got.find(sommaire), std::string::npos) << "the Suite after the options reached it";
  EXPECT_EQ(Stop(SIGINT), 0);
}

// QUILMAR on a tcp: line to the service: the line comes up when it raises DTR, and the title page
// is drawn, its kiosk digit where the service is identified.
TEST_F(DemoServiceProgram, QuilmarOnATcpLineShowsTheTitlePage) {
  suite_test::TempDir dir("demo_service");
  suite_test::WriteFile(dir / "keys.txt", "until \"SUITE\" 20000\nwait 500\ndump\nkey Alt-X\n");
  suite_test::ProgramRun run;
  run.program = suite_test::DistPath("QUILMAR.EXE");
  run.args = {"/C-"};
  run.workingDirectory = dir.path();
  run.env = {{"PC_CLOCK", "virtual"},
             {"PC_TIMEOUT", "30"},
             {"PC_COM1", "tcp:127.0.0.1:" + std::to_string(port_)},
             {"PC_KEYS", dir / "keys.txt"},
             {"PC_SCREEN_TEXT", dir / "screen.txt"}};
  const suite_test::ProgramResult r = suite_test::Run(run);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string screen = suite_test::ReadFile(dir / "screen.txt");
  EXPECT_NE(screen.find("\n Service de démonstration         3615  \n"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("\nPour entrer, appuyez sur SUITE"), std::string::npos) << screen;
  EXPECT_EQ(Stop(SIGTERM), 0);
}

// The simulated Minitel's connection reaching the service over TCP: reported, then the pages.
TEST_F(DemoServiceProgram, TheSimulatedMinitelReachesItOverTcp) {
  pc::Machine m(
      pc::host::testing::PortSettings("sim:minitel:tcp:127.0.0.1:" + std::to_string(port_)));
  pc::host::testing::PortProbe port(m);
  port.Program();
  port.SetMcr(0x0B);
  demo::Session s;
  const std::string title = s.Start();
  port.Write("\x1B\x39\x68");  // PRO1 connect
  EXPECT_EQ(port.ReadUntil(title, 30 * pc::kNsPerSecond), "\x13\x59\x13\x53" + title);
  port.Write(kSuite);
  const std::string sommaire = s.Feed(kSuite);
  EXPECT_EQ(port.ReadUntil(sommaire, 30 * pc::kNsPerSecond), sommaire);
  port.Write("\x13\x49");  // Connexion/Fin: the Minitel hangs up and says so
  EXPECT_EQ(port.ReadUntil("\x13\x53", 5 * pc::kNsPerSecond), "\x13\x59\x13\x53");
  EXPECT_EQ(Stop(SIGTERM), 0);
}

TEST(DemoServiceArguments, ABadPortIsRefused) {
  for (const char* port : {"x", "65536", "-1"}) {
    suite_test::ProgramRun run;
    run.program = suite_test::DistPath("demo-service");
    run.args = {port};
    const suite_test::ProgramResult r = suite_test::Run(run);
    EXPECT_EQ(r.status, 2) << port;
    EXPECT_NE(r.err.find("port invalide"), std::string::npos) << r.err;
  }
}

}  // namespace
