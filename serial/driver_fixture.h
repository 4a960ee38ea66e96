// The machine, UARTs and driver a driver test works on, with helpers to make numbered calls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/settings.h"
#include "serial/driver.h"
#include "serial/test_line.h"

namespace serial::testing {

// Where tests put the buffers they hand to the driver through ES:DI.
inline constexpr uint16_t kTestBufferSegment = 0x5000;

class DriverFixture : public ::testing::Test {
 protected:
  DriverFixture() : m(pc::Settings::ForTest()) {}

  // A UART at a port's standard base (index 0..3) on the given IRQ.
  TestPort& AddPort(int index, pc::UartType type = pc::UartType::k16550A, int irq = -1) {
    static constexpr uint16_t kBases[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    static constexpr int kIrqs[] = {4, 3, 4, 3};
    ports[index] = std::make_unique<TestPort>(m, type, kBases[index], irq < 0 ? kIrqs[index] : irq);
    return *ports[index];
  }

  void Install() {
    driver = std::make_unique<Driver>(m);
    ASSERT_TRUE(driver->Install());
  }

  // One call through INT 14h; prepare fills the registers beyond AH, AL and DX.
  pc::Regs Call(uint8_t function, uint8_t al = 0, uint16_t port = 0,
                const std::function<void(pc::Regs&)>& prepare = {}) {
    pc::Regs r;
    r.ax = static_cast<uint16_t>((function << 8) | al);
    r.dx = port;
    if (prepare) prepare(r);
    m.Int(0x14, r);
    return r;
  }
  uint8_t Status(const pc::Regs& r) const { return r.AH(); }

  pc::Regs Activate(uint16_t port = 0) { return Call(kInterruptMode, 0, port); }
  // SetLine with a baud code and a line control value.
  pc::Regs SetLine(uint16_t port, uint8_t baudCode, uint8_t lcr) {
    return Call(kSetLine, 0, port,
                [&](pc::Regs& r) { r.bx = static_cast<uint16_t>((baudCode << 8) | lcr); });
  }

  // Reads up to count bytes with ReadBlock into the test buffer.
  std::string ReadBlock(uint16_t port, uint16_t count, uint8_t* status = nullptr) {
    const pc::Regs r = Call(kReadBlock, 0, port, [&](pc::Regs& regs) {
      regs.es = kTestBufferSegment;
      regs.di = 0;
      regs.cx = count;
    });
    if (status) *status = r.AH();
    std::string out;
    for (uint16_t i = 0; i < r.cx; ++i)
      out.push_back(static_cast<char>(m.memory().Peek(kTestBufferSegment, i)));
    return out;
  }

  pc::Regs WriteBlock(uint16_t port, const std::string& data) {
    for (size_t i = 0; i < data.size(); ++i) {
      m.memory().Poke(kTestBufferSegment, static_cast<uint16_t>(0x8000 + i),
                      static_cast<uint8_t>(data[i]));
    }
    return Call(kWriteBlock, 0, port, [&](pc::Regs& r) {
      r.es = kTestBufferSegment;
      r.di = 0x8000;
      r.cx = static_cast<uint16_t>(data.size());
    });
  }

  uint16_t ReceiveCount(uint16_t port = 0) { return Call(kReceiveCount, 0, port).cx; }

  // Lost, overrun, parity, framing, break (read only).
  std::vector<uint8_t> ErrorCounters(uint16_t port = 0) {
    Call(kErrorCounters, 1, port, [](pc::Regs& r) {
      r.es = kTestBufferSegment;
      r.di = 0x7000;
    });
    std::vector<uint8_t> out;
    for (uint16_t i = 0; i < 5; ++i) out.push_back(m.memory().Peek(kTestBufferSegment, 0x7000 + i));
    return out;
  }

  void RunMs(uint32_t ms) { m.Delay(ms); }
  // Lets the line deliver everything queued at the far end, then a little more.
  void Drain(TestPort& port, uint32_t extraMs = 20) {
    for (int guard = 0; guard < 100000 && port.line.Waiting() > 0; ++guard) RunMs(5);
    RunMs(extraMs);
  }

  PortRecord& Record(int index) { return driver->ports()[index]; }

  pc::Machine m;
  std::unique_ptr<TestPort> ports[4];
  std::unique_ptr<Driver> driver;  // declared last: uninstalls before the UARTs go

  ~DriverFixture() override { driver.reset(); }
};

}  // namespace serial::testing
