// Configuration files as QUILMAR, INSTALL and the configuration screen write and read them.
#include "formats/cnf/cnf_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/cnf/cnf_test_files.h"

namespace formats::cnf {
namespace {

// Each line gets its CR LF, the last one too, but no Ctrl-Z is added, so the text can go straight
// to the reader, which expects that byte left out.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The record comes by value, so the caller's own stays as it was; whatever the text does not
// mention shows through from it in the result.
ConfigRecord Read(std::string_view text, const ReadContext& context = {},
                  ConfigRecord record = ConfigRecord::Defaults()) {
  ReadConfiguration(text, context, &record);
  return record;
}

TEST(CnfWrite, TheDefaultsAsTheHandWrittenFile) {
  // The whole text is compared, so the order of the lines, the padding and each comment count.
  // kDefaultsFile has to end on a CR LF, without a Ctrl-Z.
  EXPECT_EQ(Joined(ConfigurationLines(ConfigRecord::Defaults(), false)), suite_test::kDefaultsFile);
}

TEST(CnfWrite, TheDefaultsFileReadsBackAsTheDefaults) {
  ConfigRecord changed = ConfigRecord::Defaults();
  changed.values.fill(7);
  // The whole array is compared below, so a 7 left in this slot would fail the test although the
  // prefix text itself was read.
  changed.values[kPrefix] = 0;  // no number is kept for the prefix
  changed.prefix = "5";
  const ConfigRecord back = Read(suite_test::kDefaultsFile, {}, changed);
  const ConfigRecord defaults = ConfigRecord::Defaults();
  EXPECT_EQ(back.values, defaults.values);
  // A _PREFIX line without digits empties the "5" set above; a number setting without digits keeps
  // its old value instead.
  EXPECT_EQ(back.prefix, "");
  EXPECT_EQ(back.files, defaults.files);
  for (size_t n = 0; n < 4; ++n) {
    EXPECT_EQ(back.ports[n].base, defaults.ports[n].base) << n;
    EXPECT_EQ(back.ports[n].irq, defaults.ports[n].irq) << n;
  }
}

TEST(CnfWrite, AValueLongerThanItsFieldIsNotCut) {
  ConfigRecord r = ConfigRecord::Defaults();
  r.prefix = "0123456789";
  r.values[kModCrt] = 80;
  r.ports[2] = {0xABCD, 12};
  const std::vector<std::string> lines = ConfigurationLines(r, false);
  // The octal escapes are CP437 bytes. Such an escape ends after three digits, so \3703 is the
  // degree sign followed by the port's 3.
  EXPECT_EQ(lines[4],
            "COM3=ABCD:12  ;Param\212tres physiques pour le port s\202rie n\3703 (Adresse:Irq).");
  EXPECT_EQ(lines[10], "_PREFIX=0123456789;Pr\202fixe pour les N\370 de t\202l\202phone.");
  EXPECT_EQ(lines[19], "_MODCRT=80    ;Mode de l'\202cran (40 ou 80 colonnes).");
}

TEST(CnfWrite, LastConfigurationNamesThePriceAndModemFilesItFallsBackOn) {
  struct Case {
    const char* price;
    const char* modem;
    bool last;
    const char* line08;
    const char* line10;
  };
  // Each name is judged by itself: with C:\P\*.PRX and *.MDM, the first stays and the second
  // becomes GENERIC.MDM. The last row shows that any other file keeps an empty name or a bare
  // pattern.
  const Case cases[] = {
      {"", "", true, "08 LASTPRIX.PRX@", "10 GENERIC.MDM@"},
      {"*", "*", true, "08 LASTPRIX.PRX@", "10 GENERIC.MDM@"},
      {"*.PRX", "*.MDM", true, "08 LASTPRIX.PRX@", "10 GENERIC.MDM@"},
      {"C:\\Q\\LASTPRIX.PRX", "C:\\M\\HAYES.MDM", true, "08 C:\\Q\\LASTPRIX.PRX@",
       "10 C:\\M\\HAYES.MDM@"},
      {"C:\\P\\*.PRX", "*.MDM", true, "08 C:\\P\\*.PRX@", "10 GENERIC.MDM@"},
      {"", "*.MDM", false, "08 @", "10 *.MDM@"},
  };
  for (const Case& c : cases) {
    ConfigRecord r = ConfigRecord::Defaults();
    r.files[kPriceFile] = c.price;
    r.files[kModemFile] = c.modem;
    const std::vector<std::string> lines = ConfigurationLines(r, c.last);
    EXPECT_EQ(lines[49], c.line08) << c.price;
    EXPECT_EQ(lines[51], c.line10) << c.modem;
  }
}

// The prefix is kept as the digits written, leading zeros included, so every value 0..255 an
// earlier run or INSTALL wrote reads back unchanged, and an empty prefix stays empty; commas
// (dialling pauses) are not saved.
TEST(CnfPrefix, RoundTrips) {
  struct Case {
    const char* prefix;
    const char* written;
    const char* readBack;
  };
  const Case cases[] = {
      {"", "_PREFIX=      ;", ""},       {"0", "_PREFIX=0     ;", "0"},
      {"00", "_PREFIX=00    ;", "00"},   {"016", "_PREFIX=016   ;", "016"},
      {"255", "_PREFIX=255   ;", "255"}, {"999", "_PREFIX=999   ;", "999"},
      {"0,", "_PREFIX=0     ;", "0"},    {"0,1", "_PREFIX=01    ;", "01"},
  };
  for (const Case& c : cases) {
    ConfigRecord r = ConfigRecord::Defaults();
    r.prefix = c.prefix;
    const std::vector<std::string> lines = ConfigurationLines(r, false);
    // Fifteen characters are the key with its equals sign (8), the field padded to 6, and the
    // semicolon.
    EXPECT_EQ(lines[10].substr(0, 15), c.written) << c.prefix;
    ConfigRecord before = ConfigRecord::Defaults();
    before.prefix = "12";
    EXPECT_EQ(Read(Joined(lines), {}, before).prefix, c.readBack) << c.prefix;
  }
}

TEST(CnfPrefix, AsHandEdited) {
  struct Case {
    const char* line;
    const char* prefix;
  };
  // Blanks around the equals sign are passed over, but the digits must come next: A1 gives an
  // empty prefix, not "1". 1234 keeps its first three digits.
  const Case cases[] = {
      {"_PREFIX=1234", "123"},
      {"_prefix = 0 ;x", "0"},
      {"_PREFIX=A1 ;x", ""},
      {"_PREFIX", ""},
  };
  for (const Case& c : cases) {
    ConfigRecord before = ConfigRecord::Defaults();
    before.prefix = "9";
    EXPECT_EQ(Read(c.line, {}, before).prefix, c.prefix) << c.line;
  }
}

}  // namespace
}  // namespace formats::cnf
