// Find first and next: attribute rules, wildcards, order, the dot entries, error codes.
#include "platform/dos/dos_testing.h"

namespace pc::testing {
namespace {

// Gives each test the same small C: tree and one helper that runs a search to its end. The
// expected lists below depend on this exact set of names, so a file added here changes several of
// them.
class DosFindTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    for (const char* name : {"NORMAL.TXT", "HIDDEN.TXT", "SYSTEM.TXT", "RO.TXT", "README", "ABC",
                             "ABCD", "AB.DAT", "ZZ.CNF", "TOTO.CNF"}) {
      WriteHost(std::string("c/") + name, name);
    }
    MakeHostDirectory("c/SUBDIR");
    MakeHostDirectory("c/SUBDIR/INNER");
    WriteHost("c/SUBDIR/ONE.TXT", "1234567");
    // Hidden and system keep a file out of a search that doesn't ask for them. Read-only and
    // archive play no part in that choice, so RO.TXT turns up in a plain search.
    EXPECT_EQ(dos().SetAttributes("C:\\HIDDEN.TXT", dos::kHidden), dos::kOk);
    EXPECT_EQ(dos().SetAttributes("C:\\SYSTEM.TXT", dos::kSystem | dos::kArchive), dos::kOk);
    EXPECT_EQ(dos().SetAttributes("C:\\RO.TXT", dos::kReadOnly), dos::kOk);
  }

  // Collects names until a call fails. The same record goes back to FindNext untouched, because
  // the name in it marks where the search stands.
  std::vector<std::string> Find(std::string_view pattern, uint8_t attributes,
                                uint16_t* firstError = nullptr) {
    std::vector<std::string> names;
    dos::FindData data;
    uint16_t error = dos().FindFirst(pattern, attributes, &data);
    if (firstError != nullptr) *firstError = error;
    for (; error == dos::kOk; error = dos().FindNext(&data)) names.push_back(data.name);
    // After at least one name the only proper end is "no more files". With none, any error passes
    // here, and a caller that cares reads it through firstError.
    EXPECT_EQ(error, names.empty() ? error : dos::kNoMoreFiles);
    return names;
  }
  using Names = std::vector<std::string>;
};

TEST_F(DosFindTest, AttributeRules) {
  struct Case {
    uint8_t attributes;
    Names expected;
  };
  const Names normal = {"ABC", "ABCD", "NORMAL.TXT", "README", "RO.TXT"};
  const Case cases[] = {
      {0, normal},
      {dos::kArchive | dos::kReadOnly, normal},  // those two never narrow a search
      {dos::kHidden, {"ABC", "ABCD", "HIDDEN.TXT", "NORMAL.TXT", "README", "RO.TXT"}},
      {dos::kSystem, {"ABC", "ABCD", "NORMAL.TXT", "README", "RO.TXT", "SYSTEM.TXT"}},
      {dos::kDirectory, {"ABC", "ABCD", "NORMAL.TXT", "README", "RO.TXT", "SUBDIR"}},
      {dos::kHidden | dos::kSystem | dos::kDirectory,
       {"ABC", "ABCD", "HIDDEN.TXT", "NORMAL.TXT", "README", "RO.TXT", "SUBDIR", "SYSTEM.TXT"}},
      {dos::kVolumeLabel | dos::kDirectory,  // the label bit counts only alone
       {"ABC", "ABCD", "NORMAL.TXT", "README", "RO.TXT", "SUBDIR"}},
  };
  for (const Case& c : cases) {
    Names found = Find("C:\\*.*", c.attributes);
    // Limit to the names this table is about.
    std::erase_if(found, [](const std::string& n) {
      // Drops AB.DAT, TOTO.CNF and ZZ.CNF; names without a dot, such as README and SUBDIR, stay.
      return n.find('.') != std::string::npos && n.substr(n.find('.')) != ".TXT";
    });
    EXPECT_EQ(found, c.expected) << "attributes " << int(c.attributes);
  }
  uint16_t error = 0;
  EXPECT_TRUE(Find("C:\\*.*", dos::kVolumeLabel, &error).empty());
  EXPECT_EQ(error, dos::kNoMoreFiles);
}

TEST_F(DosFindTest, WildcardsInNameOrder) {
  struct Case {
    std::string_view pattern;
    Names expected;
  };
  // Names compare as plain strings, dot included: AB.DAT precedes ABC because '.' (2Eh) sorts
  // below 'C' (43h). A pattern without an extension matches only names that have none, so "*"
  // leaves out AB.DAT.
  const Case cases[] = {
      {"*.CNF", {"TOTO.CNF", "ZZ.CNF"}},
      {"*", {"ABC", "ABCD", "README"}},
      {"*.", {"ABC", "ABCD", "README"}},
      {"???", {"ABC"}},
      {"AB*.*", {"AB.DAT", "ABC", "ABCD"}},
      {"A?C*", {"ABC", "ABCD"}},
      {"t*.cnf", {"TOTO.CNF"}},
      {"*.TXT", {"NORMAL.TXT", "RO.TXT"}},
      {"SUBDIR\\*.*", {"ONE.TXT"}},
      {"C:\\SUBDIR\\..\\Z*.*", {"ZZ.CNF"}},
      {"NOTHING.*", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.pattern, 0), c.expected) << c.pattern;
}

