// What the hardware survey shows, as pure rules over what the BIOS and the ports answered.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace install {

// The default UART bases of COM1..COM4, and the places tried for COM3 and COM4 when nothing
// answers at the default ones.
inline constexpr std::array<uint16_t, 4> kDefaultPortBases = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
inline constexpr uint16_t kAlternativeCom3Base = 0x370;
inline constexpr uint16_t kAlternativeCom4Base = 0x270;
static_assert(kDefaultPortBases.size() == 4);

// The initial video mode by the equipment word's bits 4-5 ("" for 0).
std::string_view VideoModeText(uint16_t equipment);
// Floppy drives as the equipment word counts them (bits 6-7, plus one).
int FloppyCount(uint16_t equipment);
// Parallel ports (bits 14-15).
int ParallelPortCount(uint16_t equipment);
bool CoprocessorPresent(uint16_t equipment);
// The machine's type by its model byte ("" when unknown).
std::string_view MachineTypeText(uint8_t modelByte);
// Whether the model byte names a machine with extended memory worth showing.
bool ShowsExtendedMemory(uint8_t modelByte);
// Free bytes as megabytes, one decimal, in 5 positions (" 12.5").
std::string MegabytesText(uint64_t bytes);

// What a Hayes test found from the two echoed bytes and the two answer letters.
enum class PortFinding : uint8_t { kNothing, kHayesModem, kEchoingDevice };
PortFinding JudgeHayesTest(std::string_view echo, std::string_view answer);

// The rotating bar drawn while the test sends, one step per byte.
inline constexpr std::array<uint8_t, 4> kBarSteps = {0xC4, '\\', 0xB3, '/'};  // ─ \ │ /
static_assert(kBarSteps.size() == 4);

}  // namespace install
