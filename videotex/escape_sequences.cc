// The ESC sequences other than CSI (the protocol sequences PRO1, PRO2, PRO3 and the screen
// blanking), and the SEP status reports through which a Minitel used as a modem signals its
// connections.
#include "platform/machine.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"
#include "videotex/videotex_decoder.h"

namespace videotex {

namespace {

constexpr char kRefusedConnection[] =
    "Mise en CONNEXION refus\x82"
    "e";

// The bytes of the protocol sequences. PRO2 and PRO3 take a start or stop byte and the function
// it applies to; the screen sequence ESC # SP takes its final.
constexpr uint8_t kDel = 0x7F;    // ESC 9 DEL: the PRO1 reset
constexpr uint8_t kScreen = '#';  // ESC # SP X blanks, ESC # SP _ unblanks
constexpr uint8_t kWholeScreen = ' ';
constexpr uint8_t kBlank = 'X';
constexpr uint8_t kUnblank = '_';
constexpr uint8_t kStart = 'i';
constexpr uint8_t kStop = 'j';
constexpr uint8_t kScrolling = 'C';     // PRO2 start/stop: scrolling
constexpr uint8_t kLowerCase = 'E';     // PRO2 start/stop: lower case letters
constexpr uint8_t kTeleInfoMode = '1';  // PRO2 '1' '}': TeleInfo 80 columns
constexpr uint8_t kMixteMode = '2';     // PRO2 '2' '}': Mixte; '2' '~': back to VideoTex
constexpr uint8_t kToMode = '}';
constexpr uint8_t kToVideotex = '~';
constexpr uint8_t kAutoPrintOn = '|';
constexpr uint8_t kAutoPrintOff = kDel;  // and the page is printed now
constexpr uint8_t kKeyboard = 'Y';       // PRO3 start/stop keyboard: the code set that follows
constexpr uint8_t kExtendedKeys = 'A';
constexpr uint8_t kC0Keys = 'C';

uint8_t Held(const Terminal& t, size_t i) {
  return uint8_t(t.screen.pendingSequence[i]);
}

// Back to VideoTex as the stream's reset sequences ask: the whole state in VideoTex, else a
// switch to VideoTex on 40 columns. The page is never left masked by a reset.
void ResetToVideotex(Terminal& t) {
  if (t.state.mode == state::kVideoTex) {
    ResetVideotex(t);
  } else {
    t.state.ScreenColumns = 40;
    SetMode(t, state::kVideoTex);
  }
  t.screen.masked = 0;
}

// ESC 9 DEL (PRO1 reset).
void Pro1Reset(Terminal& t) {
  TerminalState& st = t.state;
  if (st.mode == state::kVideoTex) {
    ResetAttributes(t);
    t.screen.attribute = kPlainAttribute;
    t.screen.savedRow0.attribute = kPlainAttribute;
    SetCursorSize(t, 7);
    t.hooks.ui->SetScrollLock(true);
    st.scrollMode = false;
    st.localEcho = !st.connected;
    t.hooks.ui->SetCapsLock(true);
    st.keyboardExtended = false;
    st.keyboardC0 = false;
  } else {
    st.ScreenColumns = 40;
    SetMode(t, state::kVideoTex);
  }
  t.screen.masked = 0;
}

// ESC : t c (PRO2).
void Pro2(Terminal& t, uint8_t p, uint8_t c) {
  TerminalState& st = t.state;
  const DecoderSettings& settings = t.settings;
  if (p == kStart && c == kScrolling) {
    st.scrollMode = true;
    if (settings.scrollLockLight) t.hooks.ui->SetScrollLock(false);
    return;
  }
  if (p == kStop && c == kScrolling) {
    st.scrollMode = false;
    if (settings.scrollLockLight) t.hooks.ui->SetScrollLock(true);
    return;
  }
  const bool modeSwitch =
      (p == kTeleInfoMode || p == kMixteMode) && (c == kToMode || c == kToVideotex);
  if (modeSwitch ? !settings.modeSwitches : !settings.protocolCommands) return;
  if (p == kTeleInfoMode && c == kToMode) {
    SetMode(t, state::kTeleInfo80);
  } else if (p == kMixteMode && c == kToMode) {
    SetMode(t, state::kMixte);
  } else if (p == kMixteMode && c == kToVideotex) {
    ResetToVideotex(t);
  } else if (p == kStart && c == kLowerCase) {
    t.hooks.ui->SetCapsLock(false);
  } else if (p == kStop && c == kLowerCase) {
    t.hooks.ui->SetCapsLock(true);
  } else if (p == kAutoPrintOn) {
    st.autoPrint = true;
  } else if (p == kAutoPrintOff) {
    st.autoPrint = false;
    if (!Replaying(t)) PrintScreen(t);
  }
}

// ESC ; t u c (PRO3): the keyboard modes.
void Pro3(Terminal& t, uint8_t p, uint8_t q, uint8_t c) {
  if (!t.settings.protocolCommands) return;
  if (q != kKeyboard || (p != kStart && p != kStop)) return;
  const bool on = p == kStart;
  if (c == kExtendedKeys) t.state.keyboardExtended = on;
  if (c == kC0Keys) t.state.keyboardC0 = on;
}

}  // namespace

void HandleEscape(Terminal& t, uint8_t c) {
  state::LenString<8>& seq = t.screen.pendingSequence;
  const uint8_t second = Held(t, 1);
  const uint8_t mode = t.state.mode;
  if (mode == state::kTeleInfo40 || mode == state::kTeleInfo80) {
    // The TeleInfo screens act on the PRO1 reset alone; anything else waits for a control byte.
    if (second == kPro1 && seq.length == 2 && c == kDel) {
      seq.clear();
      Pro1Reset(t);
    } else {
      seq.Append(char(c));
    }
    return;
  }
  switch (second) {
    case kScreen:
      if (seq.length < 3) {
        seq.Append(char(c));
        return;
      }
      if (t.settings.screenMask && Held(t, 2) == kWholeScreen) {
        if (c == kBlank) BlankScreen(t);
        if (c == kUnblank) UnblankScreen(t);
      }
      seq.clear();
      return;
    case kPro1:
      seq.clear();
      if (c == kDel && t.settings.protocolCommands) Pro1Reset(t);
      return;
    case kPro2:
      if (seq.length < 3) {
        seq.Append(char(c));
        return;
      }
      {
        const uint8_t p = Held(t, 2);
        seq.clear();
        Pro2(t, p, c);
      }
      return;
    case kPro3:
      if (seq.length < 4) {
        seq.Append(char(c));
        return;
      }
      {
        const uint8_t p = Held(t, 2), q = Held(t, 3);
        seq.clear();
        Pro3(t, p, q, c);
      }
      return;
    default:
      if (second >= 0x20 && second < 0x3C) {
        seq.clear();  // ESC SP .. ESC 8 with their final byte: nothing to do
      } else {
        seq.Append(char(c));  // second bytes from 0x3C up come only from the TeleInfo decoder
      }
      return;
  }
}

// The status reports of a Minitel used as a modem, the byte after SEP.
namespace sep {
inline constexpr uint8_t kDisconnected = 'C';       // the line is down
inline constexpr uint8_t kDisconnectedToo = 'T';    // the same, as the other models send it
inline constexpr uint8_t kConnectionAttempt = 'Y';  // a connection is asked for (twice: refused)
inline constexpr uint8_t kConnectionChange = 'S';   // the announced change of state took place
inline constexpr uint8_t kScrollReport = 'V';       // the scrolling mode changed
inline constexpr uint8_t kTerminalReset = '^';      // as ESC 9 7F
inline constexpr uint8_t kToMixte = 'p';
inline constexpr uint8_t kToVideotex = 'q';
}  // namespace sep

void HandleSignal(Terminal& t, uint8_t c) {
  TerminalState& st = t.state;
  // Bytes fed again, or replayed from a file, describe a page, not the line: the connection
  // state stays as it is.
  const bool replay = !FromTheLine(t);
  if (!t.settings.statusReports) {
    // Without a Minitel behind the stream, SEP V is the one report that changes the page: the
    // scrolling mode it announces.
    if (c == sep::kScrollReport) st.scrollMode = !st.scrollMode;
    return;
  }
  switch (c) {
    case sep::kDisconnected:
    case sep::kDisconnectedToo:
      if (!replay) {
        const bool wasConnected = st.connected;
        st.connected = false;
        // A connection that ends this way is billed and logged like one ended by SEP S.
        if (wasConnected) t.hooks.accounting->EndConnection();
        st.localEcho = true;
      }
      ResetAttributes(t);
      break;
    case sep::kConnectionAttempt:
      if (replay) break;
      if (st.connectionPending) {
        const bool wasConnected = st.connected;
        st.connectionPending = false;
        st.connected = false;
        if (wasConnected) {
          t.hooks.accounting->EndConnection();
          st.localEcho = true;
        }
        t.hooks.ui->ShowError(kRefusedConnection);
      } else {
        st.connectionPending = true;
      }
      break;
    case sep::kConnectionChange: {
      if (replay) {
        ResetAttributes(t);
        break;
      }
      const bool wasConnected = st.connected;
      if (st.connectionPending) st.connected = !st.connected;
      st.connectionPending = false;
      if (st.connected) {
        // A SEP S with no connection announced leaves a running chronometer alone.
        if (!wasConnected) t.hooks.chronometer->ZeroChronometer();
        ClearTerminalScreen(t);
        st.localEcho = false;
      } else {
        // Only a connection that was up is billed and logged.
        if (wasConnected) t.hooks.accounting->EndConnection();
        ResetAttributes(t);
        st.localEcho = true;
      }
      break;
    }
    case sep::kScrollReport:
      t.hooks.ui->SetScrollLock(st.scrollMode);
      break;
    case sep::kTerminalReset:
      Pro1Reset(t);
      break;
    case sep::kToMixte:
      SetMode(t, state::kMixte);
      break;
    case sep::kToVideotex:
      ResetToVideotex(t);
      break;
    default:
      break;
  }
}

}  // namespace videotex
