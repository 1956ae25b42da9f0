// Colours as the toolkit passes them: plain RGB values (&H00BBGGRR) or system
// colours, which keep their symbolic value (&H800000nn) wherever they are
// stored, so a test can tell "button face" from a grey that looks the same.
#pragma once

#include <cstdint>

namespace forms {

using Color = std::int32_t;

constexpr Color ToColor(std::uint32_t value) { return static_cast<Color>(value); }

constexpr Color kColorBlack = 0x000000;
constexpr Color kColorWhite = 0xFFFFFF;
constexpr Color kColorGrey = 0x808080;
constexpr Color kColorLightGrey = 0xC0C0C0;
constexpr Color kColorBlue = 0xFF0000;  // BGR: the blue channel is the high byte

constexpr Color kSysScrollBars = ToColor(0x80000000u);
constexpr Color kSysDesktop = ToColor(0x80000001u);
constexpr Color kSysActiveTitle = ToColor(0x80000002u);
constexpr Color kSysInactiveTitle = ToColor(0x80000003u);
constexpr Color kSysMenu = ToColor(0x80000004u);
constexpr Color kSysWindowBackground = ToColor(0x80000005u);
constexpr Color kSysWindowFrame = ToColor(0x80000006u);
constexpr Color kSysMenuText = ToColor(0x80000007u);
constexpr Color kSysWindowText = ToColor(0x80000008u);
constexpr Color kSysHighlight = ToColor(0x8000000Du);
constexpr Color kSysHighlightText = ToColor(0x8000000Eu);
constexpr Color kSysButtonFace = ToColor(0x8000000Fu);
constexpr Color kSysButtonShadow = ToColor(0x80000010u);
constexpr Color kSysGrayText = ToColor(0x80000011u);
constexpr Color kSysButtonText = ToColor(0x80000012u);
constexpr Color kSysApplicationWorkspace = ToColor(0x8000000Cu);

constexpr bool IsSystemColor(Color c) { return (static_cast<std::uint32_t>(c) & 0x80000000u) != 0; }

}  // namespace forms
