// The command line read into the options record, and the first word made into the pattern of the
// files, as tables of what a user types.
#include "pageprint/options.h"

#include <gtest/gtest.h>

namespace pageprint {
namespace {

using Words = std::vector<std::string>;

// Each row's expected record is a default PrintOptions with only the named fields changed, so a
// row also checks that its option leaves the other fields alone. The rows with an empty change are
// words that must have no effect.
TEST(PrintOptions, EachOptionInItsLongAndShortForm) {
  auto with = [](auto change) {
    PrintOptions o;
    o.fileWord = "X";
    change(o);
    return o;
  };
  // Values out of range are not all treated alike: a port or a tempo falls back to its default
  // (/P=5 gives index 0, /T=12 gives 0), while copies and spacing stop at their limit (/C=999
  // gives 255, /E=120 gives 90). The "=" is part of the name, which keeps /C (confirm) apart from
  // /C= (copies).
  const std::vector<std::pair<Words, PrintOptions>> cases = {
      {{"X"}, with([](PrintOptions&) {})},
      {{"x", "/port=2"}, with([](PrintOptions& o) { o.lptIndex = 1; })},
      {{"X", "/P=3"}, with([](PrintOptions& o) { o.lptIndex = 2; })},
      {{"X", "/P=5"}, with([](PrintOptions&) {})},
      {{"X", "/P=0"}, with([](PrintOptions&) {})},
      {{"X", "/COPIES=7"}, with([](PrintOptions& o) { o.copies = 7; })},
      {{"X", "/C=2"}, with([](PrintOptions& o) { o.copies = 2; })},
      {{"X", "/C=999"}, with([](PrintOptions& o) { o.copies = 255; })},
      {{"X", "/C=0"}, with([](PrintOptions&) {})},
      {{"X", "/C="}, with([](PrintOptions&) {})},
      {{"X", "/C"}, with([](PrintOptions& o) { o.confirmFile = true; })},
      {{"X", "/CONFIRM"}, with([](PrintOptions& o) { o.confirmFile = true; })},
      {{"X", "/ESPACES=5"}, with([](PrintOptions& o) { o.spacing = 5; })},
      {{"X", "/E=0"}, with([](PrintOptions& o) { o.spacing = 0; })},
      {{"X", "/E=120"}, with([](PrintOptions& o) { o.spacing = 90; })},
      {{"X", "/E="}, with([](PrintOptions& o) { o.spacing = 0; })},
      {{"X", "/TEMPO=9"}, with([](PrintOptions& o) { o.tempo = 9; })},
      {{"X", "/T=12"}, with([](PrintOptions&) {})},
      {{"X", "/T=3"}, with([](PrintOptions& o) { o.tempo = 3; })},
      {{"X", "/DISCRET"}, with([](PrintOptions& o) { o.showPrompt = false; })},
      {{"X", "/D"}, with([](PrintOptions& o) { o.showPrompt = false; })},
      {{"X", "/AUTO"}, with([](PrintOptions& o) { o.pagePrompt = false; })},
      {{"X", "/A"}, with([](PrintOptions& o) { o.pagePrompt = false; })},
      {{"X", "/MONO"}, with([](PrintOptions& o) { o.mono = true; })},
      {{"X", "/M"}, with([](PrintOptions& o) { o.mono = true; })},
      {{"X", "/VISU"}, with([](PrintOptions& o) { o.viewOnly = true; })},
      {{"X", "/V"}, with([](PrintOptions& o) { o.viewOnly = true; })},
      {{"X", "/SILENCE"}, with([](PrintOptions& o) { o.silent = true; })},
      {{"X", "/S"}, with([](PrintOptions& o) { o.silent = true; })},
      {{"X", "/BOUCLE"}, with([](PrintOptions& o) {
         // ParseOptions applies what the loop implies after reading all the options, so the place
         // of /B on the line does not matter.
         o.loop = true;
         o.viewOnly = true;
         o.pagePrompt = false;
       })},
      {{"X", "/B"}, with([](PrintOptions& o) {
         o.loop = true;
         o.viewOnly = true;
         o.pagePrompt = false;
       })},
      // A name ends at a digit: /A2 is /A, and glued options are read one by one.
      {{"X", "/A2"}, with([](PrintOptions& o) { o.pagePrompt = false; })},
      {{"X/V/S", "/c=3/e=1"}, with([](PrintOptions& o) {
         // The first word is searched for options but also kept whole as the file word;
         // MakeFilePattern is what later cuts it at the "/". The second word is upper-cased and
         // split into "C=" with 3 and "E=" with 1.
         o.fileWord = "X/V/S";
         o.viewOnly = true;
         o.silent = true;
         o.copies = 3;
         o.spacing = 1;
       })},
      // Digits after the value are the value's; what follows them is not.
      {{"X", "/P=2X"}, with([](PrintOptions& o) { o.lptIndex = 1; })},
      {{"X", "/COPIE=3", "/VISUEL", "/Z"}, with([](PrintOptions&) {})},
  };
  for (const auto& [words, expected] : cases) {
    const PrintOptions o = ParseOptions(words);
    // The last word identifies the row in a failure message, as the option under test is at the
    // end of the line.
    const std::string what = words.back();
    // PrintOptions is compared field by field, so a field added to it needs its own line here to
    // be tested.
    EXPECT_EQ(o.lptIndex, expected.lptIndex) << what;
    EXPECT_EQ(o.viewOnly, expected.viewOnly) << what;
    EXPECT_EQ(o.pagePrompt, expected.pagePrompt) << what;
    EXPECT_EQ(o.loop, expected.loop) << what;
    EXPECT_EQ(o.copies, expected.copies) << what;
    EXPECT_EQ(o.spacing, expected.spacing) << what;
    EXPECT_EQ(o.tempo, expected.tempo) << what;
    EXPECT_EQ(o.showPrompt, expected.showPrompt) << what;
    EXPECT_EQ(o.confirmFile, expected.confirmFile) << what;
    EXPECT_EQ(o.mono, expected.mono) << what;
    EXPECT_EQ(o.silent, expected.silent) << what;
    EXPECT_FALSE(o.usage) << what;
    EXPECT_EQ(o.fileWord, expected.fileWord) << what;
  }
}

// An empty list returns before the first word is looked at. "/?" is found even as the first word,
// and "/V/?" is cut into "V" and "?". A bare "?" has no slash, so it yields no option and stays a
// file word.
TEST(PrintOptions, UsageForNothingOrQuestionMark) {
  EXPECT_TRUE(ParseOptions({}).usage);
  EXPECT_TRUE(ParseOptions({"/?"}).usage);
  EXPECT_TRUE(ParseOptions({"B:", "/V/?"}).usage);
  EXPECT_FALSE(ParseOptions({"?"}).usage) << "a name pattern, not an option";
}

TEST(FileWord, MadeIntoAPattern) {
  struct Case {
    const char* word;
    uint8_t result;
    const char* pattern;
  };
  // The cut at "." or "/" comes before the device check, so COM4.VTX becomes COM4, is dropped and
  // ends as "*". A device name in the middle of a path drops the whole word. Only the part after
  // the last ":" or "\" counts towards the 8 characters, which is why LONGDIRECTORY passes and the
  // 9 letters of NEUFCARSX do not.
  const Case cases[] = {
      {"", kDone, "*"},
      {"page", kDone, "PAGE"},
      {"PAGE.TXT", kDone, "PAGE"},
      {"B:", kDone, "B:*"},
      {"C:\\PAGES\\", kDone, "C:\\PAGES\\*"},
      {"C:\\PAGES\\P*.VTX", kDone, "C:\\PAGES\\P*"},
      {"/V", kDone, "*"},
      {"PAGE/V", kDone, "PAGE"},
      {"P?GE_1", kDone, "P?GE_1"},
      {"NUL", kDone, "*"},
      {"C:\\CON\\PAGE", kDone, "*"},
      {"LPT2", kDone, "*"},
      {"COM4.VTX", kDone, "*"},
      {"AUX/2", kDone, "*"},
      {"C:\\PRN\\PAGE", kDone, "*"},
      {"COM5", kDone, "COM5"},
      {"HUITCARS", kDone, "HUITCARS"},
      {"NEUFCARSX", kIllegalName, "NEUFCARSX"},
      {"C:\\LONGDIRECTORY\\A", kDone, "C:\\LONGDIRECTORY\\A"},
      {"PA+GE", kIllegalName, "PA+GE"},
      {"PA-GE", kIllegalName, "PA-GE"},
      {"caf\x82", kIllegalName, "CAF\x82"},
  };
  for (const Case& k : cases) {
    const FilePattern s = MakeFilePattern(k.word);
    EXPECT_EQ(s.result, k.result) << k.word;
    // The pattern is checked for refused words too: it is still returned, upper-cased. Only a to z
    // change case, so \x82 stays as it was and is refused.
    EXPECT_EQ(s.pattern, k.pattern) << k.word;
  }
}

}  // namespace
}  // namespace pageprint
