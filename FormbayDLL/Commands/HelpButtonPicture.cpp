/*
 * Packs a drawing made of text rows into a 16-colour picture, two pixels to a byte, and returns it
 * by value.
 */
#include "FormbayDLL/Commands/HelpButtonPicture.h"

#include <array>
#include <cstdint>

namespace formbay {

forms::Picture HelpButtonPicture() {
  constexpr int kSize = 16;
  constexpr std::uint8_t kSilver = 7;
  constexpr std::uint8_t kNavy = 4;
  // One row per pixel row; '#' is the mark.
  static constexpr std::array<const char*, kSize> kRows = {
      "                ", "                ", "     ######     ", "    ##    ##    ",
      "    ##    ##    ", "          ##    ", "         ##     ", "        ##      ",
      "       ##       ", "       ##       ", "       ##       ", "                ",
      "       ##       ", "       ##       ", "                ", "                "};
  forms::Picture picture;
  picture.resourceId = 101;
  picture.width = kSize;
  picture.height = kSize;
  picture.bitsPerPixel = 4;
  // Two pixels share a byte, so 16 * 16 / 2 = 128 bytes.
  picture.bits.assign(kSize * kSize / 2, 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; x += 2) {
      const auto at = [&](int px) { return kRows[y][px] == '#' ? kNavy : kSilver; };
      // The left pixel takes the high four bits: row 2 at x = 4 reads blank, then '#', giving 0x74
      // at byte 18.
      picture.bits[(y * kSize + x) / 2] = static_cast<std::uint8_t>(at(x) << 4 | at(x + 1));
    }
  return picture;
}

}  // namespace formbay
