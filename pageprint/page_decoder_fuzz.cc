// libFuzzer target: any VTX file through IMPRIME's page step, as the program runs it: pages
// decoded one after another until the file is used up. No cell is written outside the 40-column
// screen (in the fuzz build such an access traps at once), the cursor never leaves the screen,
// every page but the last takes at least one byte, and the last one leaves nothing. The first
// input byte chooses monochrome.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/vtx/vtx_file.h"
#include "pageprint/page_decoder.h"
#include "platform/bios/bios.h"
#include "platform/machine.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "ui/toolkit.h"
#include "videotex/screen_cells.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "IMPRIME: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static suite_test::TempDir drive("page_fuzz");
  static pc::Machine machine([] {
    pc::Settings settings = pc::Settings::ForTest();
    settings.drives[2] = drive.path();
    return settings;
  }());
  static state::ToolkitFlags flags;
  static ui::Toolkit tk(machine, flags);
  if (size == 0) return 0;
  pc::bios::SetVideoMode(machine, 1);
  suite_test::WriteFile(drive / "PAGE.VTX",
                        std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  pageprint::PageDecoder decoder(machine, (data[0] & 1) != 0);
  formats::VtxReader reader(tk);
  Require(reader.Open("C:\\PAGE.VTX") == 0, "the file did not open");
  decoder.StartFile();
  size_t bytes = 0;
  const auto afterByte = [&] {
    ++bytes;
    const videotex::CursorPosition at = videotex::GetCursor(decoder.terminal());
    Require(at.column >= 1 && at.column <= pageprint::kPageColumns && at.row >= 1 &&
                at.row <= pageprint::kPageRows,
            "the cursor left the screen");
    return true;
  };
  for (size_t pages = 0;; ++pages) {
    const size_t before = bytes;
    const pageprint::PageEnd end = decoder.DecodePage(reader, afterByte);
    Require(decoder.terminal().outsideAccesses == 0, "a cell outside the screen");
    if (end == pageprint::PageEnd::kNothingLeft) break;
    Require(end != pageprint::PageEnd::kStopped, "a page stopped that was never asked to");
    Require(bytes > before || pages == 0, "a page that took no byte");
    Require(bytes <= size, "more bytes decoded than the file holds");
    if (end == pageprint::PageEnd::kEndOfStream) {
      Require(decoder.DecodePage(reader, afterByte) == pageprint::PageEnd::kNothingLeft,
              "something left after the end of the file");
      break;
    }
  }
  return 0;
}
