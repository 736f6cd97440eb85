// The game's colours: moonlit blues and violets against warm torch orange.
#pragma once

#include <cstdint>

namespace pal {
constexpr uint32_t ink = 0x0C0A18;        // outlines
constexpr uint32_t night0 = 0x070718;     // deepest sky
constexpr uint32_t night1 = 0x141436;
constexpr uint32_t night2 = 0x262660;
constexpr uint32_t violet0 = 0x2A1840;
constexpr uint32_t violet1 = 0x4A2C70;
constexpr uint32_t violet2 = 0x7850A8;
constexpr uint32_t moon = 0xE8ECFF;
constexpr uint32_t moonGlow = 0xA8B8F0;
constexpr uint32_t stone0 = 0x23243A;
constexpr uint32_t stone1 = 0x3E4260;
constexpr uint32_t stone2 = 0x5C6284;
constexpr uint32_t stone3 = 0x8890B0;
constexpr uint32_t brick0 = 0x2C1C38;
constexpr uint32_t brick1 = 0x4C2E58;
constexpr uint32_t brick2 = 0x6E4680;
constexpr uint32_t brick3 = 0x9468A4;
constexpr uint32_t moss0 = 0x1E3A36;
constexpr uint32_t moss1 = 0x2F5C4C;
constexpr uint32_t moss2 = 0x4C8868;
constexpr uint32_t snow0 = 0x8494C8;
constexpr uint32_t snow1 = 0xBCC8EC;
constexpr uint32_t snow2 = 0xF0F4FF;
constexpr uint32_t ice0 = 0x3A6898;
constexpr uint32_t ice1 = 0x6CA4D4;
constexpr uint32_t ice2 = 0xB8E0F8;
constexpr uint32_t earth0 = 0x241C2C;
constexpr uint32_t earth1 = 0x3C3040;
constexpr uint32_t earth2 = 0x5A4A5C;
constexpr uint32_t steel0 = 0x1A1E2A;
constexpr uint32_t steel1 = 0x343C50;
constexpr uint32_t steel2 = 0x56627C;
constexpr uint32_t steel3 = 0x8C9AB4;
constexpr uint32_t brass0 = 0x5A3A14;
constexpr uint32_t brass1 = 0x9A6A24;
constexpr uint32_t brass2 = 0xD8A848;
constexpr uint32_t wood0 = 0x2E1A14;
constexpr uint32_t wood1 = 0x553222;
constexpr uint32_t wood2 = 0x7E5034;
constexpr uint32_t fire0 = 0x8A1C0C;
constexpr uint32_t fire1 = 0xE05A14;
constexpr uint32_t fire2 = 0xFFA030;
constexpr uint32_t fire3 = 0xFFE890;
constexpr uint32_t blood = 0xA01828;
constexpr uint32_t skin0 = 0xB07868;
constexpr uint32_t skin1 = 0xE8B8A0;
constexpr uint32_t skin2 = 0xFFE0CC;
}  // namespace pal

// The seven key colours (kinds 0-6): crimson, azure, emerald, gold, violet,
// teal, silver. Keys in the HUD, key tiles and door locks all use them.
uint32_t keyColour(int kind);
