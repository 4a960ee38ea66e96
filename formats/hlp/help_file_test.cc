// Help files: the page count, entries found by their number, the three strides, fields bounded by
// their delimiters and by the image, what the viewer shows, and saving with the file's own tail.
#include "formats/hlp/help_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tests/support/files.h"
#include "ui/ui_test_support.h"

namespace formats {
namespace {

// A page's body: line k is "Lk" followed by dots up to 38 characters, then "#" and `lineEnd`.
std::string Body(std::string_view lineEnd, int page) {
  std::string body;
  for (int k = 1; k <= kHelpBodyLines; ++k) {
    // The page number opens each line, so text taken from a neighbouring page cannot pass for the
    // right one. "P2L10" gets 33 dots to reach 38 characters.
    std::string line = "P" + std::to_string(page) + "L" + std::to_string(k);
    line.resize(kHelpLineLength, '.');
    // The "#" and the line end complete the stride: 38 + 1 + 2 = 41 bytes with CR LF, 39 with no
    // line end.
    body += line + "#" + std::string(lineEnd);
  }
  return body;
}

std::string Title(int page) {
  std::string title = "Titre " + std::to_string(page);
  // "Titre 3" takes 7 cells and "#" fills the other 23, so a title's writable length (30) and its
  // shown text (7) differ.
  title.resize(kHelpTitleLength, '#');
  return title;
}

// A help file of `pages` pages in order.
std::string HelpImage(int pages, std::string_view lineEnd) {
  // The count must stand at the first "#", ahead of the fillers in titles and bodies, because the
  // page count is read from the first "#" alone.
  std::string image = "Aide #" + std::to_string(pages) + "\r\n";
  for (int n = 1; n <= pages; ++n) {
    image += ".T" + std::to_string(n) + " \"" + Title(n) + "\"\r\n";
    image += ".P" + std::to_string(n) + " \"" + Body(lineEnd, n) + "\"\r\n";
  }
  return image;
}

TEST(HelpFile, PageCount) {
  // At most three digits are read, so "#1234" gives 123, and the result is capped, so "#999" gives
  // 255. In "a #b #4" the first "#" has no digit after it, which settles the count at 0 without
  // trying the second.
  const std::pair<const char*, int> cases[] = {
      {"#3 .T1", 3},  {"x#12", 12},  {"#0", 0},     {"#", 0},       {"", 0},
      {"#1234", 123}, {"#999", 255}, {"#256", 255}, {"a #b #4", 0},
  };
  for (const auto& [image, count] : cases) EXPECT_EQ(HelpPageCount(image), count) << image;
}

TEST(HelpFile, EntriesByTheirNumber) {
  struct Case {
    const char* what;
    std::string image;
    HelpEntry entry;
    int page;
    std::optional<size_t> offset;
  };
  // Offsets count from 0 and point just after the opening quote: in the first case the quote is
  // byte 7 and the text starts at 8. With the quote as the last byte, the offset equals the
  // image's size, 7, and is still a valid result.
  const Case cases[] = {
      {"plain", "#1 .T1 \"Titre\"", HelpEntry::kTitle, 1, 8},
      {".T1 is not .T10", "#10 .T10 \"Dix\" .T1 \"Un\"", HelpEntry::kTitle, 1, 20},
      {"only .T10", "#10 .T10 \"Dix\"", HelpEntry::kTitle, 1, std::nullopt},
      {"body", "#1 .T1 \"T\" .P1 \"B\"", HelpEntry::kBody, 1, 16},
      {"any characters before the quote", ".P2 xx \"B\"", HelpEntry::kBody, 2, 8},
      {"no opening quote", ".P2 without", HelpEntry::kBody, 2, std::nullopt},
      {"entry in the last bytes", "#1 .T1", HelpEntry::kTitle, 1, std::nullopt},
      {"quote as the last byte", "#1 .T1\"", HelpEntry::kTitle, 1, 7},
      {"missing page", HelpImage(2, "\r\n"), HelpEntry::kBody, 3, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindHelpEntry(c.image, c.entry, c.page), c.offset) << c.what;
  }
}

TEST(HelpFile, LinesAtEachStride) {
  const std::pair<std::string_view, size_t> cases[] = {
      {"", 39}, {"\r", 40}, {"\n", 40}, {"\r\n", 41}};
  for (const auto& [lineEnd, stride] : cases) {
    const std::string image = HelpImage(3, lineEnd);
    // The optional is dereferenced unchecked because HelpImage has just written page 2.
    const size_t body = *FindHelpEntry(image, HelpEntry::kBody, 2);
    EXPECT_EQ(BodyStride(image, body), stride) << stride;
    for (int k = 1; k <= kHelpBodyLines; ++k) {
      const std::optional<HelpField> line = BodyLineField(image, 2, k);
      ASSERT_TRUE(line) << k;
      EXPECT_EQ(line->length, kHelpLineLength) << stride << " line " << k;
      EXPECT_EQ(image.substr(line->offset, 4), "P2L" + std::to_string(k).substr(0, 1)) << k;
    }
    const std::optional<HelpField> title = TitleField(image, 3);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->length, kHelpTitleLength) << "its \"#\" filler may be written over";
    EXPECT_EQ(title->textLength, 7u) << "the title's text ends at its first \"#\"";
    EXPECT_EQ(TitleText(image, title->offset), "Titre 3");
    // The viewer shows the same text whatever the line ends.
    std::string shown;
    for (int k = 1; k <= kHelpBodyLines; ++k) {
      std::string line = "P2L" + std::to_string(k);
      line.resize(kHelpLineLength, '.');
      shown += line;
    }
    EXPECT_EQ(BodyText(image, body), shown);
  }
}

TEST(HelpFile, FieldsEndAtTheirDelimitersAndAtTheImage) {
  struct Case {
    const char* what;
    std::string image;
    size_t offset;
    size_t max;
    bool hashEnds;
    size_t length;
    size_t textLength;
  };
  // With hashEnds true, as for a body line, "#" closes the field. With false, as for a title, it
  // is filler: "abc##" before a quote has 5 writable cells but 3 of text. An offset past the image
  // gives an empty field, not an error.
  const Case cases[] = {
      {"closing quote", "abc\"def", 0, 30, false, 3, 3},
      {"hash ending a line", "abc#def", 0, 38, true, 3, 3},
      {"hash filler of a title", "abc##\"", 0, 30, false, 5, 3},
      {"CR", "ab\rc", 0, 30, false, 2, 2},
      {"LF", "ab\nc", 0, 38, true, 2, 2},
      {"the limit", std::string(50, 'x'), 0, 38, true, 38, 38},
      {"the image's end", "xyz", 1, 38, true, 2, 2},
      {"past the image", "xyz", 9, 38, true, 0, 0},
  };
  for (const Case& c : cases) {
    const HelpField field = FieldAt(c.image, c.offset, c.max, c.hashEnds);
    EXPECT_EQ(field.length, c.length) << c.what;
    EXPECT_EQ(field.textLength, c.textLength) << c.what;
  }
}

TEST(HelpFile, ShortFieldsOfAHandMadeFileAreWrittenInPlaceOnly) {
  // A title of 5 characters and a body whose second line is short and last in the file.
  std::string image = "#1\r\n.T1 \"Court\"\r\n.P1 \"" + std::string(38, 'a') + "#\r\nbb\"";
  const std::string before = image;
  const std::optional<HelpField> title = TitleField(image, 1);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->length, 5u);
  WriteField(image, *title, "Un titre bien plus long");
  // The count line's 4 bytes and the 5 up to the quote put the title at offset 9. Its 5 cells take
  // "Un ti" and the rest of the text is dropped, so bytes 14 to 16 stay as they were.
  EXPECT_EQ(image.substr(0, 17), "#1\r\n.T1 \"Un ti\"\r\n") << "the closing quote stays";
  WriteField(image, *title, "X");
  // A shorter text is padded with blanks to the field's length, so nothing of "Un ti" remains.
  EXPECT_EQ(image.substr(9, 6), "X    \"");
  const std::optional<HelpField> second = BodyLineField(image, 1, 2);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->length, 2u);
  WriteField(image, *second, "ccccc");
  EXPECT_EQ(image.substr(image.size() - 3), "cc\"");
  // Lines past the image are no fields at all.
  EXPECT_FALSE(BodyLineField(image, 1, 11));
  // Fields are overwritten in place, so an offset taken before a write still holds after it.
  EXPECT_EQ(image.size(), before.size());
}

