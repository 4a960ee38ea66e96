// The demonstration pages as the build compiled them from pages/*.page: their bytes, the mode
// each is sent in and the fields where the service takes what the user types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/host/demo/vtx_writer.h"

namespace demo {

struct PageField {
  std::string_view name;
  uint8_t row;
  uint8_t column;
  uint8_t width;
};

struct PageData {
  std::string_view name;  // the source's file name without .page
  TerminalMode mode;
  TerminalMode endMode;
  std::string_view bytes;
  std::span<const PageField> fields;
};

// Every compiled page (defined by the generated source).
std::span<const PageData> CompiledPages();

// A page by name, null when there is none.
const PageData* FindPage(std::string_view name);

}  // namespace demo
