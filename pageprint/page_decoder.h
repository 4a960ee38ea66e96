// The Videotex decoder as IMPRIME runs it: the emulator's one decoder and screen model on a
// 40-column VideoTex screen, with nothing around it (no line, captures, keyboard, modes or status
// reports), fed from a VTX file page after page.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "formats/vtx/vtx_file.h"
#include "state/terminal_state.h"
#include "videotex/decoder_settings.h"
#include "videotex/terminal.h"

namespace pageprint {

inline constexpr int kPageColumns = 40;
inline constexpr int kPageRows = 25;
// How many bytes after a full screen a form feed may come and still end the page on it.
inline constexpr int kFormFeedReach = 39;

// What the decoder acts on in IMPRIME.
videotex::DecoderSettings PagePrinterSettings(bool mono);

// The characters of a page as it is printed, row after row: the cells' character bytes with the
// blank (255) and the delimiter (0) as spaces.
using PageImage = std::array<uint8_t, kPageColumns * kPageRows>;

// Why DecodePage returned.
enum class PageEnd : uint8_t {
  kComplete,     // a form feed comes next, or the screen is full with none soon after
  kEndOfStream,  // the file is used up (or could not be read further) after some bytes
  kNothingLeft,  // it was used up before this call: the screen shows a page already complete
  kStopped,      // the caller asked to stop after a byte
};

class PageDecoder {
 public:
  PageDecoder(pc::Machine& machine, bool mono);
  PageDecoder(const PageDecoder&) = delete;
  PageDecoder& operator=(const PageDecoder&) = delete;

  // Monochrome: every character on attribute 7, and background 0 spread by the delimiters.
  void SetMono(bool mono);

  // A fresh screen for a file in the current 40-column mode: every cell blank, the cursor at
  // (1, 1) (a capture's first form feed takes it to (1, 2)), the attributes reset, the status row
  // visits returning to (1, 2).
  void StartFile();
  // Decodes bytes until the page on the screen is complete. afterByte runs after each decoded
  // byte; when it returns false the page stops there.
  PageEnd DecodePage(formats::VtxReader& reader, const std::function<bool()>& afterByte);

  PageImage Image();
  // Every character of the page is blank.
  bool Blank();

  videotex::Terminal& terminal() { return terminal_; }

 private:
  // After a byte: a form feed next, or the cursor on the last cell of the screen with no form
  // feed in reach (one more byte then fills it).
  enum class Completion : uint8_t { kNotYet, kNow, kAfterNextByte };
  Completion Check(formats::VtxReader& reader) const;

  state::TerminalState state_;
  videotex::Terminal terminal_;
};

}  // namespace pageprint