TEST(HelpFile, AnyBytesStayInsideTheImage) {
  // Counts above the pages present, entries without a closing quote, entries at the very end,
  // and a body running to the image's end: every field and text stays inside.
  const std::string images[] = {
      "#9 .T1 \"abc",       "#2 .P1 \"",          ".P1\"",
      "#1 .P1 \"\r\n\r\n#", "#1 .T1 .P1 \"x\n\r", ".P1 \"" + std::string(500, 'z'),
  };
  for (const std::string& original : images) {
    // Writes change this copy, so later pages and lines are searched in text already overwritten;
    // the original is kept for the size check at the end.
    std::string image = original;
    for (int page = 1; page <= 9; ++page) {
      if (const auto title = TitleField(image, page)) {
        EXPECT_LE(title->offset + title->length, image.size());
        WriteField(image, *title, std::string(40, '!'));
        // The result is dropped: the call only has to run to its end on this text.
        TitleText(image, title->offset);
      }
      // Body lines are numbered from 1 to 11, so 0 and 12 try the numbers just outside each end.
      for (int k = 0; k <= 12; ++k) {
        if (const auto line = BodyLineField(image, page, k)) {
          EXPECT_LE(line->offset + line->length, image.size());
          WriteField(image, *line, std::string(40, '?'));
        }
      }
      if (const auto body = FindHelpEntry(image, HelpEntry::kBody, page)) {
        EXPECT_LE(BodyText(image, *body).size(), kHelpLineLength * kHelpBodyLines);
      }
    }
    EXPECT_EQ(image.size(), original.size());
  }
}

