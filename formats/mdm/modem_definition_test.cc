// Modem-definition files read as the emulator and the editor read them (keyed form, positional
// fallback, the limits of a line, a value and a file), written as the editor writes them, and
// GENERIC.MDM as the build ships it.
#include "formats/mdm/modem_definition.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "ui/ui_test_support.h"

namespace formats {
namespace {

using Commands = std::map<MdmKey, std::string>;

// The commands a profile holds that are not empty.
Commands NonEmpty(const ModemProfile& profile) {
  Commands commands;
  for (size_t i = 0; i < kMdmKeyCount; ++i) {
    // Empty entries are left out of the map, so a test case lists just the keys it expects, and a
    // command that should have been emptied but was not shows up as an extra key. ENDCMD and
    // PREFIX do not appear after a read, as their values go to endCommand and prefix.
    if (!profile.commands[i].empty()) commands[MdmKey(i)] = std::string(profile.commands[i].view());
  }
  return commands;
}

// The same without the trailing blanks of the compiled-in commands ("O ", "D "): a value of the
// keyed form ends at its first blank, so a file never gives them back.
Commands Trimmed(Commands commands) {
  // For "O " the last non-blank is at index 0, so the erase starts at 1 and leaves "O". For a
  // value of blanks alone, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // goes but the key stays in the map.
  for (auto& [key, value] : commands) value.erase(value.find_last_not_of(' ') + 1);
  return commands;
}

// The defaults are what a file leaves in a compiled-in profile when it sets neither ENDCMD nor
// PREFIX: CR, "+++" and no code text. The tables below fill this struct by position, so the order
// of the fields must not change. A keys value of 0 stands for the positional form.
struct Expected {
  Commands commands;
  uint8_t endCommand = 13;
  std::string escapeSequence = "+++";
  std::string escapeCode;
  char prefix = 0;
  int keys = 0;
};

// The profile is taken by value and its default is built anew at each call, so nothing read in one
// case reaches the next. A case that tests what is kept from before passes its own starting
// profile.
void ExpectRead(const char* what, std::string_view bytes, const Expected& expected,
                MdmReadOptions options = {}, ModemProfile profile = CompiledInProfile()) {
  const int keys = ReadModemDefinition(bytes, options, &profile);
  EXPECT_EQ(keys, expected.keys) << what;
  EXPECT_EQ(NonEmpty(profile), expected.commands) << what;
  EXPECT_EQ(profile.endCommand, expected.endCommand) << what;
  EXPECT_EQ(profile.escapeSequence.view(), expected.escapeSequence) << what;
  EXPECT_EQ(profile.escapeCode.view(), expected.escapeCode) << what;
  // Checked apart from the two texts because they can disagree: the compiled-in profile has "+++"
  // with prefix 0, while a file's "PREFIX = +" sets all three.
  EXPECT_EQ(profile.prefix, expected.prefix) << what;
}

TEST(ModemDefinitionRead, KeyedLines) {
  struct Case {
    const char* what;
    std::string bytes;
    Expected expected;
  };
  const std::string title = "Mon modem\r\n";
  // The number cases turn on 16 bits: 266 is 256 + 10 and gives 10, while 65546 is 65536 + 10 and
  // falls back to 13 instead of wrapping to 10. INITSTR is cut after 20 characters: X0V2B2 is 6,
  // S7=60 makes 11, S11=55 makes 17 and "S0=" fills the field. In "connex==dt ignore" both "=" are
  // skipped and the blank ends the value.
  const Case cases[] = {
      {"a file that sets only CMDSEQ empties every other command and keeps the end code",
       title + "CMDSEQ = AT\r\n",
       {{{kCmdSeq, "AT"}}, 13, "+++", "", 0, 1}},
      {"PREFIX + gives +++ and 043", title + "PREFIX = +\r\n", {{}, 13, "+++", "043", '+', 1}},
      {"PREFIX with nothing after = empties both", title + "PREFIX =\r\n", {{}, 13, "", "", 0, 1}},
      {"PREFIX with a code above 127 is unusable",
       title + "PREFIX = \xE9\r\n",
       {{}, 13, "", "", 0, 1}},
      {"PREFIX takes the first character only",
       title + "PREFIX = #!\r\n",
       {{}, 13, "###", "035", '#', 1}},
      {"ENDCMD 10 is a line feed", title + "ENDCMD = 10\r\n", {{}, 10, "+++", "", 0, 1}},
      {"ENDCMD that is not a number is CR", title + "ENDCMD = 1O\r\n", {{}, 13, "+++", "", 0, 1}},
      {"ENDCMD empty is CR", title + "ENDCMD =\r\n", {{}, 13, "+++", "", 0, 1}},
      {"ENDCMD keeps its low byte", title + "ENDCMD = 266\r\n", {{}, 10, "+++", "", 0, 1}},
      {"ENDCMD past a word is not a number",
       title + "ENDCMD = 65546\r\n",
       {{}, 13, "+++", "", 0, 1}},
      {"RESET ATZ keeps AT", title + "RESET = ATZ\r\n", {{{kReset, "AT"}}, 13, "+++", "", 0, 1}},
      {"each field cut to its length",
       title + "INITSTR = X0V2B2S7=60S11=55S0=0&C1&K3\r\nRTSCTS = &R0&K3\\Q3\r\nUSEDTR = &D1X\r\n",
       {{{kInitStr, "X0V2B2S7=60S11=55S0="}, {kRtsCts, "&R0&K3"}, {kUseDtr, "&D1"}},
        13,
        "+++",
        "",
        0,
        3}},
      {"a line starting with ; changes nothing",
       title + ";CMDSEQ = AT\r\nRESET = Z\r\n",
       {{{kReset, "Z"}}, 13, "+++", "", 0, 1}},
      {"what follows ; is a comment",
       title + "CONNEX = D;PULSES = P\r\n",
       {{{kConnex, "D"}}, 13, "+++", "", 0, 1}},
      {"a key inside a line, letters upper-cased",
       title + "mon dial: connex==dt ignore\r\n",
       {{{kConnex, "DT"}}, 13, "+++", "", 0, 1}},
      {"the first key of the table wins in a line",
       title + "DECONX CMDSEQ = +A\r\n",
       {{{kCmdSeq, "+A"}}, 13, "+++", "", 0, 1}},
      {"the value stops at a blank",
       title + "HP_DEB = M1 M2\r\n",
       {{{kHpDeb, "M1"}}, 13, "+++", "", 0, 1}},
      {"a key met twice counts twice, the later value wins",
       title + "CMDSEQ = AT\r\nCMDSEQ = AX\r\n",
       {{{kCmdSeq, "AX"}}, 13, "+++", "", 0, 2}},
      {"LF CR line ends read as CR LF ones",
       "Titre\n\r\n\rCMDSEQ = AT\n\rTONALT = W\n\r",
       {{{kCmdSeq, "AT"}, {kTonAlt, "W"}}, 13, "+++", "", 0, 2}},
      {"bare CR and bare LF end lines",
       "Titre\rCMDSEQ = AT\nTONALT = W",
       {{{kCmdSeq, "AT"}, {kTonAlt, "W"}}, 13, "+++", "", 0, 2}},
      {"a value right after the key", title + "TEMPO,\r\n", {{{kTempo, ","}}, 13, "+++", "", 0, 1}},
      {"a key without a value counts and empties nothing more",
       title + "CMDSEQ\r\nRESET=Z0\r\n",
       {{{kReset, "Z0"}}, 13, "+++", "", 0, 2}},
      {"no end of line after the last value",
       title + "DECONX = H0",
       {{{kDeconx, "H0"}}, 13, "+++", "", 0, 1}},
  };
  for (const Case& k : cases) ExpectRead(k.what, k.bytes, k.expected);
}

TEST(ModemDefinitionRead, LimitsOfALineAndOfAFile) {
  // A line is looked at up to its 255th character: a key beyond is not seen, a value that
  // crosses it is cut there.
  const std::string filler(250, 'X');
  // 250 filler characters and 3 blanks put the C of CMDSEQ at character 254, so just "CM" lies
  // within the limit and no key is recognised. RESET on the next line is the one key counted.
  ExpectRead("a key past the 255th character",
             "T\r\n" + filler + "   CMDSEQ = AT\r\nRESET = Z0\r\n",
             {{{kReset, "Z0"}}, 13, "+++", "", 0, 1});
  // 242 blanks and the 10 characters of "INITSTR = " make 252, which leaves room for A, B and C at
  // 253 to 255.
  ExpectRead("a value cut at the 255th character",
             "T\r\n" + std::string(242, ' ') + "INITSTR = ABCDEFGH\r\n",
             {{{kInitStr, "ABC"}}, 13, "+++", "", 0, 1});
  // The filler is 260 characters long, so RESET lies wholly past the limit. If the remainder were
  // taken as a new line, RESET would be found there and the count would be 2.
  ExpectRead("the rest of a long line is skipped, not read as a line",
             "T\r\n" + filler + std::string(10, 'Y') + " RESET = Z0\r\nTONALT = W\r\n",
             {{{kTonAlt, "W"}}, 13, "+++", "", 0, 1});

  // At most 36 keys are read from a file; the 37th is not.
  std::string many = "T\r\n";
  for (int i = 0; i < 35; ++i) many += "TONALT = W\r\n";
  // The 35 repeated TONALT lines use up the limit although they set a single command. DECONX is
  // the 36th key and is read; CMDSEQ is the 37th, so its command stays empty as the reader left it
  // at the start.
  ExpectRead("36 keys", many + "DECONX = H0\r\nCMDSEQ = AT\r\n",
             {{{kTonAlt, "W"}, {kDeconx, "H0"}}, 13, "+++", "", 0, 36});
}

TEST(ModemDefinitionRead, PositionalFormWhenNoKeyIsFound) {
  const std::string values[] = {"AT",  "10", "+",   "Z",  "Q0", "Q1", "E0",  "E1", "&D1",
                                "&D2", "O",  "&K3", "M0", "M1", "M2", "M3",  "L",  "P",
                                "T",   "D",  "A",   "H",  ",",  "W",  "X4V1"};
  // Neither the title nor the text after the values may contain a key's word, even in lower case,
  // since one recognised key is enough to keep the reader from the positional form.
  std::string file = "Ancien pilote, sans cles\r\n";
  for (const std::string& v : values) file += v + " valeur de la ligne\r\n";
  Commands commands;
  for (size_t i = 0; i < kMdmKeyCount; ++i) {
    // These two lines still take their place in the order, but their values are expected in
    // endCommand and in the escape fields. The other values all fit their fields, so they are
    // expected uncut.
    if (i != kEndCmd && i != kPrefix) commands[MdmKey(i)] = values[i];
  }
  ExpectRead("the 25 values in table order", file, {commands, 10, "+++", "043", '+', 0});

  // "10x" is not a number and gives CR, and the code 233 of \xE9 is above 127, so both escape
  // texts are emptied. The file stops after RESET, and the keys without a line stay empty.
  ExpectRead("values cut to their fields, letters upper-cased",
             "titre\r\nATX pour ATtention\r\n10x\r\n\xE9 pas de code\r\nz0 remise a zero\r\n",
             {{{kCmdSeq, "AT"}, {kReset, "Z0"}}, 13, "", "", 0, 0});
  // With no line in the place of ENDCMD or PREFIX, the end code and "+++" stay as they were. This
  // differs from a PREFIX line without a value, which empties the escape texts.
  ExpectRead("a file that is neither gives empty commands", "juste un titre\r\n", {});
}

TEST(ModemDefinitionRead, EditorKeysWantTheirBlank) {
  const std::string file = "T\r\nRESET=Z0\r\nTEMPO=,\r\nTONALT = W\r\n";
  ExpectRead("the emulator reads RESET= and TEMPO=", file,
             {{{kReset, "Z0"}, {kTempo, ","}, {kTonAlt, "W"}}, 13, "+++", "", 0, 3});
  // "RESET=" lacks the blank that belongs to the editor's key "RESET ", so the line is passed over
  // and not counted. TONALT has the same spelling in both modes and is still found.
  ExpectRead("the editor does not", file, {{{kTonAlt, "W"}}, 13, "+++", "", 0, 1},
             MdmReadOptions{.editorKeys = true});
}

TEST(ModemDefinitionRead, EndCodeAndEscapeStayUnlessTheFileSetsThem) {
  ModemProfile before = CompiledInProfile();
  before.endCommand = 10;
  before.SetEscape("#");
  // 10 and "#" differ from the compiled-in values, so a reader that went back to CR or "+++" would
  // fail here. The options are the default ones, with freshEndAndEscape off.
  ExpectRead("kept from the previous file", "T\r\nCMDSEQ = AT\r\n",
             {{{kCmdSeq, "AT"}}, 10, "###", "035", '#', 1}, {}, before);
}

// The key lines as the editor writes them, by hand.
const char kHandWrittenGeneric[] =
    "Pilote GENERIC : modems compatibles Hayes\n\r\n\r"
    "CMDSEQ = AT       ;Pr\202fixe des commandes\n\r"
    "ENDCMD = 13       ;Fin des commandes\n\r"
    "PREFIX = +        ;Code pour la s\202quence d'\202chappement\n\r"
    "RESET  = Z0       ;Reset du modem\n\r"
    "MSG_ON = Q0       ;Activation des messages du modem\n\r"
    "MSGOFF = Q1       ;D\202sactivation de ces messages\n\r"
    "ECHOFF = E0       ;Echo des commandes d\202sactiv\202\n\r"
    "ECHOON = E1       ;Echo des commandes activ\202\n\r"
    "USEDTR = &D1      ;Contr\223le du modem par DTR\n\r"
    "USEPFX = &D2      ;Contr\223le modem par s\202quence Escape\n\r"
    "CMDOFF = O        ;Restitution du mode \"donn\202es\"\n\r"
    "RTSCTS = &R0&K3   ;Activation de RTS/CTS en bilat\202ral\n\r"
    "HP_JMS = M0       ;Haut-parleur: Jamais\n\r"
    "HP_DEB = M1       ;Haut-parleur: Au d\202but\n\r"
    "HP_TJS = M2       ;Haut-parleur: Toujours\n\r"
    "HP_APL = M3       ;Haut-parleur: A l'appel\n\r"
    "SON_HP = L        ;Niveau sonore HP\n\r"
    "PULSES = P        ;Num\202rotation par implusions\n\r"
    "M_FREQ = M        ;Num\202rotation en multifr\202quence\n\r"
    "CONNEX = D        ;Commande \"num\202rotation\"\n\r"
    "CNXREP = A        ;Commande \"connexion-r\202ponse\"\n\r"
    "DECONX = H0       ;Commande \"raccroche\"\n\r"
    "TEMPO  = ,        ;Temporisation dans la num\202rotation\n\r"
    "TONALT = W        ;Attente de tonalit\202\n\r"
    "INITSTR = X0V2B2  ;S\202quence d'initialisation sp\202ciale\n\r"
    "\x1A";

TEST(ModemDefinitionWrite, GenericFileAsShippedByteForByte) {
  // Binary mode matters on platforms whose text mode translates line ends or stops at Ctrl-Z: the
  // LF CR order and the final \x1A are part of the comparison.
  std::ifstream in(std::string(SUITE_DIST_DIR) + "/GENERIC.MDM", std::ios::binary);
  ASSERT_TRUE(in) << "the build writes GENERIC.MDM into dist/";
  // istreambuf_iterator hands over the raw bytes; istream_iterator would skip the blanks and line
  // ends.
  const std::string shipped(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(shipped, std::string(kHandWrittenGeneric));
}

TEST(ModemDefinitionWrite, GenericFileReadsBackToTheCompiledInProfileWithItsEscape) {
  // Read over a profile that differs everywhere, so that every field must come from the file.
  ModemProfile profile;
  // Assign bypasses SetCommand and its cut by key length, so the entries of ENDCMD and PREFIX,
  // whose length is 0, are filled too. The reader has to empty them as well for the comparison
  // below to hold.
  for (auto& command : profile.commands) command.Assign("ZZ");
  profile.endCommand = 0;
  const int keys = ReadModemDefinition(kHandWrittenGeneric, {}, &profile);
  // One for each key of the table; the last line, with the Ctrl-Z alone, adds none.
  EXPECT_EQ(keys, 25);
  const ModemProfile compiledIn = CompiledInProfile();
  EXPECT_EQ(NonEmpty(profile), Trimmed(NonEmpty(compiledIn)));
  EXPECT_EQ(profile.endCommand, compiledIn.endCommand);
  // The one difference: the escape character every Hayes modem takes.
  EXPECT_EQ(compiledIn.prefix, 0);
  // The compiled-in "+++" comes without its code text, so the "043" expected below can only be
  // derived from the PREFIX line.
  EXPECT_TRUE(compiledIn.escapeCode.empty());
  EXPECT_EQ(profile.prefix, '+');
  EXPECT_EQ(profile.escapeSequence.view(), "+++");
  EXPECT_EQ(profile.escapeCode.view(), "043");
}

TEST(ModemDefinitionWrite, TitleKeptForTheEditor) {
  EXPECT_EQ(ModemFileTitle("Mon modem\r\nCMDSEQ = AT\r\n"), "Mon modem");
  EXPECT_EQ(ModemFileTitle("LF CR\n\r"), "LF CR");
  EXPECT_EQ(ModemFileTitle(std::string(150, 'T')), std::string(100, 'T'));
  // The first byte is taken without a look at its value, and the LF after it then ends the title.
  // An empty first line therefore gives a title of one CR, not an empty one.
  EXPECT_EQ(ModemFileTitle("\r\nCMDSEQ = AT"), "\r") << "the first byte always";
  EXPECT_EQ(ModemFileTitle(""), "");
}

TEST(ModemDefinitionWrite, EditorFormOfLongValuesAndOfNoEscape) {
  ModemProfile profile = CompiledInProfile();
  // Exactly 20 characters, the full INITSTR field, so nothing is cut here and the line written
  // below shows the longest value possible. The RTSCTS value likewise fills its 6.
  profile.SetCommand(kInitStr, "X4V1B0S7=60S11=55&C1");
  profile.SetCommand(kRtsCts, "&K3\\Q3");
  profile.endCommand = 10;
  const std::string text = WriteModemDefinition(std::string(120, 'T'), profile);
  // 104 is the 100 title characters and two LF CR pairs, one ending the title and one for the
  // empty line.
  EXPECT_EQ(text.substr(0, 104), std::string(100, 'T') + "\n\r\n\r") << "title cut at 100";
  EXPECT_NE(text.find("\n\rENDCMD = 10       ;Fin"), std::string::npos);
  // The compiled-in "+++" does not reach the file, because PREFIX is written from prefix, which is
  // 0 here. The 8 characters of "PREFIX =" are followed by 10 blanks to bring ";" to column 19.
  EXPECT_NE(text.find("\n\rPREFIX =          ;Code"), std::string::npos);
  EXPECT_NE(text.find("\n\rRTSCTS = &K3\\Q3   ;Activ"), std::string::npos);
  EXPECT_NE(text.find("\n\rINITSTR = X4V1B0S7=60S11=55&C1;S\202q"), std::string::npos)
      << "a value longer than its column is followed by ; at once";
  ModemProfile back = CompiledInProfile();
  // Without an escape character set beforehand, the check for prefix 0 would also pass if the
  // reader ignored the empty PREFIX line.
  back.SetEscape("+");
  ReadModemDefinition(text, {.editorKeys = true}, &back);
  EXPECT_EQ(NonEmpty(back), Trimmed(NonEmpty(profile)));
  EXPECT_EQ(back.endCommand, 10);
  EXPECT_EQ(back.prefix, 0) << "an empty PREFIX line takes the escape away";
}

// The order of the bases matters: C++ builds them as listed, so DriveHolder has its drive ready
// when ToolkitTest is given the path. The other way round, the path would be taken from a drive
// not yet constructed.
class ModemDefinitionFileTest : public ui::testing::DriveHolder, public ui::testing::ToolkitTest {
 protected:
  ModemDefinitionFileTest() : ToolkitTest(ui::testing::WithDrive(drive.path())) {}
};

TEST_F(ModemDefinitionFileTest, FailedLoadKeepsTheProfileAndSaysSo) {
  ModemProfile profile = CompiledInProfile();
  // This gives the profile a code text that the compiled-in one lacks, so replacing it with a
  // fresh compiled-in profile would be noticed at the end.
  profile.SetEscape("+");
  std::string errorRow;
  // The error box stays until a key; what it says is read while it is shown.
  At(200, [&] {
    for (int row = 1; row <= 25; ++row) {
      const std::string text = ui::testing::RowText(tk, row);
      if (text.find("Erreur") != std::string::npos) errorRow = text;
    }
  });
  // The look at the screen and the key are both arranged before the load, which does not return
  // while its box waits. The look at 200 must come before the Esc at 400, or the box would be
  // gone.
  Keys({"Esc"}, 400);
  flags.MessageDelay = 0;
  const uint16_t status = LoadModemProfile(tk, "C:\\ABSENT.MDM", {}, &profile);
  // 2 is the DOS code for a file not found.
  EXPECT_EQ(status, 2);
  // The message constant holds the è as the CP437 byte \212, while the row is compared with the
  // accent in this source's own encoding, so the expected text cannot be replaced by
  // kMdmAccessError.
  EXPECT_NE(errorRow.find("Erreur d'accès au(x) .MDM"), std::string::npos) << errorRow;
  // A read starts by emptying every command, so commands still in place show that the failure came
  // before the reader touched the profile.
  EXPECT_EQ(NonEmpty(profile), NonEmpty(CompiledInProfile()));
  EXPECT_EQ(profile.escapeCode.view(), "043");
}

TEST_F(ModemDefinitionFileTest, SavedAndLoadedThroughTheFileServices) {
  ModemProfile profile = GenericProfile();
  // "DT" differs from the compiled-in "D ", so it can reach the second profile only through the
  // file.
  profile.SetCommand(kConnex, "DT");
  ASSERT_EQ(SaveModemProfile(tk, "C:\\MODEM.MDM", "Titre du fichier", profile), 0);
  ModemProfile back = CompiledInProfile();
  std::string title;
  // The editor's key spellings suit a file that SaveModemProfile wrote, as it puts the blank after
  // RESET and TEMPO.
  ASSERT_EQ(LoadModemProfile(tk, "C:\\MODEM.MDM", {.editorKeys = true}, &back, &title), 0);
  EXPECT_EQ(title, "Titre du fichier");
  EXPECT_EQ(NonEmpty(back), Trimmed(NonEmpty(profile)));
  // The file holds just the "+" of PREFIX; the code text is derived from it again on reading, and
  // was empty in the profile before.
  EXPECT_EQ(back.escapeCode.view(), "043");
}

}  // namespace
}  // namespace formats
