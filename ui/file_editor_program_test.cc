#include "ui/file_editor_program.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

TEST(FileEditorProgram, PatternsAndTheNameShown) {
  EXPECT_EQ(DirectoryPattern(""), "");
  EXPECT_EQ(DirectoryPattern("c:\\modems"), "C:\\MODEMS\\*");
  EXPECT_EQ(DirectoryPattern("C:\\M\\"), "C:\\M\\*");
  EXPECT_EQ(ListPattern(""), "*");
  EXPECT_EQ(ListPattern("C:\\MODEMS\\*"), "C:\\MODEMS\\*");
  EXPECT_EQ(ListPattern("C:\\MODEMS\\HAYES.MDM"), "C:\\MODEMS\\*");
  EXPECT_EQ(ListPattern("HAYES.MDM"), "*");

  const std::string exact(36, 'A');
  EXPECT_EQ(ShownFileName(exact), exact);
  EXPECT_EQ(ShownFileName("C:\\REPERTOIRE\\DES\\FICHIERS\\MODEMS\\HAYES.MDM"),
            "..\\DES\\FICHIERS\\MODEMS\\HAYES.MDM");
  EXPECT_EQ(ShownFileName(std::string(40, 'B') + "Z"), "..Z");
}

}  // namespace
}  // namespace ui
