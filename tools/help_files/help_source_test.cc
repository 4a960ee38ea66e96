// The help-file builder: what it refuses, and what it writes read back by the suite's own readers
// of help and side-panel files, the shipped files included.
#include "tools/help_files/help_source.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/hlp/help_file.h"
#include "formats/hlp/side_panel_file.h"
#include "tests/support/files.h"

namespace help_files {
namespace {

// A help source of one page: a title, then `lines` lines of `line`.
std::string HelpSource(const std::string& title, const std::string& line, int lines = 11) {
  std::string source = "= " + title + "\n";
  for (int k = 0; k < lines; ++k) source += line + "\n";
  return source;
}

// A side-panel source of one page of `lines` lines of `line`.
std::string PanelSource(const std::string& line, int lines = 3) {
  std::string source = "couleurs 1 14\n@\n";
  for (int k = 0; k < lines; ++k) source += line + "\n";
  return source;
}

// Each refused source breaks one rule, and the message must name the right line as well as the
// reason. The sources at the limits follow, so that a check that is off by one fails on one side
// or the other.
TEST(HelpSource, RefusesWhatDoesNotFitTheLayouts) {
  struct Case {
    const char* what;
    bool sidePanel;
    std::string source;
    // Compared as a prefix, which stops before the first accented letter of the message.
    const char* error;  // the start of the message: where it is, and why
  };
  // Both strings are one character over their limit, 30 for a title and 38 for a line.
  const std::string title31(31, 'T');
  const std::string line39(39, 'x');
  // The accented title has 16 + 15 = 31 characters but 46 bytes, so a count of 46 in the message
  // would mean bytes were counted. The lone C3 byte ends its line, because the source is split at
  // line ends before it is decoded.
  const std::vector<Case> cases = {
      {"a title over 30", false, HelpSource(title31, "ligne"), "ligne 1: 31 caract"},
      {"a title over 30 in accents", false,
       HelpSource(std::string(16, 'e') + "ééééééééééééééé", "l"), "ligne 1: 31 caract"},
      {"a body line over 38", false, HelpSource("Titre", line39), "ligne 2: 39 caract"},
      {"a body of 10 lines", false, HelpSource("Titre", "ligne", 10), "ligne 1: la page a 10"},
      {"a body of 12 lines", false, HelpSource("Titre", "ligne", 12), "ligne 1: la page a 12"},
      {"a second page too short", false, HelpSource("Un", "l") + HelpSource("Deux", "l", 3),
       "ligne 13: la page a 3"},
      {"text before the first title", false, "texte\n" + HelpSource("Titre", "l"), "ligne 1: une"},
      {"a double quote in a body", false, HelpSource("Titre", "dit \"oui\""), "ligne 2: caract"},
      {"a # in a title", false, HelpSource("N#1", "l"), "ligne 1: caract"},
      {"a character code page 437 lacks", false, HelpSource("Titre", "5 €"), "ligne 2: caract"},
      {"a control code (→ is Ctrl-Z)", false, HelpSource("Titre", "a → b"), "ligne 2: caract"},
      {"malformed UTF-8", false, HelpSource("Titre", "\xC3"), "ligne 2: UTF-8"},
      {"no page", false, "", "aucune"},
      {"a side-panel line over 38", true, PanelSource(line39), "ligne 3: 39 caract"},
      {"a side-panel page over 23 lines", true, PanelSource("ligne", 24), "ligne 2: la page a 24"},
      {"an & in a side-panel line", true, PanelSource("A & B"), "ligne 3: caract"},
      {"a side-panel line starting with @", true, PanelSource("@2 faux"), "ligne 3: \"@\""},
      {"no colours line", true, "@\nligne\n", "ligne 1: il faut"},
      {"a colour above 15", true, "couleurs 1 16\n@\nligne\n", "ligne 1: il faut"},
      {"no side-panel page", true, "couleurs 1 14\n", "aucune"},
  };
  for (const Case& c : cases) {
    // The builders are called directly, so no case depends on a file name.
    const Built built = c.sidePanel ? BuildSidePanelFile(c.source) : BuildHelpFile(c.source);
    EXPECT_TRUE(built.error.starts_with(c.error)) << c.what << ": " << built.error;
    // A refusal must leave no bytes behind, not even those of pages accepted before the error, as
    // in the case whose second page is too short.
    EXPECT_TRUE(built.bytes.empty()) << c.what;
  }
  // The limits themselves are accepted, counted in characters and not in UTF-8 bytes.
  EXPECT_EQ(BuildHelpFile(HelpSource(std::string(29, 'e') + "é", std::string(37, 'a') + "à")).error,
            "");
  // 37 letters and an é are 38 characters in 39 bytes, on the 23 lines a page may hold.
  EXPECT_EQ(BuildSidePanelFile(PanelSource(std::string(37, 'a') + "é", 23)).error, "");
  // The source is a valid help page, so only the extension can cause the refusal.
  EXPECT_NE(BuildByName("AIDE.TXT", HelpSource("Titre", "l")).error, "");
}

TEST(HelpSource, AHelpFileReadsBackPageByPage) {
  // The first page repeats one line; the second has numbered lines, so that reading the wrong line
  // or the wrong page shows.
  std::string source = HelpSource("Première page", "Entrée", 11);
  source += "= Deuxième\n";
  for (int k = 1; k <= 11; ++k) source += "ligne " + std::to_string(k) + "\n";
  // The lower-case extension also checks that BuildByName ignores case.
  const Built built = BuildByName("x.hlp", source);
  ASSERT_EQ(built.error, "");
  const std::string& image = built.bytes;
  EXPECT_EQ(formats::HelpPageCount(image), 2);
  const auto title = formats::TitleField(image, 1);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->length, formats::kHelpTitleLength);
  // "Première page" has 13 characters, hence 17 blanks to reach 30; è is 0x8A in code page 437.
  // The padding must be in the file, since the field has a fixed length.
  EXPECT_EQ(formats::TitleText(image, title->offset),
            std::string("Premi\x8Are page") + std::string(17, ' '));
  const auto body = formats::FindHelpEntry(image, formats::HelpEntry::kBody, 2);
  ASSERT_TRUE(body);
  // 38 characters, the '#' and the line end: 38 + 1 + 2 = 41.
  EXPECT_EQ(formats::BodyStride(image, *body), 41u);  // CR LF on every line
  for (int k = 1; k <= formats::kHelpBodyLines; ++k) {
    const auto line = formats::BodyLineField(image, 2, k);
    ASSERT_TRUE(line) << k;
    EXPECT_EQ(line->length, formats::kHelpLineLength) << k;
    std::string expected = "ligne " + std::to_string(k);
    // The builder pads with blanks, so "ligne 10", 8 characters long, is followed by 30 of them.
    expected.resize(formats::kHelpLineLength, ' ');
    EXPECT_EQ(image.substr(line->offset, line->length), expected);
  }
  // The file has two pages, so a search for a third title must find nothing.
  EXPECT_FALSE(formats::FindHelpEntry(image, formats::HelpEntry::kTitle, 3));
}

TEST(HelpSource, ASidePanelFileIsMadeOf40ByteLines) {
  // The pages have one and two lines, so the second page can be found only through its marker, not
  // by a fixed page size.
  const Built built = BuildByName("A_DROITE.HPT", "couleurs 2 7\n@\nune\n@\ndeux\ntrois\n");
  ASSERT_EQ(built.error, "");
  const std::string& image = built.bytes;
  ASSERT_EQ(image.back(), '\x1A');
  // The end mark is a single byte outside the 40-byte lines. Without it there remain the header,
  // two page markers, three text lines and two "&" lines: 8 lines, 320 bytes.
  const std::string lines = image.substr(0, image.size() - 1);
  ASSERT_EQ(lines.size() % formats::kSidePanelLineBytes, 0u);
  for (size_t at = 0; at < lines.size(); at += formats::kSidePanelLineBytes) {
    // The text takes bytes 0 to 37 of each line, so the line end must be at 38 and 39.
    EXPECT_EQ(lines.substr(at + 38, 2), "\r\n") << at;
  }
  const formats::SidePanelHeader header = formats::ReadSidePanelHeader(image);
  EXPECT_EQ(header.background, 2);
  EXPECT_EQ(header.text, 7);
  EXPECT_EQ(header.pageCount, 2);
  const auto second = formats::FindSidePanelPage(image, 2);
  ASSERT_TRUE(second);
  // The offset found is that of the page's first text line, past the "@2" marker. Two lines of 40
  // bytes further on, after "deux" and "trois", comes the "&" that closes the page.
  EXPECT_EQ(image.substr(*second, 5), "deux ");
  EXPECT_EQ(image.substr(*second + 80, 1), "&");
}

// The files in dist/, as QUILMAR and its panel read them.
TEST(ShippedHelpFiles, ReadBackWithTheirPagesAndTitles) {
  const std::string hlp = suite_test::ReadFile(SUITE_DIST_DIR "/QUILMAR.HLP");
  ASSERT_FALSE(hlp.empty());
  const int pages = formats::HelpPageCount(hlp);
  // An exact count: adding or removing a page in the shipped help means changing this number too.
  EXPECT_EQ(pages, 13);
  for (int n = 1; n <= pages; ++n) {
    ASSERT_TRUE(formats::TitleField(hlp, n)) << n;
    // Finding the last body line shows that the page is not cut short.
    ASSERT_TRUE(formats::BodyLineField(hlp, n, formats::kHelpBodyLines)) << n;
  }
  const auto title = formats::FindHelpEntry(hlp, formats::HelpEntry::kTitle, 1);
  ASSERT_TRUE(title);
  EXPECT_TRUE(formats::TitleText(hlp, *title).starts_with("QUILMAR - Sommaire "));
  const auto fourth = formats::FindHelpEntry(hlp, formats::HelpEntry::kTitle, 4);
  ASSERT_TRUE(fourth);
  // 0x82 is é in code page 437. The literal is split after it because the "c" that follows would
  // otherwise be read as another hexadecimal digit.
  EXPECT_TRUE(formats::TitleText(hlp, *fourth)
                  .starts_with("L'\x82"
                               "cran et les modes"));

  const std::string directory = suite_test::ReadFile(SUITE_DIST_DIR "/ANNUAIRE.HLP");
  EXPECT_EQ(formats::HelpPageCount(directory), 3);
  const auto directoryTitle = formats::FindHelpEntry(directory, formats::HelpEntry::kTitle, 1);
  ASSERT_TRUE(directoryTitle);
  EXPECT_TRUE(formats::TitleText(directory, *directoryTitle).starts_with("Annuaire - les touches"));

  // Every help file shipped, the menu items' included, has all its pages whole.
  int helpFiles = 0;
  // Only the directory itself is searched, not its subdirectories, and the extension must be in
  // upper case to match.
  for (const auto& entry : std::filesystem::directory_iterator(SUITE_DIST_DIR)) {
    if (entry.path().extension() != ".HLP") continue;
    ++helpFiles;
    const std::string image = suite_test::ReadFile(entry.path());
    const int count = formats::HelpPageCount(image);
    EXPECT_GE(count, 1) << entry.path();
    for (int n = 1; n <= count; ++n) {
      // Whole fields, as the help-file editor retypes them in place: a title of 30 and every
      // body line of 38 at the body's stride.
      const auto titleField = formats::TitleField(image, n);
      ASSERT_TRUE(titleField) << entry.path() << " " << n;
      EXPECT_EQ(titleField->length, formats::kHelpTitleLength) << entry.path() << " " << n;
      for (int k = 1; k <= formats::kHelpBodyLines; ++k) {
        const auto line = formats::BodyLineField(image, n, k);
        ASSERT_TRUE(line) << entry.path() << " " << n << ":" << k;
        EXPECT_EQ(line->length, formats::kHelpLineLength) << entry.path() << " " << n << ":" << k;
        // The '#' right after the field shows that the 38 characters end where the layout says
        // they do.
        EXPECT_EQ(image[line->offset + line->length], '#') << entry.path() << " " << n << ":" << k;
      }
    }
    // The count in the header must agree with the pages present: no title may follow the last one
    // counted.
    EXPECT_FALSE(formats::FindHelpEntry(image, formats::HelpEntry::kTitle, count + 1));
  }
  // The two files read by name above are in this directory, so fewer than two means the loop did
  // not see them, and its checks would have passed on nothing.
  EXPECT_GE(helpFiles, 2);

  struct Panel {
    const char* name;
    const char* firstLine;
  };
  // Both panels are checked by their first text line, in code page 437, where 0x90 is É.
  for (const Panel& p : {Panel{"A_DROITE.HPV", "   TOUCHES DU MINITEL  :  CLAVIER PC"},
                         Panel{"A_DROITE.HPT", "   T\x90L\x90INFORMATIQUE  :  CLAVIER PC"}}) {
    const std::string image = suite_test::ReadFile(std::string(SUITE_DIST_DIR "/") + p.name);
    ASSERT_FALSE(image.empty()) << p.name;
    const formats::SidePanelHeader header = formats::ReadSidePanelHeader(image);
    EXPECT_EQ(header.pageCount, 2) << p.name;
    // Equal colours would make the panel's text invisible.
    EXPECT_NE(header.background, header.text) << p.name;
    for (int n = 1; n <= header.pageCount; ++n) {
      EXPECT_TRUE(formats::FindSidePanelPage(image, n)) << p.name << " " << n;
    }
    const auto first = formats::FindSidePanelPage(image, 1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(image.substr(*first).starts_with(p.firstLine)) << p.name;
  }
}

}  // namespace
}  // namespace help_files

