// VTX files read back as the stream they hold: the end mark left out only where it ends the
// file, the look-ahead reaching across the chunks the file is read in, and captures appended one
// after another with a single end mark.
#include "formats/vtx/vtx_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "ui/ui_test_support.h"

namespace formats {
namespace {

class VtxFileTest : public ui::testing::DriveHolder, public ui::testing::ToolkitTest {
 protected:
  VtxFileTest() : ToolkitTest(ui::testing::WithDrive(drive.path())) {}

  void HostFile(const std::string& name, const std::string& bytes) {
    std::ofstream(drive.path() + "/" + name, std::ios::binary) << bytes;
  }
  std::string HostBytes(const std::string& name) {
    std::ifstream in(drive.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The whole stream as Next gives it.
  std::string Stream(VtxReader& reader) {
    std::string out;
    uint8_t b;
    while (reader.Next(&b)) out.push_back(char(b));
    return out;
  }
};

TEST_F(VtxFileTest, StreamIsTheFileWithoutItsEndMark) {
  const std::string big(2500, 'x');
  struct Case {
    const char* what;
    std::string file;
    std::string stream;
  };
  const Case cases[] = {
      {"empty file", "", ""},
      {"only the end mark", "\x1A", ""},
      {"a page and its end mark",
       "\x0C"
       "AB\x1A",
       "\x0C"
       "AB"},
      {"no end mark",
       "\x0C"
       "AB",
       "\x0C"
       "AB"},
      {"a Ctrl-Z inside is a byte",
       "A\x1A"
       "B\x1A",
       "A\x1A"
       "B"},
      {"only the last of two Ctrl-Z is the mark", "A\x1A\x1A", "A\x1A"},
      {"only form feeds", "\x0C\x0C\x0C", "\x0C\x0C\x0C"},
      {"several chunks", big + "\x1A", big},
      {"the end mark alone in the last chunk", std::string(1000, 'y') + "\x1A",
       std::string(1000, 'y')},
      {"a chunk exactly", std::string(1000, 'z'), std::string(1000, 'z')},
  };
  for (const Case& k : cases) {
    HostFile("PAGE.VTX", k.file);
    VtxReader reader(tk);
    ASSERT_EQ(reader.Open("PAGE.VTX"), 0) << k.what;
    EXPECT_EQ(Stream(reader), k.stream) << k.what;
    EXPECT_EQ(reader.error(), 0) << k.what;
  }
}

TEST_F(VtxFileTest, PeekLooksAheadAcrossChunks) {
  // A form feed 20 bytes past the first chunk's end, seen from 25 bytes before that end.
  std::string file(1100, 'a');
  file[1020] = '\x0C';
  file += '\x1A';
  HostFile("PAGE.VTX", file);
  VtxReader reader(tk);
  ASSERT_EQ(reader.Open("PAGE.VTX"), 0);
  uint8_t b = 0;
  for (int i = 0; i < 975; ++i) ASSERT_TRUE(reader.Next(&b));
  ASSERT_TRUE(reader.Peek(39, &b));
  EXPECT_EQ(b, 'a');
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(reader.Next(&b));
  ASSERT_TRUE(reader.Peek(20, &b));
  EXPECT_EQ(b, 0x0C);
  ASSERT_TRUE(reader.Next(&b));
  EXPECT_EQ(b, 'a') << "Peek takes nothing";
  // Near the end the look-ahead stops at the end mark.
  for (int i = 0; i < 97; ++i) ASSERT_TRUE(reader.Next(&b));
  ASSERT_TRUE(reader.Peek(1, &b));
  EXPECT_FALSE(reader.Peek(2, &b)) << "the end mark is not a byte of the stream";
}

TEST_F(VtxFileTest, MissingFileIsADosError) {
  VtxReader reader(tk);
  EXPECT_EQ(reader.Open("ABSENT.VTX"), pc::dos::kFileNotFound);
  uint8_t b;
  EXPECT_FALSE(reader.Next(&b));
}

TEST_F(VtxFileTest, CapturesAppendWithOneEndMark) {
  const std::string first =
      "\x0C"
      "UN";
  const std::string second =
      "\x0C"
      "DEUX";
  uint32_t written = 0;
  ASSERT_EQ(AppendVtx(tk, "C:\\CONTINU.VTX",
                      {reinterpret_cast<const uint8_t*>(first.data()), first.size()}, &written),
            0);
  EXPECT_EQ(written, first.size());
  ASSERT_EQ(AppendVtx(tk, "C:\\CONTINU.VTX",
                      {reinterpret_cast<const uint8_t*>(second.data()), second.size()}, &written),
            0);
  EXPECT_EQ(HostBytes("CONTINU.VTX"), first + second + "\x1A");
  VtxReader reader(tk);
  ASSERT_EQ(reader.Open("C:\\CONTINU.VTX"), 0);
  EXPECT_EQ(Stream(reader), first + second);
}

}  // namespace
}  // namespace formats

namespace formats {
namespace {

// Going back to an offset met before reads the stream again from there, across the chunks the
// file is read in, and the end mark stays out.
TEST_F(VtxFileTest, SeekingBackReadsTheStreamAgainFromThere) {
  std::string file;
  for (int i = 0; i < 2600; ++i) file.push_back(char('a' + i % 26));
  file += "\x1A";
  HostFile("LONG.VTX", file);
  VtxReader reader(tk);
  ASSERT_EQ(reader.Open("LONG.VTX"), 0);
  const std::string stream = file.substr(0, file.size() - 1);
  EXPECT_EQ(Stream(reader), stream);
  EXPECT_EQ(reader.Position(), stream.size());
  for (const uint32_t offset : {2599u, 1500u, 999u, 1000u, 0u}) {
    SCOPED_TRACE(offset);
    ASSERT_EQ(reader.SeekTo(offset), 0);
    EXPECT_EQ(reader.Position(), offset);
    uint8_t ahead = 0;
    ASSERT_TRUE(reader.Peek(0, &ahead));
    EXPECT_EQ(ahead, uint8_t(stream[offset]));
    EXPECT_EQ(Stream(reader), stream.substr(offset));
  }
}

}  // namespace
}  // namespace formats
