// libFuzzer target: any command line through GASTRIM's reading of it, the bytes cut into words at
// blanks as DOS gives them. The same words must give the same flags, and a word's letters in
// upper or in lower case must give the same flags too: the options are read case-blind.
#include <cstddef>
#include <cstdint>

#include "modemtool/gastrim_rules.h"
#include "tests/support/editor_options_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  suite_test::CheckEditorOptions("GASTRIM", modemtool::ParseGastrimOptions, data, size);
  return 0;
}
