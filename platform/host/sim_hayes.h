// sim:hayes: a Hayes-compatible modem at the far end of a serial port. It takes AT command lines
// (Z, E, Q, V, X, B, L, M, H, A, O, I, D with its modifiers, S registers, &C, &D, &F, &K, &R, &S,
// &W), answers with verbose or numeric result codes, echoes in command state, and dials numbers
// that PC_DIAL routes to the demonstration service or to a TCP server; any other number rings
// unanswered until S7 runs out and gives NO CARRIER. DCD follows the connection (&C1), CTS and
// DSR read high. Online, the +++ escape with S12 guard times returns to command state; &D says
// what a drop of DTR does. With &K3, RTS from the terminal holds back data in online state.
// An incoming call (PC_RING) rings from its time on, RING and RI every 6 s while the modem is in
// command state, until ATA or S0's count of rings answers it; it then connects to its target.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/event_loop.h"
#include "platform/host/serial_far_end.h"
#include "platform/host/serial_line.h"
#include "platform/host/serial_remote.h"

namespace pc::host {

// The modem's settings, as Z (or &F) leaves them.
struct HayesProfile {
  bool echo = true;               // E1
  bool quiet = false;             // Q0
  bool verbose = true;            // V1
  uint8_t resultSet = 4;          // X4
  uint8_t bell = 0;               // B0
  uint8_t volume = 2;             // L2
  uint8_t speaker = 1;            // M1
  bool dcdFollowsCarrier = true;  // &C1
  uint8_t dtrMode = 2;            // &D2: DTR dropped hangs up
  uint8_t flowControl = 3;        // &K3: RTS/CTS
  bool ctsAlwaysOn = false;       // &R0
  bool dsrAlwaysOn = true;        // &S0
  std::array<uint8_t, 256> s = FactoryRegisters();

  static constexpr std::array<uint8_t, 256> FactoryRegisters() {
    std::array<uint8_t, 256> r{};
    r[2] = 43;   // escape character '+'
    r[3] = 13;   // end of command line, CR
    r[4] = 10;   // line feed in result codes
    r[5] = 8;    // backspace
    r[6] = 2;    // seconds before blind dialling
    r[7] = 50;   // seconds to wait for the carrier
    r[8] = 2;    // seconds of a comma in a dial string
    r[9] = 6;    // carrier detect time, tenths of a second
    r[10] = 14;  // carrier loss time, tenths of a second
    r[11] = 95;  // tone dialling speed, ms
    r[12] = 50;  // escape guard time, fiftieths of a second
    return r;
  }
};

enum class HayesResult : uint8_t {
  kNone = 0xFF,
  kOk = 0,
  kConnect = 1,
  kRing = 2,
  kNoCarrier = 3,
  kError = 4,
  kNoDialtone = 6,
  kBusy = 7,
  kNoAnswer = 8,
};

// What a command line asks of the modem beyond its settings.
struct HayesCommand {
  HayesResult result = HayesResult::kOk;
  bool reset = false;   // Z: the profile was reset, any connection ends
  bool hangUp = false;  // H0
  bool dial = false;    // D: dialString holds the rest of the line
  bool answer = false;  // A
  bool online = false;  // O
  std::string dialString;
  std::vector<std::string> info;  // I and S? texts, each shown as its own line
};

// Runs one command line (the text after AT, spaces allowed) on the profile: pure, apart from the
// profile it changes. connected: a connection is up (the modem is in online command state).
HayesCommand RunCommandLine(std::string_view line, bool connected, HayesProfile* profile);

// A result code as the modem sends it: verbose (CR LF text CR LF) or numeric (digits CR), with
// the speed after CONNECT above X0; nothing when quiet.
std::string FormatResult(HayesResult result, uint32_t connectRate, const HayesProfile& profile);

// How long dialling a string takes: waiting for the dial tone (or S6 when dialling blind, X0 and
// X1), then the digits (tone or pulse), W, commas (S8) and flashes.
Nanos DialDurationNs(std::string_view dialString, const HayesProfile& profile);

class HayesSim final : public SerialLine, private RemoteClient {
 public:
  static constexpr Nanos kDialToneNs = kNsPerSecond;
  // From the answer of the far modem to CONNECT: the carriers' training.
  static constexpr Nanos kHandshakeNs = 2 * kNsPerSecond;
  // The ring cadence of an incoming call: RI high during the ring, then silence to 6 s.
  static constexpr Nanos kRingPeriodNs = 6 * kNsPerSecond;
  static constexpr Nanos kRingOnNs = 2 * kNsPerSecond;

  enum class State { kCommand, kDialing, kOnline, kOnlineCommand };

  // demoService: the remote of numbers routed to "sim" (the demonstration service by default).
  // incomingCall: the call PC_RING makes ring, if any.
  HayesSim(EventLoop& loop, DialPlan plan, RemoteFactory demoService = nullptr,
           std::optional<IncomingCall> incomingCall = std::nullopt);
  ~HayesSim() override;

  State state() const { return state_; }
  const HayesProfile& profile() const { return profile_; }

  void Transmit(uint8_t byte) override;
  bool Receive(ReceivedChar* out) override;
  ModemInputs Inputs() const override { return reported_; }
  void SetOutputs(const ModemOutputs& outputs) override;
  void SetFormat(const LineFormat& format) override { dteRate_ = format.BaudRate(); }

 private:
  void RemoteConnected() override;
  void RemoteReadable() override;
  void RemoteEnded() override;

  void CommandByte(uint8_t byte);
  void OnlineByte(uint8_t byte);
  void RunLine(const std::string& line);
  void StartDial(const std::string& dialString);
  void WaitForCarrier(const DialRoute* route);
  void StartAnswer();
  void Ring();
  void GoOnline();
  void EnterOnlineCommand();
  void HangUp(HayesResult result);
  void Result(HayesResult result);
  void Queue(std::string_view bytes);
  ModemInputs CurrentInputs() const;
  void UpdateInputsLater();
  void CancelEvents();

  EventLoop& loop_;
  DialPlan plan_;
  RemoteFactory demoService_;
  HayesProfile profile_;
  State state_ = State::kCommand;

  // Command line being typed.
  bool sawA_ = false;
  bool inLine_ = false;
  bool overflow_ = false;
  std::string line_;
  std::string lastLine_;

  // Connection.
  std::unique_ptr<Remote> remote_;
  RemoteDropper dropper_{loop_};  // a hung-up remote, destroyed from the event queue
  bool remoteEnded_ = false;
  bool carrier_ = false;
  ModemInputs reported_;
  std::string dialString_;
  uint32_t dteRate_ = 9600;

  // Escape sequence.
  int escapeCount_ = 0;
  Nanos lastDataNs_ = 0;

  // Incoming call.
  std::optional<IncomingCall> incomingCall_;
  bool callAnswered_ = false;
  bool ri_ = false;
  int rings_ = 0;
  ScheduledEvent ringEvent_;
  ScheduledEvent ringEndEvent_;

  // Terminal's outputs.
  bool dtr_ = false;
  bool rts_ = false;

  std::deque<uint8_t> out_;  // echo and result codes
  ScheduledEvent dialEvent_;
  ScheduledEvent carrierWaitEvent_;
  ScheduledEvent handshakeEvent_;
  ScheduledEvent escapeEvent_;
  ScheduledEvent inputsEvent_;
};

}  // namespace pc::host
