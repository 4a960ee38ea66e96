// The directory variables as a program reads them at start.
#include <gtest/gtest.h>

#include "ui/file_names.h"
#include "ui/ui_test_support.h"

namespace ui {
namespace {

class DirectoryVariableTest : public testing::ToolkitTest {};

TEST_F(DirectoryVariableTest, ASetVariableIsNormalisedAndAnnounced) {
  machine.dos().SetEnv("CNFPATH", "c:\\conf*.cnf");
  EXPECT_EQ(ReadDirectoryVariable(tk, kCnfPath), "C:\\CONF\\");
  EXPECT_EQ(testing::RowText(tk, 1, 1, 42), "[Rép. normal fichiers configs..: C:\\CONF\\]");
}

TEST_F(DirectoryVariableTest, UnsetMeansTheCurrentDirectoryAndNoLine) {
  EXPECT_EQ(ReadDirectoryVariable(tk, kMacPath), "");
  EXPECT_EQ(testing::RowText(tk, 1, 1, 5), "     ");
}

TEST_F(DirectoryVariableTest, TheHelpOptionKeepsTheScreenQuiet) {
  machine.dos().SetEnv("ANRPATH", "D:\\ANNU");
  machine.dos().SetCommandTail(" /AIDE");
  EXPECT_EQ(ReadDirectoryVariable(tk, kAnrPath), "D:\\ANNU\\");
  EXPECT_EQ(testing::RowText(tk, 1, 1, 5), "     ");
}

}  // namespace
}  // namespace ui
