/*
 * Finds a compiled page by exact name; the first match wins.
 */
#include "platform/host/demo/pages.h"

namespace demo {

const PageData* FindPage(std::string_view name) {
  for (const PageData& page : CompiledPages()) {
    if (page.name == name) return &page;
  }
  return nullptr;
}

}  // namespace demo
