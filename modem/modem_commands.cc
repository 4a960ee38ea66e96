/*
 * Composes what a numbered command sends and leaves the sending to the caller. HayesCommandLine
 * picks the profile's pieces, with InitialisationString and DialCommand for the two longer lines,
 * while MinitelSequence picks fixed bytes. The results depend on the arguments alone, so the
 * caller supplies the connection state and the last dial command.
 */
#include "modem/modem_commands.h"

namespace modem {

namespace {

// The Minitel's PRO1 sequences.
constexpr std::string_view kPro1Disconnect = "\x1B\x39\x67";
constexpr std::string_view kPro1Reset = "\x1B\x39\x7F";
constexpr std::string_view kPro1Connect = "\x1B\x39\x68";

// Applied to the finished line, so an overlong one loses its end, not its prefix.
std::string Cut(std::string text) {
  if (text.size() > kMaxCommandLength) text.resize(kMaxCommandLength);
  return text;
}

}  // namespace

std::string InitialisationString(const formats::ModemProfile& p, const ModemSettings& settings,
                                 bool flowControl) {
  std::string s(p.Command(formats::kCmdSeq));
  s += ' ';
  if (flowControl) {
    s += p.Command(formats::kRtsCts);
    s += ' ';
  }
  if (settings.debug) {
    s += p.Command(formats::kMsgOn);
    s += ' ';
    s += p.Command(formats::kEchoOn);
  } else {
    s += p.Command(formats::kMsgOff);
    s += ' ';
    s += p.Command(formats::kEchoOff);
  }
  // The blanks belong to this piece: "E0 L3 &D1" with a level command, "E0&D1" without one.
  if (!p.Command(formats::kSonHp).empty()) {
    s += ' ';
    s += p.Command(formats::kSonHp);
    s += settings.level;
    s += ' ';
  }
  // Without an escape code the modem cannot be told its escape character: DTR it is.
  if (settings.dtrCommand || p.escapeCode.empty()) {
    s += p.Command(formats::kUseDtr);
  } else {
    s += p.Command(formats::kUsePfx);
    s += " S2=";
    s += p.escapeCode.view();
  }
  s += ' ';
  s += p.Command(formats::kInitStr);
  return Cut(std::move(s));
}

std::string DialCommand(const formats::ModemProfile& p, const ModemSettings& settings,
                        std::string_view number) {
  std::string s(p.Command(formats::kCmdSeq));
  s += p.Command(formats::kConnex);
  s += p.Command(settings.pulse ? formats::kPulses : formats::kMFreq);
  // The TONALT piece follows a dial prefix only: "ATD P 0W3615" with prefix 0, "ATD P 3615"
  // without.
  if (!settings.dialPrefix.empty()) {
    s += settings.dialPrefix.view();
    s += p.Command(formats::kTonAlt);
  }
  s += number;
  return Cut(std::move(s));
}

std::string HayesCommandLine(int command, std::string_view text, const formats::ModemProfile& p,
                             const ModemSettings& settings, const HayesFacts& facts) {
  // Cut before use, since the reset case returns the text without passing through Cut.
  text = text.substr(0, kMaxCommandLength);
  const std::string prefix(p.Command(formats::kCmdSeq));
  // Joins the pieces after the prefix without blanks; a blank in the result comes from the
  // profile's own strings.
  const auto with = [&prefix](std::initializer_list<std::string_view> pieces) {
    std::string s = prefix;
    for (std::string_view piece : pieces) s += piece;
    return Cut(std::move(s));
  };
  switch (command) {
    case kResetCommand:
      // Sent as given: the caller's text must already hold its prefix, as in "AT Z0".
      return std::string(text);
    case kInitialiseCommand:
      return InitialisationString(p, settings, facts.flowControl);
    case kRestoreMessagesCommand:
      return with({p.Command(formats::kMsgOn), p.Command(formats::kEchoOn)});
    case kMessagesOffCommand:
      return with({p.Command(formats::kMsgOff), p.Command(formats::kEchoOff)});
    case kSpeakerNever:
      return with({p.Command(formats::kHpJms)});
    case kSpeakerAtStart:
      return with({p.Command(formats::kHpDeb)});
    case kSpeakerAlways:
      return with({p.Command(formats::kHpTjs)});
    case kSpeakerWhileCalling:
      return with({p.Command(formats::kHpApl)});
    case kSpeakerLevelCommand:
      // The level is a single character with no terminator, so the view is given its length.
      return with({p.Command(formats::kSonHp), std::string_view(&settings.level, 1)});
    case kControlModeCommand:
      return with({p.Command(settings.dtrCommand ? formats::kUseDtr : formats::kUsePfx)});
    case kOffHookCommand:
      return with({p.Command(formats::kConnex)});
    case kAnswerCommand:
      return with({p.Command(formats::kCnxRep)});
    case kDialCommand:
      // Dialling needs a free line and a number; an empty result tells the caller to send nothing.
      if (facts.connected || text.empty()) return {};
      return DialCommand(p, settings, text);
    case kRedialCommand:
      // The dial command kept already begins with the prefix.
      if (facts.connected) return {};
      return std::string(facts.lastDialCommand);
    case kHangUpCommand:
      return with({p.Command(formats::kDeconx)});
    case kConnectionKeyCommand:
      if (facts.connected) return {};
      // Off line the key does the same as the off-hook command.
      return with({p.Command(formats::kConnex)});
    default:
      return {};
  }
}

// The views point to constants, so they stay valid after the call.
std::string_view MinitelSequence(int command, bool connected) {
  switch (command) {
    case kResetCommand:
    case kHangUpCommand:
      return kPro1Disconnect;
    case kInitialiseCommand:
      return kPro1Reset;
    case kOffHookCommand:
      return kPro1Connect;
    case kConnectionKeyCommand:
      // The key has two roles: off line it asks for the connection, on line its own two bytes go
      // out as data.
      return connected ? kConnectionKeyBytes : kPro1Connect;
    default:
      return {};
  }
}

}  // namespace modem