namespace help_files {
namespace {

// Every key of QUILMAR's local commands is named in its help, as the PC keyboard labels it.
TEST(ShippedHelpFiles, TheProgramsHelpNamesEveryLocalCommandKey) {
  const std::string hlp = suite_test::ReadFile(SUITE_DIST_DIR "/QUILMAR.HLP");
  ASSERT_FALSE(hlp.empty());
  std::vector<std::string> keys = {"F10",   "PgUp",  "PgDn",  "Alt-Q", "Alt-E", "Alt-R",
                                   "Alt-O", "Alt-P", "Alt-A", "Alt-S", "Alt-D", "Alt-X",
                                   "Alt-C", "Alt-V", "Alt-N", "Alt-M"};
  // With the keys listed above, these two loops and the two macro keys, 38 names are looked for.
  for (int n = 1; n <= 10; ++n) keys.push_back("Alt-F" + std::to_string(n));
  for (int n = 0; n <= 9; ++n) keys.push_back("Alt-" + std::to_string(n));
  // The macros: Ctrl+Shift+F1 .. F10, at least the range's two ends.
  keys.push_back("Ctrl-Maj-F1");
  keys.push_back("Ctrl-Maj-F10");
  for (const std::string& key : keys) {
    // A whole name: "Alt-F1" is not named by "Alt-F10" alone.
    bool named = false;
    // Goes from one occurrence to the next until one is a whole name. For "Alt-F1", a match inside
    // "Alt-F10" is followed by '0', so the search goes on from the next byte.
    for (size_t at = hlp.find(key); at != std::string::npos && !named; at = hlp.find(key, at + 1)) {
      const size_t end = at + key.size();
      // A name that ends the file counts as whole. The cast keeps accented code page 437 bytes
      // from reaching isalnum as negative values.
      named = end == hlp.size() || !std::isalnum(static_cast<unsigned char>(hlp[end]));
    }
    EXPECT_TRUE(named) << key;
  }
}

}  // namespace
}  // namespace help_files
