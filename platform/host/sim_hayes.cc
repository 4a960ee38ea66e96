/*
 * Simulates the modem as a state machine driven by bytes from the terminal, timed events and
 * callbacks from the remote end. In command state bytes collect into a line, which a parser turns
 * into profile changes and a list of actions; RunLine then carries these out. Dialling and
 * answering both go through WaitForCarrier, and GoOnline and HangUp are where a connection begins
 * and ends. Everything the modem itself says waits in out_, which Receive empties before it reads
 * from the remote, so result codes come ahead of connection data.
 */
#include "platform/host/sim_hayes.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "platform/host/demo_service.h"
#include "platform/host/serial_tcp.h"
#include "platform/host/serial_ws.h"

namespace pc::host {

namespace {

// A command line longer than this (after AT) is refused with ERROR.
constexpr size_t kMaxCommandLine = 255;

constexpr Nanos kToneDigitNs = 100 * kNsPerMs;
constexpr Nanos kPulseNs = 100 * kNsPerMs;       // 10 pulses a second
// Added after each pulsed digit, the last one included.
constexpr Nanos kInterDigitNs = 700 * kNsPerMs;  // between pulse-dialled digits
constexpr Nanos kFlashNs = 500 * kNsPerMs;

struct ResultText {
  HayesResult result;
  std::string_view text;
};
// Searched by result, not indexed: the enum's values double as the numeric codes and skip 5.
constexpr std::array<ResultText, 8> kResultTexts = {{
    {HayesResult::kOk, "OK"},
    {HayesResult::kConnect, "CONNECT"},
    {HayesResult::kRing, "RING"},
    {HayesResult::kNoCarrier, "NO CARRIER"},
    {HayesResult::kError, "ERROR"},
    {HayesResult::kNoDialtone, "NO DIALTONE"},
    {HayesResult::kBusy, "BUSY"},
    {HayesResult::kNoAnswer, "NO ANSWER"},
}};
static_assert(kResultTexts.size() == 8);

// CONNECT with the speed, above X0: numeric code and text.
struct ConnectCode {
  uint32_t rate;
  uint8_t code;
};
// A rate missing here, such as 38400, gives plain CONNECT, or code 1 in numeric form.
constexpr std::array<ConnectCode, 5> kConnectCodes = {{
    {1200, 5},
    {2400, 10},
    {4800, 11},
    {9600, 12},
    {19200, 14},
}};
static_assert(kConnectCodes.size() == 5);

// Reads the decimal number after a command letter; a missing number is 0.
uint32_t Number(std::string_view line, size_t* i) {
  uint32_t value = 0;
  while (*i < line.size() && std::isdigit(static_cast<unsigned char>(line[*i]))) {
    // The cap keeps a long run of digits from wrapping round into a valid value: the largest step
    // is 100000 * 10 + 9, which fits 32 bits, and 100000 fails each range check made on the
    // result.
    value = std::min<uint32_t>(value * 10 + uint32_t(line[*i] - '0'), 100'000);
    ++*i;
  }
  return value;
}

std::string ThreeDigits(uint32_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%03u", v);
  return text;
}

}  // namespace

// One index walks the line, each command taking its letter and then its number. A, D, O and Z end
// the walk, so whatever follows them is not run as commands. Nothing is sent or connected here:
// the caller acts on the returned fields.
HayesCommand RunCommandLine(std::string_view text, bool connected, HayesProfile* profile) {
  HayesCommand cmd;
  // The modem ignores spaces anywhere in a command line, dial strings included.
  std::string line;
  for (char c : text) {
    if (c != ' ') line += c;
  }
  // Only the result changes. Settings made earlier in the line stay, so E0X9 turns the echo off
  // and then gives ERROR, and a hang-up already asked for still takes place.
  const auto fail = [&cmd] {
    cmd.result = HayesResult::kError;
    return cmd;
  };
  size_t i = 0;
  while (i < line.size()) {
    const char c = char(std::toupper(static_cast<unsigned char>(line[i++])));
    uint32_t v = 0;
    switch (c) {
      case 'A':
        if (connected) return fail();
        cmd.answer = true;
        cmd.result = HayesResult::kNone;
        return cmd;
      case 'D':
        if (connected) return fail();
        cmd.dial = true;
        cmd.dialString = line.substr(i);
        // kNone because the outcome comes later, as CONNECT or NO CARRIER, when the call succeeds
        // or fails.
        cmd.result = HayesResult::kNone;
        return cmd;
      case 'O':
        Number(line, &i);
        cmd.online = true;
        cmd.result = HayesResult::kNone;
        return cmd;
      case 'Z':
        Number(line, &i);
        *profile = HayesProfile{};
        cmd.reset = true;
        return cmd;  // the rest of the line is not read
      case 'B':
        // B0/B1 choose the V.22 or Bell 212 carrier; B2 is accepted as some modems take it.
        if ((v = Number(line, &i)) > 2) return fail();
        profile->bell = uint8_t(v);
        break;
      case 'E':
        if ((v = Number(line, &i)) > 1) return fail();
        profile->echo = v;
        break;
      case 'H':
        if ((v = Number(line, &i)) > 1) return fail();
        // H1 is accepted and does nothing.
        if (v == 0) cmd.hangUp = true;
        break;
      case 'I':
        v = Number(line, &i);
        if (v == 0) {
          cmd.info.push_back("9600");
        } else if (v <= 3) {
          cmd.info.push_back("Hayes compatible");
        } else {
          return fail();
        }
        break;
      case 'L':
        if ((v = Number(line, &i)) > 3) return fail();
        profile->volume = uint8_t(v);
        break;
      case 'M':
        if ((v = Number(line, &i)) > 3) return fail();
        profile->speaker = uint8_t(v);
        break;
      case 'Q':
        if ((v = Number(line, &i)) > 1) return fail();
        profile->quiet = v;
        break;
      case 'V':
        // V2 (a short verbose form on some modems) is taken as V1.
        if ((v = Number(line, &i)) > 2) return fail();
        profile->verbose = v != 0;
        break;
      case 'X':
        if ((v = Number(line, &i)) > 4) return fail();
        profile->resultSet = uint8_t(v);
        break;
      case 'S': {
        // The check against 255 keeps the index inside the 256 registers. S7=30 stores 30, S7=
        // stores 0 as the number is missing, S7? shows 050 with the factory settings, and S7 alone
        // changes nothing.
        const uint32_t reg = Number(line, &i);
        if (reg > 255) return fail();
        if (i < line.size() && line[i] == '=') {
          ++i;
          if ((v = Number(line, &i)) > 255) return fail();
          profile->s[reg] = uint8_t(v);
        } else if (i < line.size() && line[i] == '?') {
          ++i;
          cmd.info.push_back(ThreeDigits(profile->s[reg]));
        }
        break;
      }
      case '&': {
        if (i >= line.size()) return fail();
        const char d = char(std::toupper(static_cast<unsigned char>(line[i++])));
        v = Number(line, &i);
        switch (d) {
          case 'C':
            if (v > 1) return fail();
            profile->dcdFollowsCarrier = v == 1;
            break;
          case 'D':
            if (v > 3) return fail();
            profile->dtrMode = uint8_t(v);
            break;
          case 'K':
            if (v > 6) return fail();
            profile->flowControl = uint8_t(v);
            break;
          case 'R':
            if (v > 1) return fail();
            profile->ctsAlwaysOn = v == 1;
            break;
          case 'S':
            if (v > 1) return fail();
            profile->dsrAlwaysOn = v == 0;
            break;
          case 'F':
            *profile = HayesProfile{};
            break;
          case 'W':
          case 'Y':
            break;  // no stored profile to write or choose
          default:
            return fail();
        }
        break;
      }
      default:
        return fail();
    }
  }
  return cmd;
}

// At 9600 with X4, CONNECT becomes "CONNECT 9600" between CR LF pairs, or 12 and CR with V0. With
// X0 it is "CONNECT" or 1. The line-end characters come from S3 and S4, so changing those
// registers changes the output too.
std::string FormatResult(HayesResult result, uint32_t connectRate, const HayesProfile& profile) {
  if (profile.quiet || result == HayesResult::kNone) return "";
  uint8_t code = uint8_t(result);
  std::string text;
  for (const ResultText& r : kResultTexts) {
    if (r.result == result) text = std::string(r.text);
  }
  if (result == HayesResult::kConnect && profile.resultSet > 0) {
    for (const ConnectCode& c : kConnectCodes) {
      if (c.rate == connectRate) {
        code = c.code;
        text += " " + std::to_string(c.rate);
      }
    }
  }
  const char cr = char(profile.s[3]);
  const char lf = char(profile.s[4]);
  if (profile.verbose) return std::string{cr, lf} + text + std::string{cr, lf};
  return std::to_string(code) + cr;
}

// With X4, P10 takes 1 s for the dial tone, 100 + 700 ms for the 1 and 1000 + 700 ms for the 0,
// 3.5 s in all; T12,3 takes 1 s, three digits of 100 ms and a 2 s comma, 3.3 s. Characters not
// matched below take no time.
Nanos DialDurationNs(std::string_view dialString, const HayesProfile& profile) {
  Nanos t = profile.resultSet >= 2 ? HayesSim::kDialToneNs : Nanos{profile.s[6]} * kNsPerSecond;
  bool pulse = false;
  for (char raw : dialString) {
    const char c = char(std::toupper(static_cast<unsigned char>(raw)));
    if (c == 'P') {
      pulse = true;
    } else if (c == 'T' || c == 'M') {
      pulse = false;  // M: the "multifréquence" letter some French modems take for tone
    } else if (c >= '0' && c <= '9') {
      t += pulse ? (c == '0' ? 10 : c - '0') * kPulseNs + kInterDigitNs : kToneDigitNs;
    } else if (c == '*' || c == '#' || (c >= 'A' && c <= 'D')) {
      t += kToneDigitNs;
    } else if (c == 'W') {
      t += HayesSim::kDialToneNs;
    } else if (c == ',') {
      t += Nanos{profile.s[8]} * kNsPerSecond;
    } else if (c == '!') {
      t += kFlashNs;
    }
  }
  return t;
}

// --- HayesSim -----------------------------------------------------------------------------------

HayesSim::HayesSim(EventLoop& loop, DialPlan plan, RemoteFactory demoService,
                   std::optional<IncomingCall> incomingCall)
    : loop_(loop),
      plan_(std::move(plan)),
      demoService_(demoService ? std::move(demoService) : DemoServiceFactory(loop)),
      incomingCall_(std::move(incomingCall)) {
  // Sets what Inputs() reads before any event has run, so that the first comparison in
  // UpdateInputsLater is with the real starting state.
  reported_ = CurrentInputs();
  if (incomingCall_) {
    ringEvent_ = loop_.ScheduleAt(incomingCall_->atNs, [this] {
      ringEvent_.Release();
      Ring();
    });
  }
}

void HayesSim::Ring() {
  // A modem busy with a call of its own leaves the caller ringing; the rings come again.
  ringEvent_ = loop_.ScheduleAfter(kRingPeriodNs, [this] {
    ringEvent_.Release();
    Ring();
  });
  if (state_ != State::kCommand) return;
  ++rings_;
  ri_ = true;
  UpdateInputsLater();
  ringEndEvent_ = loop_.ScheduleAfter(kRingOnNs, [this] {
    ringEndEvent_.Release();
    ri_ = false;
    UpdateInputsLater();
  });
  Result(HayesResult::kRing);
  // S0 of 0 leaves answering to ATA. With S0=2 the second ring answers, 6 s after the first if the
  // modem stayed in command state.
  if (profile_.s[0] != 0 && rings_ >= profile_.s[0]) StartAnswer();
}

HayesSim::~HayesSim() = default;

void HayesSim::CancelEvents() {
  // Only the events of a call and its escape. The ring events and the pending input report must
  // outlive a hang-up.
  for (ScheduledEvent* event : {&dialEvent_, &carrierWaitEvent_, &handshakeEvent_, &escapeEvent_}) {
    event->Cancel();
  }
}

ModemInputs HayesSim::CurrentInputs() const {
  ModemInputs in;
  in.cts = true;  // the modem's buffer never fills: CTS stays on, as with &R1
  in.dsr = true;
  in.dcd = profile_.dcdFollowsCarrier ? carrier_ : true;
  in.ri = ri_;
  return in;
}

// While dialling, the character that aborts the call is itself dropped, neither echoed nor taken
// as a command. This includes a line feed sent after the CR of a dial line.
void HayesSim::Transmit(uint8_t byte) {
  switch (state_) {
    case State::kDialing:
      HangUp(HayesResult::kNoCarrier);  // any character aborts a call being placed
      return;
    case State::kOnline:
      OnlineByte(byte);
      return;
    case State::kCommand:
    case State::kOnlineCommand:
      CommandByte(byte);
      return;
  }
}

void HayesSim::CommandByte(uint8_t byte) {
  if (profile_.echo) Queue(std::string_view(reinterpret_cast<const char*>(&byte), 1));
  // The top bit is dropped so that a terminal sending parity is still understood: 0xC1 reads as A.
  // The echo above returns the byte as it came.
  const char c = char(byte & 0x7F);
  if (!inLine_) {
    if (c == 'A' || c == 'a') {
      // Kept until the next character, so AAT still opens a line while A followed by something
      // else starts over.
      sawA_ = true;
      return;
    }
    if (sawA_ && (c == 'T' || c == 't')) {
      inLine_ = true;
      overflow_ = false;
      line_.clear();
    } else if (sawA_ && c == '/') {
      RunLine(lastLine_);  // A/ repeats the last command line
    }
    sawA_ = false;
    return;
  }
  // The S3 and S5 characters are tested before control characters are thrown away, since their
  // usual values, 13 and 8, are control characters themselves.
  if (c == char(profile_.s[3])) {
    inLine_ = false;
    // An overlong line is not stored, so A/ still repeats the line before it.
    if (overflow_) {
      Result(HayesResult::kError);
      return;
    }
    lastLine_ = line_;
    RunLine(line_);
    return;
  }
  if (c == char(profile_.s[5])) {
    if (!line_.empty()) line_.pop_back();
    return;
  }
  if (uint8_t(c) < 0x20) return;
  if (line_.size() >= kMaxCommandLine) {
    overflow_ = true;
    return;
  }
  line_ += c;
}

void HayesSim::RunLine(const std::string& line) {
  // Read before the parser's actions are carried out. A line such as H0DT5 during a call therefore
  // still counts as connected, and its D is refused.
  const bool connected = state_ == State::kOnlineCommand;
  const HayesCommand cmd = RunCommandLine(line, connected, &profile_);
  // Hangs up silently, because the line's own result follows below. It also comes first, so the
  // call is over before OK is queued.
  if ((cmd.reset || cmd.hangUp) && state_ != State::kCommand) HangUp(HayesResult::kNone);
  for (const std::string& text : cmd.info) {
    // No line end after the text: a verbose result starts with its own. ATI0 gives CR LF 9600 CR
    // LF OK CR LF.
    Queue(std::string{char(profile_.s[3]), char(profile_.s[4])} + text);
  }
  if (cmd.dial) {
    StartDial(cmd.dialString);
  } else if (cmd.answer) {
    StartAnswer();
  } else if (cmd.online) {
    if (state_ == State::kOnlineCommand && remote_) {
      GoOnline();
    } else {
      Result(HayesResult::kNoCarrier);
    }
  }
  // Sends nothing for dial, answer and online, whose result is kNone.
  Result(cmd.result);
  UpdateInputsLater();  // &C may have changed what DCD shows
}

void HayesSim::StartDial(const std::string& dialString) {
  state_ = State::kDialing;
  dialString_ = dialString;
  // The number is looked up only when the dialling time is over, so a wrong number takes as long
  // to dial as a right one.
  dialEvent_ = loop_.ScheduleAfter(DialDurationNs(dialString, profile_), [this] {
    dialEvent_.Release();
    WaitForCarrier(FindDialRoute(plan_, dialString_));
  });
}

void HayesSim::WaitForCarrier(const DialRoute* route) {
  // The far line rings; it answers only if the number leads somewhere.
  carrierWaitEvent_ = loop_.ScheduleAfter(Nanos{profile_.s[7]} * kNsPerSecond, [this] {
    carrierWaitEvent_.Release();
    HangUp(HayesResult::kNoCarrier);
  });
  if (!route) return;
  remoteEnded_ = false;
  remote_ = route->demoService ? demoService_(this)
            : route->webSocket ? WsRemoteFactory(loop_, route->url)(this)
                               : TcpRemoteFactory(loop_, route->address)(this);
  remote_->Open();
}

// Uses the dialling state, so a typed character or a DTR drop can abort an answer too. The call
// can be taken once, and only after it has rung.
void HayesSim::StartAnswer() {
  state_ = State::kDialing;
  if (incomingCall_ && !callAnswered_ && rings_ > 0) {
    // The caller stops ringing once the line is taken.
    callAnswered_ = true;
    ringEvent_.Cancel();
    WaitForCarrier(&incomingCall_->route);
    return;
  }
  // Off hook with nobody calling: the carrier never comes.
  WaitForCarrier(nullptr);
}

void HayesSim::RemoteConnected() {
  if (state_ != State::kDialing) return;
  handshakeEvent_ = loop_.ScheduleAfter(kHandshakeNs, [this] {
    handshakeEvent_.Release();
    carrierWaitEvent_.Cancel();
    GoOnline();
  });
}

void HayesSim::RemoteReadable() {
  // In the other states the data stays with the remote; GoOnline notifies again when it can be
  // read.
  if (state_ == State::kOnline) NotifyReadable();
}

void HayesSim::RemoteEnded() {
  remoteEnded_ = true;
  if (state_ == State::kDialing) {
    HangUp(HayesResult::kNoCarrier);
  } else if (state_ == State::kOnlineCommand) {
    HangUp(HayesResult::kNoCarrier);
  } else if (state_ == State::kOnline) {
    NotifyReadable();  // Receive hangs up once the remote's last bytes are out
  }
}

void HayesSim::GoOnline() {
  state_ = State::kOnline;
  escapeCount_ = 0;
  // Silence is counted from here, so an escape typed within the guard time after CONNECT is not
  // recognised.
  lastDataNs_ = loop_.Now();
  Result(HayesResult::kConnect);
  carrier_ = true;
  UpdateInputsLater();
  NotifyReadable();  // what the remote sent while the call was being set up (Q1: no CONNECT)
}

void HayesSim::EnterOnlineCommand() {
  // The DTR drop of &D1 can come in any state. The remote and the carrier stay up, so O can go
  // back online.
  if (state_ != State::kOnline) return;
  state_ = State::kOnlineCommand;
  escapeCount_ = 0;
  Result(HayesResult::kOk);
}

// Escape characters are sent to the remote like any others. With S12 at 50 the guard is 50 * 20 ms
// = 1 s: after 1 s of silence three + less than 1 s apart bring the count to 3, and 1 s later the
// modem enters online command state. Any byte before that cancels the event and resets the count.
// An S2 above 127 turns the escape off.
void HayesSim::OnlineByte(uint8_t byte) {
  if (remote_ && !remoteEnded_) remote_->Write(byte);
  // The escape: guard time of silence, three escape characters each within the guard time of
  // the one before, guard time of silence again.
  const Nanos now = loop_.Now();
  const Nanos guardNs = Nanos{profile_.s[12]} * 20 * kNsPerMs;
  const uint8_t escape = profile_.s[2];
  escapeEvent_.Cancel();
  const bool isEscape = escape <= 127 && byte == escape && escapeCount_ < 3;
  const bool inTime =
      escapeCount_ == 0 ? now - lastDataNs_ >= guardNs : now - lastDataNs_ < guardNs;
  if (isEscape && inTime) {
    ++escapeCount_;
    if (escapeCount_ == 3) {
      escapeEvent_ = loop_.ScheduleAfter(guardNs, [this] {
        escapeEvent_.Release();
        EnterOnlineCommand();
      });
    }
  } else {
    escapeCount_ = 0;
  }
  // Only the terminal's bytes move this time; data from the remote does not disturb the guard.
  lastDataNs_ = now;
}

void HayesSim::SetOutputs(const ModemOutputs& outputs) {
  const bool dtrFell = dtr_ && !outputs.dtr;
  const bool rtsRose = !rts_ && outputs.rts;
  // Stored before anything is notified, since Receive tests rts_.
  dtr_ = outputs.dtr;
  rts_ = outputs.rts;
  if (dtrFell) {
    switch (profile_.dtrMode) {
      case 1:
        EnterOnlineCommand();
        break;
      case 2:
        if (state_ != State::kCommand) HangUp(HayesResult::kNoCarrier);
        break;
      case 3:
        // Hangs up before the profile is reset, so NO CARRIER goes out in the format the terminal
        // had chosen.
        if (state_ != State::kCommand) HangUp(HayesResult::kNoCarrier);
        profile_ = HayesProfile{};
        break;
      default:
        break;
    }
  }
  // Receive may have refused data while RTS was low, and nothing else would prompt the reader to
  // try again.
  if (rtsRose) NotifyReadable();
}

bool HayesSim::Receive(ReceivedChar* out) {
  if (out_.empty() && state_ == State::kOnline && remote_) {
    // RTS/CTS flow control holds the data back while the terminal keeps RTS low.
    if (profile_.flowControl == 3 && !rts_) return false;
    uint8_t byte = 0;
    if (remote_->Read(&byte)) {
      *out = ReceivedChar{byte, 0};
      return true;
    }
    // Looked at only when Read has nothing left, so the remote's last bytes arrive before NO
    // CARRIER.
    if (remoteEnded_) {
      // Queued without a notification: the UART is the caller.
      HangUp(HayesResult::kNone);
      const std::string result = FormatResult(HayesResult::kNoCarrier, dteRate_, profile_);
      out_.insert(out_.end(), result.begin(), result.end());
    }
  }
  if (out_.empty()) return false;
  *out = ReceivedChar{out_.front(), 0};
  out_.pop_front();
  return true;
}

// Ends a call from any stage. The events go first, so that no timer of the old call can act on the
// next one. The result is queued last; kNone queues nothing.
void HayesSim::HangUp(HayesResult result) {
  CancelEvents();
  dropper_.Drop(remote_);
  state_ = State::kCommand;
  escapeCount_ = 0;
  carrier_ = false;
  UpdateInputsLater();
  Result(result);
}

void HayesSim::Result(HayesResult result) {
  Queue(FormatResult(result, dteRate_, profile_));
}

void HayesSim::Queue(std::string_view bytes) {
  // A quiet modem's empty results must not wake the reader.
  if (bytes.empty()) return;
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  NotifyReadable();
}

void HayesSim::UpdateInputsLater() {
  // Told from the event queue: a hang-up may be found in the middle of a UART's receive.
  if (inputsEvent_) return;
  inputsEvent_ = loop_.ScheduleAfter(0, [this] {
    inputsEvent_.Release();
    const ModemInputs now = CurrentInputs();
    // A change undone in the meantime is not reported. reported_ is set before the notification
    // because Inputs() returns it.
    if (now == reported_) return;
    reported_ = now;
    NotifyInputsChanged();
  });
}

}  // namespace pc::host
