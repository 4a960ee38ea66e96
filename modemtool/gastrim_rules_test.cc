// GASTRIM's decisions without a screen: how a file reads into the items, how the items write
// back, the item keys, the command line, the patterns and the name in the border.
#include "modemtool/gastrim_rules.h"

#include <gtest/gtest.h>

#include <map>

#include "modemtool/gastrim.h"
#include "ui/keys.h"

namespace modemtool {
namespace {

using Values = std::map<int, std::string>;  // item -> value as shown

// One file's bytes and the items they must give. The expected map is sparse: the loop below looks
// at all 25 items and decides what an absent one must show.
struct ReadCase {
  const char* what;
  std::string bytes;
  Values expected;  // the items looked at; every command item not listed must be empty
};

TEST(GastrimReading, FilesAsTheEditorShowsThem) {
  // The keyed cases name their items, while the positional one gives them by line order after the
  // title, the words behind each value being left out. An end code read from a file keeps its low
  // byte, 300 - 256 = 44, whereas the same number typed in the editor is refused.
  const ReadCase cases[] = {
      {"keyed",
       "Titre\r\nCMDSEQ = AT ;x\r\nRESET  = Z1\r\nINITSTR = X4\r\n",
       {{1, "AT"}, {2, "13"}, {3, ""}, {4, "Z1"}, {25, "X4"}}},
      {"positional",
       "Titre\r\nAT debut\r\n10 fin\r\n+ esc\r\nZ0 init\r\n",
       {{1, "AT"}, {2, "10"}, {3, "+"}, {4, "Z0"}}},
      {"RESET=Z0 as the emulator reads it", "T\r\nRESET=Z0\r\n", {{4, "Z0"}}},
      {"TEMPO=, as the emulator reads it", "T\r\nTEMPO=,\r\n", {{23, ","}}},
      {"ENDCMD 10", "T\r\nENDCMD = 10\r\n", {{2, "10"}}},
      {"ENDCMD 300 keeps its low byte", "T\r\nENDCMD = 300\r\n", {{2, "44"}}},
      {"ENDCMD text is CR", "T\r\nENDCMD = DIX\r\n", {{2, "13"}}},
      {"PREFIX +", "T\r\nPREFIX = +\r\n", {{3, "+"}}},
      {"PREFIX empty", "T\r\nPREFIX =\r\n", {{3, ""}}},
      {"PREFIX above 127", "T\r\nPREFIX = \xB0\r\n", {{3, ""}}},
      {"LF CR line ends", "T\n\rCMDSEQ = AT\n\rDECONX = H0\n\r", {{1, "AT"}, {22, "H0"}}},
      {"lower case read upper-cased", "t\r\ncnxrep = a\r\n", {{21, "A"}}},
  };
  for (const ReadCase& c : cases) {
    // A new profile for each case, so that no value can come from the file read before it.
    formats::ModemProfile profile = formats::CompiledInProfile();
    formats::ReadModemDefinition(c.bytes, kGastrimReading, &profile);
    for (int item = 1; item <= kItemCount; ++item) {
      const auto found = c.expected.find(item);
      if (found != c.expected.end()) {
        EXPECT_EQ(ItemValue(profile, item), found->second) << c.what << " item " << item;
      } else if (item != 2 && item != 3) {
        // Items 2 and 3 are looked at only where a case lists them, because an end code not given
        // shows as 13 and not as empty text.
        EXPECT_EQ(ItemValue(profile, item), "") << c.what << " item " << item;
      }
    }
  }
}

// The same profile is read into twice on purpose. The second file names neither ENDCMD nor PREFIX,
// so the 10 and the "#" of the first must give way to the start values and not leak into the next
// file.
TEST(GastrimReading, EachFileStartsFromTheStartValues) {
  formats::ModemProfile profile = formats::CompiledInProfile();
  formats::ReadModemDefinition("A\r\nENDCMD = 10\r\nPREFIX = #\r\nCMDSEQ = AT\r\n", kGastrimReading,
                               &profile);
  // These two are assertions because the rest proves nothing unless the first file really changed
  // both values.
  ASSERT_EQ(ItemValue(profile, 2), "10");
  ASSERT_EQ(ItemValue(profile, 3), "#");
  formats::ReadModemDefinition("B\r\nCMDSEQ = AT\r\n", kGastrimReading, &profile);
  EXPECT_EQ(ItemValue(profile, 2), "13");
  EXPECT_EQ(ItemValue(profile, 3), "");
  // The write is checked as well as the display: a "#" left in the profile would otherwise be
  // saved into a file that never held it.
  EXPECT_EQ(formats::WriteModemDefinition("B", profile).find("PREFIX = #"), std::string::npos);
}

// The editor's keyed form of a profile holding only CMDSEQ, RESET and INITSTR.
const char kSparseFile[] =
    "Vieux modem\n\r\n\r"
    "CMDSEQ = AT       ;Pr\202fixe des commandes\n\r"
    "ENDCMD = 10       ;Fin des commandes\n\r"
    "PREFIX = +        ;Code pour la s\202quence d'\202chappement\n\r"
    "RESET  = Z0       ;Reset du modem\n\r"
    "MSG_ON =          ;Activation des messages du modem\n\r"
    "MSGOFF =          ;D\202sactivation de ces messages\n\r"
    "ECHOFF =          ;Echo des commandes d\202sactiv\202\n\r"
    "ECHOON =          ;Echo des commandes activ\202\n\r"
    "USEDTR =          ;Contr\223le du modem par DTR\n\r"
    "USEPFX =          ;Contr\223le modem par s\202quence Escape\n\r"
    "CMDOFF =          ;Restitution du mode \"donn\202es\"\n\r"
    "RTSCTS =          ;Activation de RTS/CTS en bilat\202ral\n\r"
    "HP_JMS =          ;Haut-parleur: Jamais\n\r"
    "HP_DEB =          ;Haut-parleur: Au d\202but\n\r"
    "HP_TJS =          ;Haut-parleur: Toujours\n\r"
    "HP_APL =          ;Haut-parleur: A l'appel\n\r"
    "SON_HP =          ;Niveau sonore HP\n\r"
    "PULSES =          ;Num\202rotation par implusions\n\r"
    "M_FREQ =          ;Num\202rotation en multifr\202quence\n\r"
    "CONNEX =          ;Commande \"num\202rotation\"\n\r"
    "CNXREP =          ;Commande \"connexion-r\202ponse\"\n\r"
    "DECONX =          ;Commande \"raccroche\"\n\r"
    "TEMPO  =          ;Temporisation dans la num\202rotation\n\r"
    "TONALT =          ;Attente de tonalit\202\n\r"
    "INITSTR =         ;S\202quence d'initialisation sp\202ciale\n\r";

// Compares the whole file byte for byte: the title comes back, "Z0 init" is reduced to its value,
// items without a value keep their keyed line, and the CR LF ends of the input become LF CR.
TEST(GastrimSaving, PositionalFileRewrittenInTheKeyedFormWithItsTitle) {
  const std::string positional = "Vieux modem\r\nAT\r\n10\r\n+\r\nZ0 init\r\n";
  formats::ModemProfile profile = formats::CompiledInProfile();
  formats::ReadModemDefinition(positional, kGastrimReading, &profile);
  EXPECT_EQ(formats::WriteModemDefinition(formats::ModemFileTitle(positional), profile),
            kSparseFile);
}

// Checks the padding between a value and its comment. The ";" stands at the same column on each
// short line: "CMDSEQ = " takes 9 characters and its value 9, "INITSTR = " takes 10 and its value
// 8.
TEST(GastrimSaving, LinesOfTheKeyedForm) {
  formats::ModemProfile profile = formats::CompiledInProfile();
  formats::ReadModemDefinition("T\r\nRESET=Z0\r\n", kGastrimReading, &profile);
  // The file read above gives no CMDSEQ, so this value can reach the written text only through
  // StoreItem.
  StoreItem(profile, 1, "AT");
  const std::string keyed = formats::WriteModemDefinition("T", profile);
  EXPECT_NE(keyed.find("\n\rCMDSEQ = AT       ;Pr\202fixe des commandes\n\r"), std::string::npos);
  EXPECT_NE(keyed.find("\n\rRESET  = Z0       ;Reset"), std::string::npos)
      << "RESET=Z0 is kept, not erased";
  StoreItem(profile, 25, "X0V2B2");
  EXPECT_NE(formats::WriteModemDefinition("T", profile).find("\n\rINITSTR = X0V2B2  ;S\202q"),
            std::string::npos)
      << "INITSTR's column is one narrower";
  // This value has exactly the 20 characters item 25 can hold. It overruns the 8 of its column, so
  // no blank is left before the ";" and nothing is cut.
  StoreItem(profile, 25, "X4V1B0S7=60S11=55&C1");
  EXPECT_NE(
      formats::WriteModemDefinition("T", profile).find("\n\rINITSTR = X4V1B0S7=60S11=55&C1;S\202q"),
      std::string::npos)
      << "a value longer than its column";
}

TEST(GastrimEditing, StoredValues) {
  struct Case {
    int item;
    const char* typed;
    const char* shown;
  };
  // 255 is the last end code taken; 256, 300 and empty text leave the 13 that was there. "ATX" is
  // cut to the two characters item 1 holds, and the doubled backslash is a single one in the
  // value, which makes six characters in all.
  const Case cases[] = {
      {2, "10", "10"},
      {2, "255", "255"},
      {2, "256", "13"},
      {2, "300", "13"},
      {2, "", "13"},
      {1, "ATX", "AT"},
      {3, "+", "+"},
      {3, "", ""},
      {12, "&K3\\Q3", "&K3\\Q3"},
      {25, "X0V2B2", "X0V2B2"},
  };
  for (const Case& c : cases) {
    // Starting anew is what makes a refused end code show 13 and not the 255 stored by an earlier
    // case.
    formats::ModemProfile profile = formats::CompiledInProfile();
    StoreItem(profile, c.item, c.typed);
    EXPECT_EQ(ItemValue(profile, c.item), c.shown) << c.item << " " << c.typed;
  }
}

// An edit is kept only when the file the editor writes gives it back, to the editor and to the
// emulator, and leaves every other command as it was.
TEST(GastrimEditing, ValuesTheFileCannotKeepAreRefused) {
  struct Case {
    int item;
    const char* typed;
    bool kept;
  };
  const Case cases[] = {
      {25, "X0V2B2", true},    // the usual string
      {25, "", true},          // nothing
      {12, "&K3\\Q3", true},   // signs
      {3, "+", true},          // the usual escape character
      {2, "10", true},         // an end code
      {2, "999", true},        // refused by the end code's own rule: the file unchanged
      {25, "X0;V2", false},    // the rest would be a comment
      {25, "=X0", false},      // the "=" taken for the separator
      {3, "=", false},         // an escape character the file cannot hold
      {3, ";", false},         // nor this one
      {25, "X0RESET", false},  // read as the key RESET, INITSTR lost
      {25, "CMDSEQ", false},   // and this one would empty the command prefix
      {1, "A=", true},         // an "=" past the first character stays
  };

  for (const Case& c : cases) {
    // The profile passed in is left as it was, since the edit is tried on a copy; the cases
    // therefore do not depend on their order.
    EXPECT_EQ(FileKeepsItem(formats::CompiledInProfile(), c.item, c.typed), c.kept)
        << c.item << " " << c.typed;
  }
}

TEST(GastrimKeys, ItemMoves) {
  struct Case {
    int item;
    uint8_t key;
    int next;
  };
  // The cases take in the ends of each column, where the arithmetic changes: 12 and 13 join the
  // two columns for Up and Down, 24 and 25 leave the pairs of items for the lone last row.
  const Case cases[] = {
      {1, ui::kKeyTab, 2},     {25, ui::kKeyTab, 1},    {24, ui::kKeyDown, 25},
      {25, ui::kKeyDown, 1},   {1, ui::kKeyUp, 25},     {13, ui::kKeyUp, 12},
      {7, ui::kKeyHome, 1},    {7, ui::kKeyEnd, 12},    {7, ui::kKeyPgUp, 13},
      {7, ui::kKeyPgDn, 25},   {1, ui::kKeyRight, 13},  {13, ui::kKeyRight, 2},
      {12, ui::kKeyRight, 24}, {23, ui::kKeyRight, 12}, {24, ui::kKeyRight, 25},
      {25, ui::kKeyRight, 1},  {1, ui::kKeyLeft, 25},   {25, ui::kKeyLeft, 24},
      {24, ui::kKeyLeft, 12},  {13, ui::kKeyLeft, 1},   {2, ui::kKeyLeft, 13},
      {12, ui::kKeyLeft, 23},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveItem(c.item, c.key), c.next) << c.item << " key " << int(c.key);
  }
  // No value is not the same as staying in place: it tells the caller that the key is not a move
  // and is free for another use.
  EXPECT_EQ(MoveItem(5, ui::kKeyF1), std::nullopt);
  EXPECT_EQ(MoveItem(5, 'A'), std::nullopt);
  // Right visits every item once in reading order, and Left retraces it.
  int item = 1;
  std::vector<int> order;
  // The item is noted before the move, so order begins with 1 and the 25th move must come back to
  // it.
  for (int i = 0; i < kItemCount; ++i) {
    order.push_back(item);
    item = *MoveItem(item, ui::kKeyRight);
  }
  EXPECT_EQ(item, 1);
  EXPECT_EQ(order, (std::vector<int>{1,  13, 2,  14, 3,  15, 4,  16, 5,  17, 6,  18, 7,
                                     19, 8,  20, 9,  21, 10, 22, 11, 23, 12, 24, 25}));
  // Begins on item 1, where the walk to the right ended. The first Left must wrap to 25, which is
  // order[24], and the last one must give order[0], item 1.
  for (int i = kItemCount - 1; i >= 0; --i) {
    item = *MoveItem(item, ui::kKeyLeft);
    EXPECT_EQ(item, order[size_t(i)]);
  }
}

// Ties the table of texts to the layout. CP437 takes one byte for a character, so size() counts
// screen cells, and a label of 14 ends just where its value begins.
TEST(GastrimItems, PlacesAndLimits) {
  for (int item = 1; item <= kItemCount; ++item) {
    const ItemPlace place = PlaceOf(item);
    EXPECT_EQ(place.valueColumn, place.labelColumn + 14) << item;
    EXPECT_EQ(kItems[size_t(item - 1)].label.size(), 14u) << item;
    EXPECT_EQ(kItems[size_t(item - 1)].help.size(), 38u) << item;
    // The field (one column wider than the value) stays inside the frame.
    EXPECT_LE(place.valueColumn + MaxLength(item), 39) << item;
  }
  // Items 12 and 13 stand at opposite ends of their columns, so these rows catch a wrong offset in
  // either half of PlaceOf.
  EXPECT_EQ(PlaceOf(13).row, 7);
  EXPECT_EQ(PlaceOf(12).row, 18);
  EXPECT_EQ(PlaceOf(25).row, 19);
  EXPECT_EQ(MaxLength(2), 3);
  EXPECT_EQ(MaxLength(3), 1);
  EXPECT_EQ(MaxLength(12), 6);
  EXPECT_EQ(MaxLength(25), 20);
}

TEST(GastrimCommandLine, Options) {
  struct Case {
    std::vector<std::string> args;
    bool usage, viewOnly, exploding;
  };
  // A digit ends a word, so "/V2" and "/visu9" still count, while "/VI" is neither the short nor
  // the long form. Words without a "/" set nothing, and options add up over several arguments as
  // well as within one.
  const Case cases[] = {
      {{}, false, false, false},          {{"/?"}, true, false, false},
      {{"/v"}, false, true, false},       {{"/VISU"}, false, true, false},
      {{"/V2"}, false, true, false},      {{"/V/X"}, false, true, true},
      {{"/Explose"}, false, false, true}, {{"/VI"}, false, false, false},
      {{"V", "X"}, false, false, false},  {{"/X", "/visu9"}, false, true, true},
  };
  for (const Case& c : cases) {
    const GastrimOptions o = ParseGastrimOptions(c.args);
    // Only the first argument names a failing case; the empty command line has none to take.
    const std::string what = c.args.empty() ? "" : c.args[0];
    EXPECT_EQ(o.usage, c.usage) << what;
    EXPECT_EQ(o.viewOnly, c.viewOnly) << what;
    EXPECT_EQ(o.exploding, c.exploding) << what;
  }
}

// Code 3 has no text of its own and goes through the general system error line. For the usage text
// only the first line is compared.
TEST(GastrimEnd, EndLines) {
  EXPECT_EQ(EndLines(0, false), std::vector<std::string>{"Fin normale de GASTRIM."});
  EXPECT_EQ(EndLines(0, true), std::vector<std::string>{"Interruption du programme."});
  EXPECT_EQ(EndLines(18, false), std::vector<std::string>{"Aucun fichier \".MDM\" trouv\202 !..."});
  EXPECT_EQ(EndLines(3, false), std::vector<std::string>{"Erreur syst\212me n\370 3."});
  EXPECT_EQ(EndLines(7, false).front(), "Syntaxe : GASTRIM [/<options>]");
}

}  // namespace
}  // namespace modemtool
