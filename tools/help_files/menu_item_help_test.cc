// The help of every menu item: F1 on an item opens, at its first page, the file its menu's name
// and its number give. Each such file must be shipped and read back with a title and a whole body,
// and no item file may be shipped that no item opens (a misspelt 8.3 name would hide its help).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "formats/hlp/help_file.h"
#include "menus/menu_tables.h"
#include "menus/run_menu.h"
#include "tests/support/files.h"

namespace help_files {
namespace {

bool Blank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// The item files every named menu's items open, from the records themselves.
std::set<std::string> ItemHelpFiles() {
  std::set<std::string> names;
  for (const menus::NamedMenu& menu : menus::kNamedMenus) {
    for (const menus::MenuItem& item : menu.record->items) {
      if (item.text.length == 0 || item.helpSuffix.length == 0) continue;
      names.insert(menus::ItemHelpFile(menu.name, item.helpSuffix.view()));
    }
  }
  return names;
}

TEST(MenuItemHelp, EveryItemOpensAShippedPageAndNoFileIsLeftOver) {
  const std::set<std::string> names = ItemHelpFiles();
  // Separators carry no help; everything else does, MAIN's sixteen items among them.
  EXPECT_TRUE(names.contains("MAIN16.HLP"));
  EXPECT_TRUE(names.contains("COULEU18.HLP"));
  EXPECT_FALSE(names.contains("COULEU13.HLP"));  // a separator
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_LE(name.size(), 12u);  // 8.3
    const std::string image = suite_test::ReadFile(std::string(SUITE_DIST_DIR "/") + name);
    ASSERT_FALSE(image.empty());
    ASSERT_GE(formats::HelpPageCount(image), 1);
    // The page F1 opens: its title and its body as the viewer writes them, every line in place.
    const auto title = formats::FindHelpEntry(image, formats::HelpEntry::kTitle, 1);
    const auto body = formats::FindHelpEntry(image, formats::HelpEntry::kBody, 1);
    ASSERT_TRUE(title && body);
    EXPECT_FALSE(Blank(formats::TitleText(image, *title)));
    EXPECT_FALSE(Blank(formats::BodyText(image, *body)));
    for (int line = 1; line <= formats::kHelpBodyLines; ++line) {
      const auto field = formats::BodyLineField(image, 1, line);
      ASSERT_TRUE(field) << line;
      EXPECT_EQ(field->length, formats::kHelpLineLength) << line;
    }
  }

  // Every other help file shipped is one of the suite's own two.
  for (const auto& entry : std::filesystem::directory_iterator(SUITE_DIST_DIR)) {
    if (entry.path().extension() != ".HLP") continue;
    const std::string name = entry.path().filename().string();
    if (name == "QUILMAR.HLP" || name == "ANNUAIRE.HLP") continue;
    EXPECT_TRUE(names.contains(name)) << name << " is opened by no menu item";
  }
}

}  // namespace
}  // namespace help_files
