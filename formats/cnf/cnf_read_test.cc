// Reading configuration files: keys anywhere in a line, port lines, the older positional layout,
// the checks of every value and the file section.
#include <gtest/gtest.h>

#include <string>

#include "formats/cnf/cnf_file.h"

namespace formats::cnf {
namespace {

// Drops the ReadResult; the tests that look at portsDefined call ReadConfiguration themselves.
ConfigRecord Read(std::string_view text, const ReadContext& context = {},
                  ConfigRecord record = ConfigRecord::Defaults()) {
  ReadConfiguration(text, context, &record);
  return record;
}

TEST(CnfKeyed, LinesInAnyOrderCaseAndPlace) {
  struct Case {
    const char* text;
    SettingIndex setting;
    int value;
  };
  // At most three digits are taken and the number is then held to 255, what a byte can carry: 256
  // and 999 give 255, while 1000 gives 100. An odd _TEMPO goes down to the even number below it, 3
  // to 2 and 9 to 8. A sign before the digits is passed over, so -5 gives 5.
  const Case cases[] = {
      {"COM2=02F8:3\r\n_COM=3\r\n", kCom, 3},
      {"_COM=3\r\nCOM2=02F8:3\r\n", kCom, 2},  // a port line after _COM selects its port
      {"  _com = 2 ;le port\n", kCom, 2},
      {"; voir _AIDE 12 plus bas\r\n", kAide, 12},
      {"_COM=2 ;pas COM1\r\n", kCom, 2},  // _COM is tried before COM1
      {"_NIVSON=1\r\n", kNivSon, 1},
      {"_NIVSON=1\r\n", kSon, 1},  // _SON left alone
      {"_SON=0\r\n", kSon, 0},
      {"_MAXCNX=255\r", kMaxCnx, 255},
      {"_MAXCNX=256\r", kMaxCnx, 255},
      {"_MAXCNX=999\r", kMaxCnx, 255},
      {"_MAXCNX=1000\r", kMaxCnx, 100},  // three digits at most
      {"_AIDE=\r\n", kAide, 7},          // no digit: unchanged
      {"_AIDE=x;y\r\n", kAide, 7},
      {"_AIDE=-5\r\n", kAide, 5},
      {"_TEMPO=3\r\n", kTempo, 2},
      {"_TEMPO=9\r\n", kTempo, 8},
      {"_DEBUG=2\r\n", kDebug, 0},  // only 1 is on
      {"_DEBUG=1\r\n", kDebug, 1},
      {"_CHRONO=2\r\n", kChrono, 1},  // any value but 0 is on
      {"_CHRONO=0\r\n", kChrono, 0},
      {"_COULR=7\r\n", kCoulr, 1},
  };
  for (const Case& c : cases) {
    ConfigRecord before = ConfigRecord::Defaults();
    // 7 lies within the 1 to 100 the checks accept, so a row expecting 7 shows a value left alone,
    // not one put back to its default.
    before.values[kAide] = 7;
    EXPECT_EQ(Read(c.text, {}, before).values[c.setting], c.value) << c.text;
  }
}

TEST(CnfKeyed, WhileConnectedTheLineSettingsStay) {
  const char kText[] = "_MODEM=2\r\n_COM=3\r\n_MODTRM=3\r\nCOM4=02E8:3\r\n_AIDE=5\r\n";
  ReadContext connected;
  connected.connected = true;
  // The COM4 line comes after _COM and would select port 4, so it too must leave kCom alone while
  // connected. _AIDE does not concern the line and is read as usual.
  const ConfigRecord r = Read(kText, connected);
  EXPECT_EQ(r.values[kModem], 1);
  EXPECT_EQ(r.values[kCom], 1);
  EXPECT_EQ(r.values[kModTrm], 1);
  EXPECT_EQ(r.values[kAide], 5);
  const ConfigRecord idle = Read(kText);
  EXPECT_EQ(idle.values[kModem], 2);
  EXPECT_EQ(idle.values[kCom], 4);  // the port line after _COM
  EXPECT_EQ(idle.values[kModTrm], 3);
}

TEST(CnfPorts, AddressAndInterruptLine) {
  struct Case {
    const char* line;
    int port;
    uint16_t base;
    uint8_t irq;
  };
  const Case cases[] = {
      {"COM2=????:A", 1, 0x2F8, kDetectIrq},  // INSTALL's "find it yourself"
      {"COM1=02F8:3", 0, 0x2F8, 3},          {"COM3=A:5", 2, 0x000A, 5},
      {"COM1=002F8:4", 0, 0x3F8, 4},  // five digits: the standard address
      {"COM2=12G4:7", 1, 0x0012, 7},  // the address stops at a bad letter
      {"COM4=0000:10", 3, 0x2E8, 10},        {"COM4=02E8.11", 3, 0x2E8, 11},
      {"COM1=03F8:6", 0, 0x3F8, kDetectIrq}, {"COM1=03F8:1", 0, 0x3F8, kDetectIrq},
      {"COM1=03F8:15", 0, 0x3F8, 15},        {"COM1=03F8:16", 0, 0x3F8, kDetectIrq},
      {"COM1=03F8", 0, 0x3F8, kDetectIrq},   {"COM3=-3E8:2", 2, 0x3E8, 2},
      {"com2 = 0300:5", 1, 0x2F8, 5},  // the address is just after the equals sign
  };
  for (const Case& c : cases) {
    ConfigRecord before = ConfigRecord::Defaults();
    // No row expects this address or interrupt line, so a port line that was not taken cannot
    // pass.
    before.ports[size_t(c.port)] = {0x1234, 9};
    ReadResult result;
    // The lambda reads into a copy of the starting record and fills result by reference, so r and
    // result come from the same call and r can be const.
    const ConfigRecord r = [&] {
      ConfigRecord rec = before;
      result = ReadConfiguration(c.line, {}, &rec);
      return rec;
    }();
    EXPECT_EQ(r.ports[size_t(c.port)].base, c.base) << c.line;
    EXPECT_EQ(r.ports[size_t(c.port)].irq, c.irq) << c.line;
    EXPECT_TRUE(result.portsDefined[size_t(c.port)]) << c.line;
    EXPECT_EQ(r.values[kCom], c.port + 1) << c.line;
  }
}

TEST(CnfPorts, TheMousePortIsLeftAlone) {
  ReadContext context;
  // Ports count from 0 here, so 1 is COM2. The same values on the COM3 line are taken, which shows
  // that only the reserved port is skipped.
  context.mouseReservedPort = 1;
  ConfigRecord r = ConfigRecord::Defaults();
  const ReadResult result = ReadConfiguration("COM2=0300:5\r\nCOM3=0300:5\r\n", context, &r);
  EXPECT_EQ(r.ports[1].base, 0x2F8);
  EXPECT_FALSE(result.portsDefined[1]);
  EXPECT_EQ(r.ports[2].base, 0x300);
  EXPECT_TRUE(result.portsDefined[2]);
}

TEST(CnfPositional, OneValuePerLineAfterATitle) {
  // 1..41 in table order; the line of _PREFIX holds 016, the colours are background then text.
  const char kText[] =
      "QUILMAR\r\n"
      "5\r\n2\r\n1\r\n0\r\n016\r\n0\r\n3\r\n2\r\n1\r\n2\r\n"
      "30\r\n1\r\n10\r\n80\r\n0\r\n"
      "2\r\n7\r\n4\r\n15\r\n5\r\n6\r\n7\r\n8\r\n8\r\n9\r\n"
      "0\r\n1\r\n0\r\n6\r\n1\r\n9\r\n6\r\n2\r\n1\r\n3\r\n4\r\n1\r\n2\r\n79\r\n23\r\n2\r\n"
      "07 C:\\M\\A.MAC@\r\n";
  // No line holds a key, so a value's place after the title decides its setting: 30 is the
  // eleventh and goes to kMaxCnx. The 07 line after the 41 values belongs to the file section,
  // found by its number as in the keyed layout.
  const ConfigRecord r = Read(kText);
  EXPECT_EQ(r.values[kAide], 5);
  EXPECT_EQ(r.values[kModem], 2);
  EXPECT_EQ(r.values[kPulse], 0);
  EXPECT_EQ(r.prefix, "016");
  EXPECT_EQ(r.values[kCom], 2);
  EXPECT_EQ(r.values[kMaxCnx], 30);
  // Stays on only because the second value set kModem to 2; the checks turn kRecall off for 0 and
  // 1.
  EXPECT_EQ(r.values[kRecall], 1);
  EXPECT_EQ(r.values[kEcrOff], 10);
  EXPECT_EQ(r.values[kCoulr], 0);
  EXPECT_EQ(r.values[kPopGr], 2);
  EXPECT_EQ(r.values[kPopTxt], 7);
  EXPECT_EQ(r.values[kCadGr], 8);
  EXPECT_EQ(r.values[kCadTxt], 9);
  EXPECT_EQ(r.values[kTempo], 6);
  EXPECT_EQ(r.values[kTpsMax], 9);
  EXPECT_EQ(r.values[kLpt], 2);
  EXPECT_EQ(r.values[kRhtCap], 79);
  EXPECT_EQ(r.values[kModTrm], 2);
  EXPECT_EQ(r.values[kModCrt], 80);
  EXPECT_EQ(r.files[kMacroFile], "C:\\M\\A.MAC");
}

TEST(CnfPositional, AShortFileSetsWhatItHolds) {
  ConfigRecord before = ConfigRecord::Defaults();
  before.values[kNivSon] = 1;
  // Two values follow the title, so the settings after kModem keep what the record held, here
  // kNivSon at 1. The checks still run on the whole record.
  const ConfigRecord r = Read("titre\r\n9\r\n0\r\n", {}, before);
  EXPECT_EQ(r.values[kAide], 9);
  EXPECT_EQ(r.values[kModem], 0);
  EXPECT_EQ(r.values[kNivSon], 1);
  EXPECT_EQ(r.values[kChrono], 0);  // no modem: no chronometer
}

TEST(CnfValidate, EachRuleAtItsBounds) {
  struct Case {
    SettingIndex setting;
    uint8_t value;
    uint8_t expected;
  };
  // Not every bad value goes to a default within its range: kNivSon 4 is brought down to its limit
  // 3, and kMaxCnx 1 becomes 0. kRecall 1 becomes 0 because the modem is 1 here, not because of a
  // range.
  const Case cases[] = {
      {kAide, 0, 1},       {kAide, 1, 1},       {kAide, 100, 100}, {kAide, 101, 1},
      {kModem, 2, 2},      {kModem, 3, 1},      {kModHp, 0, 2},    {kModHp, 1, 1},
      {kModHp, 4, 4},      {kModHp, 5, 2},      {kNivSon, 3, 3},   {kNivSon, 4, 3},
      {kCom, 0, 1},        {kCom, 4, 4},        {kCom, 5, 1},      {kMaxCnx, 1, 0},
      {kMaxCnx, 2, 2},     {kMaxCnx, 255, 255}, {kRecall, 1, 0},   {kEcrOff, 10, 10},
      {kEcrOff, 11, 4},    {kModCrt, 80, 80},   {kModCrt, 41, 40}, {kModCrt, 0, 40},
      {kPopGr, 0, 3},      {kPopGr, 1, 1},      {kPopGr, 8, 8},    {kPopGr, 9, 3},
      {kPopTxt, 15, 15},   {kPopTxt, 16, 0},    {kMnuGr, 9, 1},    {kMnuTxt, 16, 3},
      {kRepGr, 0, 1},      {kRepTxt, 16, 3},    {kAnrGr, 9, 3},    {kAnrTxt, 16, 0},
      {kCadGr, 9, 0},      {kCadGr, 8, 8},      {kCadTxt, 16, 14}, {kTempo, 8, 8},
      {kTempo, 10, 2},     {kTempo, 0, 0},      {kTpsMax, 0, 3},   {kTpsMax, 9, 9},
      {kTpsMax, 10, 3},    {kDuree, 0, 2},      {kDuree, 6, 6},    {kDuree, 7, 2},
      {kLpt, 0, 1},        {kLpt, 3, 3},        {kLpt, 4, 1},      {kEol, 0, 1},
      {kEol, 3, 3},        {kEol, 4, 1},        {kAdrFmt, 0, 1},   {kAdrFmt, 4, 4},
      {kAdrFmt, 5, 1},     {kModTrm, 0, 1},     {kModTrm, 4, 4},   {kModTrm, 5, 1},
      {kRhtCap, 255, 255},
  };
  for (const Case& c : cases) {
    ConfigRecord r = ConfigRecord::Defaults();
    r.values[c.setting] = c.value;
    Validate(&r, 3);
    // A uint8_t would print as a character in the message, hence the int().
    EXPECT_EQ(r.values[c.setting], c.expected) << kSettings[c.setting].key << " " << int(c.value);
  }
}

TEST(CnfValidate, WhatTheModemDecides) {
  struct Case {
    uint8_t modem;
    uint8_t modTrm;
    uint8_t maxCnx, recall, chrono, son, modCrt;
  };
  // Modem 0 turns all four settings off, 1 turns off kRecall alone, and 2 keeps them all. Terminal
  // modes 2 and 4 bring 80 columns, whereas mode 1 leaves the width as it is: 80 stays 80 in
  // EachRuleAtItsBounds.
  const Case cases[] = {
      {0, 1, 0, 0, 0, 0, 40},  {1, 1, 30, 0, 1, 1, 40}, {2, 1, 30, 1, 1, 1, 40},
      {2, 2, 30, 1, 1, 1, 80}, {1, 3, 30, 0, 1, 1, 40}, {1, 4, 30, 0, 1, 1, 80},
  };
  for (const Case& c : cases) {
    ConfigRecord r = ConfigRecord::Defaults();
    r.values[kModem] = c.modem;
    r.values[kModTrm] = c.modTrm;
    r.values[kMaxCnx] = 30;
    r.values[kRecall] = r.values[kChrono] = r.values[kSon] = 1;
    // keepModemSettings is left false; set to true, it would keep the settings that modem 0 turns
    // off here.
    Validate(&r, 3);
    EXPECT_EQ(r.values[kMaxCnx], c.maxCnx) << int(c.modem);
    EXPECT_EQ(r.values[kRecall], c.recall) << int(c.modem);
    EXPECT_EQ(r.values[kChrono], c.chrono) << int(c.modem);
    EXPECT_EQ(r.values[kSon], c.son) << int(c.modem);
    EXPECT_EQ(r.values[kModCrt], c.modCrt) << int(c.modTrm);
  }
}

TEST(CnfValidate, ThePrinterPortAmongThoseTheBiosCounts) {
  struct Case {
    uint8_t lpt;
    int ports;
    uint8_t expected;
  };
  // A port from 1 to 3 beyond those present comes down to the last one, so 3 of 2 gives 2. 4 is
  // out of range and goes to 1 instead, and with no port counted the result is still 1.
  const Case cases[] = {
      {1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {1, 2, 1}, {2, 2, 2}, {3, 2, 2},
      {1, 3, 1}, {2, 3, 2}, {3, 3, 3}, {4, 3, 1}, {3, 0, 1},
  };
  for (const Case& c : cases) {
    ConfigRecord r = ConfigRecord::Defaults();
    r.values[kLpt] = c.lpt;
    Validate(&r, c.ports);
    EXPECT_EQ(r.values[kLpt], c.expected) << int(c.lpt) << " of " << c.ports;
  }
}

ReadContext Directories() {
  ReadContext c;
  c.directories[kMacroFile] = "C:\\MAC\\";
  c.directories[kPriceFile] = "C:\\PRX\\";
  c.directories[kDirectoryFile] = "C:\\ANR\\";
  c.directories[kModemFile] = "C:\\MDM\\";
  // Counts on the capture entries standing next to each other in FileIndex. The directories end in
  // a backslash because the name is put straight after them. The program name and the address
  // extension get none.
  for (size_t at = kAsciiCapture; at <= kContinuousAddresses; ++at) c.directories[at] = "C:\\CPT\\";
  return c;
}

TEST(CnfFileSection, Names) {
  struct Case {
    const char* text;
    FileIndex entry;
    const char* name;
  };
  // A name with a drive or a path keeps it; a bare one gets its entry's directory. Captures also
  // have their extension forced, and an empty name, a pattern or a device such as CON gives way to
  // the entry's standard name. The address captures take their extension from entry 05, so LISTE
  // with VDT becomes LISTE.VDT. An extension of the wrong kind becomes ADR, but a short one is
  // padded with blanks.
  const Case cases[] = {
      {"07 mes macros.mac@", kMacroFile, "C:\\MAC\\MESMACROS.MAC"},
      {"07 A:X.MAC@", kMacroFile, "A:X.MAC"},
      {"08 \\PRIX\\P.PRX@", kPriceFile, "\\PRIX\\P.PRX"},
      {"09 annu.anr\r\n10 x.mdm@", kDirectoryFile, "C:\\ANR\\ANNU.ANR"},  // no at sign
      {"09 annu.anr\r\n10 x.mdm@", kModemFile, "C:\\MDM\\X.MDM"},
      {"10 @", kModemFile, ""},
      {"11 EDIT.COM@", kProgramName, "EDIT.COM"},
      {"05 VDT@", kAddressExtension, "VDT"},
      {"05 ab@", kAddressExtension, "AB "},
      {"05 A1B@", kAddressExtension, "ADR"},
      {"05 ABCD@", kAddressExtension, "ADR"},
      {"05 @", kAddressExtension, "ADR"},
      {"12 *.ASC@", kAsciiCapture, "C:\\CPT\\SCREEN.ASC"},
      {"13 PAGE?.VTX@", kVideotexCapture, "C:\\CPT\\SCREEN.VTX"},
      {"13 PAGE.TXT@", kVideotexCapture, "C:\\CPT\\PAGE.VTX"},
      {"15 D:\\C@", kContinuousAscii, "D:\\C.ASC"},
      {"14 A.TX14 A.TXT@", kAddressCapture, "C:\\CPT\\ADRESS.ADR"},
      {"12 CON@", kAsciiCapture, "C:\\CPT\\SCREEN.ASC"},
      {"16 D:\\@", kContinuousVideotex, "C:\\CPT\\CONTINU.VTX"},
      {"05 VDT@\r\n14 LISTE@", kAddressCapture, "C:\\CPT\\LISTE.VDT"},
      {"05 VDT@\r\n17 @", kContinuousAddresses, "C:\\CPT\\CONTINU.VDT"},
      {"", kAddressCapture, "C:\\CPT\\ADRESS.ADR"},
      {"99 X@\r\nX 07 Y@\r\n", kMacroFile, "OLD.MAC"},
      {"", kModemFile, ""},  // never kept from before
      {"", kProgramName, ""},
  };
  for (const Case& c : cases) {
    // The OLD names tell a kept entry from a cleared one: without a line of its own, the macro
    // file stays OLD.MAC, while the modem file and the program name come out empty.
    ConfigRecord before = ConfigRecord::Defaults();
    before.files[kMacroFile] = "OLD.MAC";
    before.files[kModemFile] = "OLD.MDM";
    before.files[kProgramName] = "OLD.EXE";
    before.files[kAsciiCapture] = "OLD.ASC";
    // A keyed line first: a file without any is read by position.
    const std::string text = std::string("_AIDE=1\r\n") + c.text;
    EXPECT_EQ(Read(text, Directories(), before).files[c.entry], c.name) << c.text;
  }
}

TEST(CnfFileSection, EightyCharactersKept) {
  const std::string name(100, 'N');
  // The line has 104 characters, well under the 254 of a line, so it is the limit on names that
  // cuts here. The program name gets no directory, which leaves exactly the 80 characters.
  const ConfigRecord r = Read("_AIDE=1\r\n11 " + name + "@");
  EXPECT_EQ(r.files[kProgramName], std::string(80, 'N'));
}

TEST(CnfLines, CutAtRunsOfCrAndLf) {
  // The last line has 301 characters: it is cut at 254 and the rest is dropped, not carried into a
  // fifth line.
  const std::vector<std::string> lines = CutLines("A\r\n\r\nB\rC\n\nD" + std::string(300, 'x'));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "A");
  EXPECT_EQ(lines[1], "B");
  EXPECT_EQ(lines[2], "C");
  EXPECT_EQ(lines[3].size(), kMaxLineLength);
}

// Whatever the bytes, what a read leaves is a configuration the program can use: every value
// within its range and every name within its length.
TEST(CnfAnyBytes, LeaveEveryValueInRange) {
  // Random bytes alone would hardly ever spell a key, so about one step in three adds one of these
  // pieces to reach the port, number and file section rules.
  constexpr std::array<std::string_view, 12> kPieces = {
      "_COM=", "COM2=", "_TEMPO", "_LPT=", "05 ", "12 ", "\r\n", "@", "999", ":", "?", "\r"};
  // The fixed seed makes a failing round come back on each run. The multiplication wraps, as
  // unsigned arithmetic may, and the shift drops the low bits, which repeat too soon in such a
  // generator.
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = int(next() % 400);
    for (int i = 0; i < length; ++i) {
      if (next() % 3 == 0) {
        text += kPieces[next() % kPieces.size()];
      } else {
        text += char(next() % 256);
      }
    }
    ConfigRecord r = ConfigRecord::Defaults();
    ReadContext context = Directories();
    context.parallelPorts = int(next() % 4);
    ReadConfiguration(text, context, &r);
    const auto& v = r.values;
    ASSERT_TRUE(v[kAide] >= 1 && v[kAide] <= 100) << round;
    ASSERT_LE(v[kModem], 2) << round;
    ASSERT_TRUE(v[kCom] >= 1 && v[kCom] <= 4) << round;
    ASSERT_TRUE(v[kModCrt] == 40 || v[kModCrt] == 80) << round;
    ASSERT_LE(v[kTempo], 9) << round;
    // parallelPorts may be 0 here, and the checks then still leave port 1, hence the max.
    ASSERT_TRUE(v[kLpt] >= 1 && v[kLpt] <= std::max(1, context.parallelPorts)) << round;
    ASSERT_TRUE(v[kModTrm] >= 1 && v[kModTrm] <= 4) << round;
    // Relies on each text colour following its background in the settings' order. Only the upper
    // bound is tested, since 0 is a valid background for kCadGr.
    for (size_t bg = kPopGr; bg <= kCadGr; bg += 2) {
      ASSERT_LE(v[bg], 8) << round;
      ASSERT_LE(v[bg + 1], 15) << round;
    }
    ASSERT_LE(r.prefix.size(), 3u) << round;
    ASSERT_EQ(r.files[kAddressExtension].size(), 3u) << round;
    // The 8 leaves room for the directory put before a name, seven characters for one such as
    // C:\MAC\.
    for (const std::string& name : r.files) ASSERT_LE(name.size(), 8 + kMaxFileText) << round;
    for (const PortLine& p : r.ports) {
      ASSERT_TRUE(p.irq == kDetectIrq || (p.irq >= 2 && p.irq <= 15)) << round;
    }
  }
}

}  // namespace
}  // namespace formats::cnf
