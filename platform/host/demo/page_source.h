// The demonstration pages' source: a readable text, one command a line, turned into the Videotex
// bytes of the page. The build compiles every page from it, and the page checker decodes the
// result on a terminal.
//
//   # a comment                     blank lines and lines starting with # are skipped
//   mode videotex|mixte|teleinfo80  the terminal mode the page is sent in (first, once)
//   clear                           form feed (Videotex), erase and home (the other modes)
//   at ROW COLUMN                   cursor to a Minitel row (1..24) and column
//   fg COLOUR, bg COLOUR            black red green yellow blue magenta cyan white (Videotex)
//   size normal|height|width|double character size (Videotex)
//   blink|mask|inverse|underline on|off                           (Videotex)
//   mosaic, letters                 SO and SI: the G1 mosaic set and back (Videotex)
//   text "..."                      UTF-8 text (\" and \\ escape), sent as the mode's sets
//   run HEX COUNT                   one byte COUNT times, the others by repetition
//   rep COUNT                       the last character COUNT more times
//   bytes HEX...                    bytes as they are
//   csi "..."                       ESC [ and the text
//   attr N                          ESC [ N m, a Mixte and TeleInfo attribute
//   cursor on|off                   cursor shown or hidden
//   switch mixte|teleinfo80|videotex  the protocol sequence that switches the terminal
//   field NAME ROW COLUMN WIDTH     where the service takes a typed entry (no bytes)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/demo/vtx_writer.h"

namespace demo {

struct SourceField {
  std::string name;
  int row = 0;
  int column = 0;
  int width = 0;
};

struct CompiledPage {
  TerminalMode mode = TerminalMode::kVideotex;     // the mode the page is sent in
  TerminalMode endMode = TerminalMode::kVideotex;  // the mode it leaves the terminal in
  std::string bytes;
  std::vector<SourceField> fields;
};

struct SourceError {
  int line = 0;
  std::string message;  // French, for the build's output
};

// Compiles one page. False with the first error.
bool CompilePageSource(std::string_view source, CompiledPage* out, SourceError* error);

}  // namespace demo
