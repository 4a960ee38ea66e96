#include "platform/machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/timer.h"
#include "platform/host/notice.h"

namespace pc {
namespace {

class MachineTest : public ::testing::Test {
 protected:
  MachineTest() : m_(Settings::ForTest()) {}

  // Installs a handler for a hardware line that logs its name, optionally re-enables interrupts
  // and waits inside, and sends its EOI at the end.
  void HookIrq(int irq, std::string name, bool sti = false, uint32_t waitMs = 0) {
    const uint8_t vector = uint8_t(irq < 8 ? 0x08 + irq : 0x70 + irq - 8);
    m_.SetVector(vector, m_.InstallRoutine([this, irq, name, sti, waitMs](Regs&) {
      log_.push_back(name + "<");
      m_.pic().SetLine(irq, false);
      if (sti) m_.Sti();
      if (waitMs) m_.Delay(waitMs);
      log_.push_back(">" + name);
      if (irq >= 8) m_.Out(0xA0, 0x20);
      m_.Out(0x20, 0x20);
    }));
    unmask(irq);
  }
  void unmask(int irq) {
    const uint16_t port = irq < 8 ? 0x21 : 0xA1;
    m_.Out(port, uint8_t(m_.In(port) & ~(1 << (irq & 7))));
  }

  Machine m_;
  std::vector<std::string> log_;
};

TEST_F(MachineTest, InterruptsWaitForTheFlagAndComeAtServicePoints) {
  HookIrq(3, "com2");
  m_.Cli();
  m_.pic().SetLine(3, true);
  m_.In(0x80);  // a service point with interrupts off
  EXPECT_TRUE(log_.empty());
  m_.Sti();
  EXPECT_EQ(log_, (std::vector<std::string>{"com2<", ">com2"}));
}

TEST_F(MachineTest, WaitingHandlerIsNestedByHigherPriorityOnly) {
  // com1's handler re-enables interrupts and waits; while it waits IRQ 5 (lower) and IRQ 3
  // (higher) are raised. IRQ 3 runs inside it; IRQ 5 waits for com1's end of interrupt.
  HookIrq(4, "com1", /*sti=*/true, /*waitMs=*/100);
  HookIrq(3, "com2");
  HookIrq(5, "lpt2");
  m_.scheduler().After(10 * kNsPerMs, [this] { m_.pic().SetLine(5, true); });
  m_.scheduler().After(20 * kNsPerMs, [this] { m_.pic().SetLine(3, true); });
  m_.pic().SetLine(4, true);
  m_.Delay(200);
  EXPECT_EQ(log_, (std::vector<std::string>{"com1<", "com2<", ">com2", ">com1", "lpt2<", ">lpt2"}));
}

TEST_F(MachineTest, VectorsLiveInMemoryAndChainToTheSavedRoutine) {
  std::vector<std::string> calls;
  const FarPtr old = m_.GetVector(0x1C);
  EXPECT_EQ(m_.memory().Read16(0x1C * 4 + 2), old.seg);
  EXPECT_EQ(m_.memory().Read16(0x1C * 4), old.off);
  m_.SetVector(0x1C, m_.InstallRoutine([&](Regs& r) {
    calls.push_back("first");
    m_.CallFar(old, r);
  }));
  const FarPtr first = m_.GetVector(0x1C);
  m_.SetVector(0x1C, m_.InstallRoutine([&](Regs& r) {
    calls.push_back("second");
    m_.CallFar(first, r);
  }));
  Regs r;
  m_.Int(0x1C, r);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
  // A vector written straight into memory is honoured too; a null one does nothing.
  m_.memory().Write32(0x1C * 4, 0);
  calls.clear();
  m_.Int(0x1C, r);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MachineTest, SoftwareInterruptClearsTheFlagAndRestoresIt) {
  bool flagInside = true;
  m_.SetVector(0x60, m_.InstallRoutine([&](Regs&) { flagInside = m_.InterruptsEnabled(); }));
  Regs r;
  m_.Int(0x60, r);
  EXPECT_FALSE(flagInside);
  EXPECT_TRUE(m_.InterruptsEnabled());
}

TEST_F(MachineTest, UnclaimedPortsReadFFAndAccessesCostMachineTime) {
  const Nanos before = m_.Now();
  EXPECT_EQ(m_.In(0x3F8), 0xFF);  // no UART: every port is absent in a test machine
  for (int i = 0; i < 999; ++i) m_.In(0x3FD);
  EXPECT_EQ(m_.Now() - before, 1000 * Machine::kPortAccessNs);
}

// A handler that answers its own tag on every port it holds.
class TagPorts : public PortHandler {
 public:
  explicit TagPorts(uint8_t tag) : tag_(tag) {}
  uint8_t In(uint16_t) override { return tag_; }
  void Out(uint16_t, uint8_t) override {}