TEST_F(DosFindTest, DotEntriesOnlyBelowARootAndOnlyForDirectories) {
  EXPECT_EQ(Find("C:\\SUBDIR\\*.*", dos::kDirectory), (Names{".", "..", "INNER", "ONE.TXT"}));
  EXPECT_EQ(Find("C:\\SUBDIR\\*.*", 0), (Names{"ONE.TXT"}));
  const Names atRoot = Find("C:\\*.*", dos::kDirectory);
  // Dot entries rank ahead of all other names, so one wrongly added at the root would be in front.
  EXPECT_EQ(atRoot.front(), "AB.DAT");
  // The dot entries must match the pattern too, and "I*.*" fits neither.
  EXPECT_EQ(Find("C:\\SUBDIR\\I*.*", dos::kDirectory), (Names{"INNER"}));
}

TEST_F(DosFindTest, EntryFieldsAndErrorCodes) {
  dos::FindData data;
  ASSERT_EQ(dos().FindFirst("C:\\SUBDIR\\*.*", dos::kDirectory, &data), dos::kOk);
  EXPECT_EQ(data.attributes, dos::kDirectory);
  // This call returns "..", the next one INNER.
  ASSERT_EQ(dos().FindNext(&data), dos::kOk);
  ASSERT_EQ(dos().FindNext(&data), dos::kOk);
  EXPECT_EQ(data.name, "INNER");
  EXPECT_EQ(data.size, 0u);
  ASSERT_EQ(dos().FindNext(&data), dos::kOk);
  EXPECT_EQ(data.name, "ONE.TXT");
  EXPECT_EQ(data.size, 7u);
  EXPECT_EQ(data.attributes, dos::kArchive);
  EXPECT_EQ(dos().FindNext(&data), dos::kNoMoreFiles);
  // The call before dropped the search but left ONE.TXT in the record. This one rebuilds the list
  // from the record, skips through ONE.TXT and again finds nothing.
  EXPECT_EQ(dos().FindNext(&data), dos::kNoMoreFiles);

  // Nothing matching in an existing directory is "no more files", as DOS reports it; a missing
  // directory or drive is "path not found".
  EXPECT_EQ(dos().FindFirst("C:\\NOTHING.*", 0, &data), dos::kNoMoreFiles);
  EXPECT_EQ(dos().FindFirst("C:\\NOFILE.TXT", 0, &data), dos::kNoMoreFiles);
  EXPECT_EQ(dos().FindFirst("C:\\NODIR\\*.*", 0, &data), dos::kPathNotFound);
  EXPECT_EQ(dos().FindFirst("Q:\\*.*", 0, &data), dos::kPathNotFound);
  // A record that no FindFirst has filled holds no 11-character pattern, so it is turned down
  // before any lookup.
  dos::FindData never;
  EXPECT_EQ(dos().FindNext(&never), dos::kNoMoreFiles);
}

TEST_F(DosFindTest, SearchesNeedNoClosingAndCopiesGoTheirOwnWay) {
  dos::FindData first;
  ASSERT_EQ(dos().FindFirst("C:\\*", 0, &first), dos::kOk);
  EXPECT_EQ(first.name, "ABC");
  // Many searches abandoned in between push the first one's snapshot out.
  dos::FindData other;
  // The pattern has to match something: a search that finds nothing is never stored and would push
  // nothing out.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(dos().FindFirst("C:\\*.CNF", 0, &other), dos::kOk);
  dos::FindData copy = first;
  ASSERT_EQ(dos().FindNext(&first), dos::kOk);
  EXPECT_EQ(first.name, "ABCD");
  ASSERT_EQ(dos().FindNext(&first), dos::kOk);
  EXPECT_EQ(first.name, "README");
  // The copy taken after "ABC" goes on from there, on its own.
  ASSERT_EQ(dos().FindNext(&copy), dos::kOk);
  // Both records share one search id. The stored search last returned README, but the copy still
  // says ABC, so the position is moved back to just after ABC.
  EXPECT_EQ(copy.name, "ABCD");
  // Reaching the end erases the shared search, so the copy's next call rebuilds it and resumes
  // after ABCD.
  EXPECT_EQ(dos().FindNext(&first), dos::kNoMoreFiles);
  ASSERT_EQ(dos().FindNext(&copy), dos::kOk);
  EXPECT_EQ(copy.name, "README");
}

TEST_F(DosFindTest, NamesAppearingOrGoingDuringASearch) {
  dos::FindData data;
  ASSERT_EQ(dos().FindFirst("C:\\*.CNF", 0, &data), dos::kOk);
  EXPECT_EQ(data.name, "TOTO.CNF");
  ASSERT_EQ(dos().Delete("C:\\ZZ.CNF"), dos::kOk);
  // ZZ.CNF is still in the list taken by the first call, but each entry is looked up again on the
  // host before it is returned, so the deleted one is passed over.
  EXPECT_EQ(dos().FindNext(&data), dos::kNoMoreFiles);
}

}  // namespace
}  // namespace pc::testing