TEST(HelpFile, FieldsOfArbitraryBytesChangeOnlyTheirOwnPositions) {
  // Images made of the format's own delimiters and digits, where entries, quotes and line breaks
  // fall anywhere; every field written must change its own cells and nothing else.
  constexpr std::string_view kAlphabet = ".TP\"#\r\n0129a ";
  // A fixed seed gives the same images on each run, so a failure can be reproduced.
  std::mt19937 random(20);
  for (int round = 0; round < 3000; ++round) {
    std::string image(random() % 160, ' ');
    for (char& c : image) c = kAlphabet[random() % kAlphabet.size()];
    // The alphabet's digits can spell numbers such as 10 and 12, so page 1 also meets entries
    // whose number merely begins with 1.
    for (int page = 0; page <= 12; ++page) {
      for (int line = 0; line <= kHelpBodyLines + 1; ++line) {
        const std::optional<HelpField> field =
            line == 0 ? TitleField(image, page) : BodyLineField(image, page, line);
        if (!field) continue;
        ASSERT_LE(field->offset + field->length, image.size()) << image;
        ASSERT_LE(field->textLength, field->length);
        ASSERT_LE(field->length, line == 0 ? kHelpTitleLength : kHelpLineLength);
        std::string written = image;
        // 50 characters exceed both limits, 30 and 38, so the whole field must turn to "W". The
        // alphabet has no "W", so one found outside the field can only come from this write.
        WriteField(written, *field, std::string(50, 'W'));
        for (size_t i = 0; i < image.size(); ++i) {
          const bool inside = i >= field->offset && i < field->offset + field->length;
          ASSERT_EQ(written[i], inside ? 'W' : image[i]) << image << " at " << i;
          if (inside) {
            ASSERT_TRUE(image[i] != '"' && image[i] != '\r' && image[i] != '\n') << image;
            ASSERT_TRUE(line == 0 || image[i] != '#') << "a body line's own #: " << image;
          }
        }
      }
      if (const auto body = FindHelpEntry(image, HelpEntry::kBody, page)) {
        ASSERT_LE(*body, image.size());
        const size_t stride = BodyStride(image, *body);
        ASSERT_TRUE(stride >= 39 && stride <= 41);
        BodyText(image, *body);
      }
    }
  }
}

// DriveHolder has to stay the first base: bases are built in the order listed, and the drive must
// exist before its path is handed to ToolkitTest.
class HelpFileDisk : public ui::testing::DriveHolder, public ui::testing::ToolkitTest {
 protected:
  HelpFileDisk() : ToolkitTest(ui::testing::WithDrive(drive.path())) {}
  std::string HostPath(const std::string& name) { return drive.path() + "/" + name; }
};

TEST_F(HelpFileDisk, SavedWithItsOwnTail) {
  const std::string image = HelpImage(2, "\r\n");
  // Ctrl-Z (0x1A) is the DOS end-of-text mark. Loading splits trailing ones off into the tail and
  // saving puts them back, so a file without one must not gain one.
  for (const std::string tail : {"", "\x1A", "\x1A\x1A"}) {
    suite_test::WriteFile(HostPath("AIDE.HLP"), image + tail);
    HelpFile file;
    ASSERT_EQ(LoadHelpFile(tk, "AIDE.HLP", &file), 0);
    EXPECT_EQ(file.image, image);
    EXPECT_EQ(file.tail, tail);
    ASSERT_EQ(SaveHelpFile(tk, "AIDE.HLP", file), 0);
    EXPECT_EQ(suite_test::ReadFile(HostPath("AIDE.HLP")), image + tail) << tail.size();
  }
}

TEST_F(HelpFileDisk, TooLargeOrMissing) {
  HelpFile file;
  // 2 is the DOS error code for a file not found.
  EXPECT_EQ(LoadHelpFile(tk, "ABSENT.HLP", &file), 2);
  // 65535 bytes is the largest file accepted and one more is refused. The filler holds no Ctrl-Z,
  // so the whole file counts as image and its size can be compared directly.
  suite_test::WriteFile(HostPath("GROS.HLP"), std::string(65536, '#'));
  EXPECT_EQ(LoadHelpFile(tk, "GROS.HLP", &file), ui::kNoMemory);
  suite_test::WriteFile(HostPath("JUSTE.HLP"), std::string(65535, '#'));
  EXPECT_EQ(LoadHelpFile(tk, "JUSTE.HLP", &file), 0);
  EXPECT_EQ(file.image.size(), 65535u);
}

}  // namespace
}  // namespace formats