 private:
  uint8_t tag_;
};

TEST_F(MachineTest, PortClaimsLastAsLongAsTheirObject) {
  TagPorts a(0xA1), b(0xB2);
  {
    PortClaim moved;
    {
      PortClaim claim = m_.ClaimPorts(0x300, 4, &a);
      EXPECT_EQ(m_.In(0x300), 0xA1);
      EXPECT_EQ(m_.In(0x303), 0xA1);
      EXPECT_EQ(m_.In(0x304), 0xFF);
      moved = std::move(claim);  // the claim goes with the object, not the name
    }
    EXPECT_EQ(m_.In(0x301), 0xA1);
    // Claiming again for the same handler (a reset) keeps what the new range covers.
    moved = m_.ClaimPorts(0x302, 4, &a);
    EXPECT_EQ(m_.In(0x300), 0xFF);
    EXPECT_EQ(m_.In(0x302), 0xA1);
    EXPECT_EQ(m_.In(0x305), 0xA1);
    // A port another handler took since is not released by the old claim.
    PortClaim over = m_.ClaimPorts(0x305, 1, &b);
    moved.Release();
    EXPECT_EQ(m_.In(0x302), 0xFF);
    EXPECT_EQ(m_.In(0x305), 0xB2);
  }
  EXPECT_EQ(m_.In(0x305), 0xFF);
}

TEST_F(MachineTest, DevicesResetTwiceKeepTheirPorts) {
  const uint8_t status = m_.In(0x64);
  m_.keyboard().Reset();
  m_.keyboard().Reset();
  EXPECT_EQ(m_.In(0x64), status);
  EXPECT_NE(status, 0xFF);
}

TEST_F(MachineTest, ExitChainRunsLastInstalledFirstAndSurvivesHaltInside) {
  std::vector<std::string> order;
  auto previous = m_.SwapExitProc([&] { order.push_back("runtime"); });
  EXPECT_FALSE(previous);
  Machine::ExitProc saved;
  saved = m_.SwapExitProc([&] {
    order.push_back("program");
    m_.SwapExitProc(saved);  // chains to the previous one, as programs do
    m_.Halt(7);
  });
  try {
    m_.Halt(3);
  } catch (const ProgramHalt& h) {
    EXPECT_EQ(h.code, 3);
  }
  m_.RunExitChain();
  EXPECT_EQ(order, (std::vector<std::string>{"program", "runtime"}));
  EXPECT_EQ(m_.exitCode, 7);
}

TEST_F(MachineTest, BreakRequestBecomesCtrlBreakAtTheNextServicePoint) {
  int breaks = 0;
  m_.SetVector(0x1B, m_.InstallRoutine([&](Regs&) { ++breaks; }));
  m_.RequestBreak();
  EXPECT_EQ(breaks, 0);
  m_.Delay(50);  // the keyboard sends Ctrl-Break's six bytes a little apart
  EXPECT_EQ(breaks, 1);
  EXPECT_TRUE(m_.memory().Peek(bda::kSegment, bda::kBreakFlag) & 0x80);
}

TEST_F(MachineTest, SurveyServicesFollowTheProfile) {
  struct Case {
    const char* profile;
    uint8_t model;
    uint16_t memoryKb;
    bool extendedCallWorks;
    uint16_t printerBits;
  };
  const Case cases[] = {
      {"pc,cga,256k,lpt=0", 0xFF, 256, false, 0},     {"xt,mda,640k", 0xFE, 640, false, 1},
      {"at,vga,ext=1024k,lpt=2", 0xFC, 640, true, 2}, {"ps2,vga,fpu", 0xFC, 640, true, 1},
      {"xt,model=FB", 0xFB, 640, false, 1},           {"model=fd,pc", 0xFD, 640, false, 1},
  };
  for (const Case& c : cases) {
    Settings s = Settings::ForTest();
    std::string error;
    ASSERT_TRUE(ParseMachineProfile(c.profile, &s.machine, &error)) << error;
    Machine m(s);
    EXPECT_EQ(bios::ModelByte(m), c.model) << c.profile;
    EXPECT_EQ(bios::MemorySizeKb(m), c.memoryKb) << c.profile;
    EXPECT_EQ(bios::Equipment(m) >> 14, c.printerBits) << c.profile;
    Regs r;
    r.SetAH(0x88);
    m.Int(0x15, r);
    EXPECT_EQ(!r.carry, c.extendedCallWorks) << c.profile;
    EXPECT_EQ(bios::SystemConfiguration(m).IsNull(), !c.extendedCallWorks) << c.profile;
  }
}

TEST(SettingsTest, MachineProfileRejectsUnknownWords) {
  MachineProfile p;
  std::string error;
  for (const char* bad : {"at,svga", "xt,ext=512k", "700k", "floppies=5", "lpt=4", "at,,x",
                          "model=F", "model=FCC", "model=GG"}) {
    EXPECT_FALSE(ParseMachineProfile(bad, &p, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(ParseMachineProfile("AT,VGA,640KB,floppies=2", &p, &error));
  EXPECT_EQ(p.floppies, 2);
}

// A refused value is quoted in the message, which the program prints as one line before it
// stops: a line break or another control character in the value shows as its code.
TEST(SettingsTest, RefusalQuotesAValueOnOneLine) {
  struct Case {
    const char* variable;
    const char* value;
    const char* quoted;
  };
  const Case cases[] = {
      {"PC_MACHINE", "at,v\aa\n\n", "\"v\\x07a\\x0A\\x0A\""},
      {"PC_DIAL", "3615=tcp:\rhost", "\"3615=tcp:\\x0Dhost\""},
      {"PC_COM1", "device\x1b]0;x", "\"device\\x1B]0;x\""},
      {"PC_RING", "5=\x7f", "\"5=\\x7F\""},
  };
  for (const Case& c : cases) {
    setenv(c.variable, c.value, 1);
    std::string error;
    const std::optional<Settings> settings = Settings::FromEnvironment(&error);
    unsetenv(c.variable);
    EXPECT_FALSE(settings) << c.variable;
    EXPECT_EQ(error.rfind(c.variable, 0), 0u) << error;
    EXPECT_NE(error.find(c.quoted), std::string::npos) << error;
    for (char ch : error) EXPECT_GE(uint8_t(ch), 0x20) << error;
  }
  // The parser's own message, as a caller of it meets it.
  MachineProfile p;
  std::string error;
  EXPECT_FALSE(ParseMachineProfile("x\ny", &p, &error));
  EXPECT_NE(error.find("\"x\\x0Ay\""), std::string::npos) << error;
}

TEST(SettingsTest, ClockStartGrammar) {
  std::tm t{};
  EXPECT_TRUE(ParseClockStart("2001-03-05T09:00:00", &t));
  EXPECT_EQ(t.tm_hour, 9);
  EXPECT_TRUE(ParseClockStart("2000-02-29T23:59:59", &t));
  for (const char* bad : {"2001-03-05 09:00:00", "2001-13-05T09:00:00", "2001-03-05T09:00",
                          "2001-03-05T09:00:00Z", "x", "2001-02-30T09:00:00", "2001-02-29T09:00:00",
                          "2001-04-31T09:00:00", "2001-03-05T 9:00:00", "2001-03-05T+9:00:00"}) {
    EXPECT_FALSE(ParseClockStart(bad, &t)) << bad;
  }
}

// PC_NOTICE is drawn on the user's own terminal as it stands, so only a printable line gets in;
// once accepted it is the notice of the new machine until a key.
TEST(SettingsTest, StartNoticeIsOnePrintableLine) {
  struct Case {
    const char* value;
    bool accepted;
  };
  const Case cases[] = {
      {"Démonstration : F5 se connecte, Alt-X quitte", true},
      {"€ ▒ 日本", true},
      {"a\nb", false},
      {"\x1b]0;titre\x07", false},
      {"\xc2\x9b"
       "31m",
       false},                  // C1 CSI written as UTF-8
      {"\xc3", false},          // cut short
      {"\xc0\xaf", false},      // overlong
      {"\xed\xa0\x80", false},  // a surrogate
      {"\x7f", false},
  };
  for (const Case& c : cases) {
    setenv("PC_NOTICE", c.value, 1);
    std::string error;
    const std::optional<Settings> settings = Settings::FromEnvironment(&error);
    unsetenv("PC_NOTICE");
    EXPECT_EQ(settings.has_value(), c.accepted) << c.value;
    if (!settings) {
      EXPECT_EQ(error.rfind("PC_NOTICE", 0), 0u) << error;
      continue;
    }
    Settings s = Settings::ForTest();
    s.startNotice = settings->startNotice;
    Machine m(s);
    EXPECT_EQ(host::CurrentNotice(), c.value);
  }
}

}  // namespace
}  // namespace pc
