/*
 * Decodes a VTX file page by page onto a 40 by 25 videotex screen and reads that screen back as
 * plain characters for printing. StartFile has to come before a file's first DecodePage; Image and
 * Blank then read whatever the last decoding left. The screen and cursor carry over between pages,
 * so the pages are decoded in order.
 */
#include "pageprint/page_decoder.h"

#include <algorithm>

#include "platform/machine.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"
#include "videotex/videotex_decoder.h"

namespace pageprint {

videotex::DecoderSettings PagePrinterSettings(bool mono) {
  videotex::DecoderSettings s;
  s.bell = false;
  s.cursorShape = false;
  s.cursorRequest = false;
  s.statusReports = false;
  s.modeSwitches = false;
  s.protocolCommands = false;
  s.scrollLockLight = false;
  // The screen mask hides the whole screen on a Minitel; the page under it is what is printed.
  s.screenMask = false;
  s.extraG2Symbols = true;
  s.monoBackground = mono ? 0 : 7;
  return s;
}

PageDecoder::PageDecoder(pc::Machine& machine, bool mono) : terminal_(machine, state_) {
  state_.mode = state::kVideoTex;
  state_.ScreenColumns = kPageColumns;
  state_.SoundEnabled = false;
  SetMono(mono);
  // No capture and no page-replay buffer: the bytes change the screen only.
  terminal_.captureFeed = false;
}

void PageDecoder::SetMono(bool mono) {
  state_.ColourScreen = mono ? 'N' : 'O';
  terminal_.settings = PagePrinterSettings(mono);
}

void PageDecoder::StartFile() {
  videotex::Terminal& t = terminal_;
  state_.scrollMode = false;
  state_.insertMode = false;
  // The whole screen record is replaced here, so lastColumn and the attribute are set after it;
  // set earlier, they would be lost.
  t.screen = videotex::VideotexScreen{};
  t.screen.lastColumn = kPageColumns;
  videotex::ResetAttributes(t);
  t.screen.attribute = videotex::kPlainAttribute;
  t.screen.savedRow0 = videotex::SavedRow0{};
  for (int row = 1; row <= kPageRows; ++row) {
    videotex::FillRow(t, row, 1, kPageColumns, videotex::kBlankCell, videotex::kPlainAttribute);
  }
  videotex::SetCursor(t, 1, 1);
}

// Only peeks at the coming bytes, so a form feed found here is left for the next DecodePage to
// decode first.
PageDecoder::Completion PageDecoder::Check(formats::VtxReader& reader) const {
  uint8_t next = 0;
  if (reader.Peek(0, &next) && next == formats::kVtxFormFeed) return Completion::kNow;
  const videotex::CursorPosition at = videotex::GetCursor(terminal_);
  if (at.column != kPageColumns || at.row != kPageRows) return Completion::kNotYet;
  // The next byte (ahead 0) is known not to be one.
  for (int ahead = 1; ahead < kFormFeedReach; ++ahead) {
    // ahead runs from 1 to 38. A form feed within that reach will end the page itself, so decoding
    // goes on up to it.
    if (reader.Peek(ahead, &next) && next == formats::kVtxFormFeed) return Completion::kNotYet;
  }
  return Completion::kAfterNextByte;
}

PageEnd PageDecoder::DecodePage(formats::VtxReader& reader,
                                const std::function<bool()>& afterByte) {
  bool lastByte = false;
  bool any = false;
  uint8_t b = 0;
  while (reader.Next(&b)) {
    any = true;
    videotex::DecodeVideotex(terminal_, b);
    // A stop is reported even on the byte that would complete the page.
    if (!afterByte()) return PageEnd::kStopped;
    if (lastByte) return PageEnd::kComplete;
    switch (Check(reader)) {
      case Completion::kNow:
        return PageEnd::kComplete;
      case Completion::kAfterNextByte:
        lastByte = true;
        break;
      case Completion::kNotYet:
        break;
    }
  }
  // Without a single byte read, the screen still shows the previous page, which the caller must be
  // able to tell from a last page ended by the file.
  return any ? PageEnd::kEndOfStream : PageEnd::kNothingLeft;
}

PageImage PageDecoder::Image() {
  PageImage image{};
  videotex::Terminal& t = terminal_;
  for (int row = 1; row <= kPageRows; ++row) {
    for (int column = 1; column <= kPageColumns; ++column) {
      const uint8_t ch = uint8_t(videotex::ReadCell(t, column, row) & 0xFF);
      const bool blank = ch == videotex::kBlankCell || ch == videotex::kDelimiter;
      // Rows and columns count from 1 and the image from 0: row 2, column 1 goes to (2 - 1) * 40 +
      // 1 - 1 = 40.
      image[size_t((row - 1) * kPageColumns + column - 1)] = blank ? ' ' : ch;
    }
  }
  return image;
}

bool PageDecoder::Blank() {
  const PageImage image = Image();
  return std::all_of(image.begin(), image.end(), [](uint8_t c) { return c == ' '; });
}

}  // namespace pageprint
