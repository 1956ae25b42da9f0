#include "Panely/Common/Bitmaps.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace panely {
namespace {

// Each picture is drawn row by row, top to bottom, one character a pixel:
// a hexadecimal digit is a colour of the standard 16 (0 black, 2 green,
// 3 olive, 7 silver, 8 grey, 9 red, A lime, B yellow, C blue, F white), and
// "." the white background.
struct Drawing {
  std::int32_t id;
  std::initializer_list<std::string_view> rows;
};

// One row of pixels a line.
// clang-format off
const Drawing kDrawings[] = {
    {101, {  // four green shapes on blue
        "CCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCC",
        "CC22222CCCC2CCCC",
        "CC2AAA2CCC2A2CCC",
        "CC2AAA2CC2AAA2CC",
        "CC2AAA2C2AAAAA2C",
        "CC22222C2222222C",
        "CCCCCCCCCCCCCCCC",
        "CCC222CCC22222CC",
        "CC2AAA2CC2AAA2CC",
        "C2AAAAA2C2AAA2CC",
        "C2AAAAA2C2AAA2CC",
        "CC2AAA2CC22222CC",
        "CCC222CCCCCCCCCC",
        "CCCCCCCCCCCCCCCC",
        "CCCCCCCCCCCCCCCC"}},
    {109, {  // a drawing that is not open: a diagram in grey
        "................",
        ".888888888888...",
        ".8..........8...",
        ".8.888......8...",
        ".8.8.8..888.8...",
        ".8.888888.8.8...",
        ".8..8...888.8...",
        ".8..8.......8...",
        ".8..8..888..8...",
        ".8..888.8.8.8...",
        ".8.....888..8...",
        ".8..........8...",
        ".888888888888...",
        "................",
        "................",
        "................"}},
    {110, {  // a category: stacked yellow sheets
        "................",
        "....33333333....",
        "....3BBBBBB3....",
        "..33333333B3....",
        "..3BBBBBB3B3....",
        "33333333B3B3....",
        "3BBBBBB3B3B3....",
        "3BBBBBB3B3B3....",
        "3BBBBBB3B333....",
        "3BBBBBB3B3......",
        "3BBBBBB333......",
        "3BBBBBB3........",
        "33333333........",
        "................",
        "................",
        "................"}},
    {111, {  // the project: yellow folders
        "................",
        "................",
        ".3333...........",
        "3BBBB3..........",
        "3BBBBB33333333..",
        "3BBBBBBBBBBBB3..",
        "3B333333333333..",
        "3B3BBBBBBBBBBB3.",
        "3B3BBBBBBBBBBB3.",
        "33BBBBBBBBBBBB3.",
        "33BBBBBBBBBBBB3.",
        "3BBBBBBBBBBBB3..",
        "333333333333333.",
        "................",
        "................",
        "................"}},
    {112, {  // a datasheet: a table
        "................",
        ".00000000000000.",
        ".07777777777770.",
        ".00000000000000.",
        ".0FFFF0FFFFFFF0.",
        ".00000000000000.",
        ".0FFFF0FFFFFFF0.",
        ".00000000000000.",
        ".0FFFF0FFFFFFF0.",
        ".00000000000000.",
        ".0FFFF0FFFFFFF0.",
        ".00000000000000.",
        "................",
        "................",
        "................",
        "................"}},
    {113, {  // an incomplete component: a list with a yellow dot
        "................",
        ".8888888888.....",
        ".8FFFFFFFF8.....",
        ".8F000FFFF8.....",
        ".8FFFFFFFF8.....",
        ".8F00000FF8.....",
        ".8FFFFFFFF8.....",
        ".8F0000FFF8.....",
        ".8FFFFFF3338....",
        ".8F000F3BBB3....",
        ".8FFFF3BBBBB3...",
        ".888883BBBBB3...",
        "......3BBBBB3...",
        ".......3BBB3....",
        "........333.....",
        "................"}},
    {114, {  // "Not In Project": a folder crossed out in red
        "9..............9",
        ".9.............9",
        "..9333.......99.",
        ".3BB9B3.....9...",
        ".3BBB933339.....",
        ".3BBBB9BBB9B3...",
        ".3B33339339333..",
        ".3B3BBBB99BBBB3.",
        ".3B3BBB9BB9BBB3.",
        ".33BBB9BBBB9BB3.",
        ".33BB9BBBBBB9B3.",
        ".3BB9BBBBBBBB93.",
        ".3339333333333.9",
        "..9.............",
        ".9..............",
        "9..............."}},
    {123, {  // a component with a tag conflict: the list with a red exclamation mark
        "................",
        ".8888888888.....",
        ".8FFFFFFFF8.....",
        ".8F000FFFF8.....",
        ".8FFFFFFFF8.....",
        ".8F00000FF8.....",
        ".8FFFFFFFF8.....",
        ".8F0000FFF899...",
        ".8FFFFFFFF899...",
        ".8F000FFFF899...",
        ".8FFFFFFFF899...",
        ".8888888888899..",
        "...........99...",
        "................",
        "...........99...",
        "...........99..."}},
    {116, {  // first record: a bar and a left-pointing triangle
        "...........",
        "...........",
        ".00.....00.",
        ".00...0000.",
        ".00.000000.",
        ".0000000000",
        ".00.000000.",
        ".00...0000.",
        ".00.....00.",
        "...........",
        "..........."}},
    {117, {  // previous record
        "...........",
        "...........",
        "........00.",
        "......0000.",
        "....000000.",
        "..00000000.",
        "....000000.",
        "......0000.",
        "........00.",
        "...........",
        "..........."}},
    {118, {  // next record
        "...........",
        "...........",
        ".00........",
        ".0000......",
        ".000000....",
        ".00000000..",
        ".000000....",
        ".0000......",
        ".00........",
        "...........",
        "..........."}},
    {119, {  // last record: a right-pointing triangle and a bar
        "...........",
        "...........",
        ".00.....00.",
        ".0000...00.",
        ".000000.00.",
        "0000000000.",
        ".000000.00.",
        ".0000...00.",
        ".00.....00.",
        "...........",
        "..........."}},
    {120, {  // previous record, greyed
        "...........",
        "...........",
        "........88.",
        "......8888.",
        "....888888.",
        "..88888888.",
        "....888888.",
        "......8888.",
        "........88.",
        "...........",
        "..........."}},
    {121, {  // next record, greyed
        "...........",
        "...........",
        ".88........",
        ".8888......",
        ".888888....",
        ".88888888..",
        ".888888....",
        ".8888......",
        ".88........",
        "...........",
        "..........."}},
};
// clang-format on

// A picture that is another in other colours.
struct Recolouring {
  std::int32_t id;
  std::int32_t from;            // the drawing it is made of
  std::string_view colours[2];  // each colour of the first text becomes the one below it
};

const Recolouring kRecoloured[] = {
    {122, 113, {"3B", "2A"}},  // a complete component: the list with a green dot
    {124, 109, {"8", "0"}},    // an open drawing: the diagram in black
};

std::uint8_t ColourOf(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return 15;  // the white background
}

// Four bits a pixel, the left pixel in the high half of a byte, each row
// padded to whole 32-bit words as a device-independent bitmap keeps it.
forms::Picture Paint(const Drawing& drawing, const std::string_view (&colours)[2]) {
  forms::Picture picture;
  picture.resourceId = drawing.id;
  picture.height = static_cast<std::int32_t>(drawing.rows.size());
  picture.width = static_cast<std::int32_t>(drawing.rows.begin()->size());
  picture.bitsPerPixel = 4;
  const std::size_t stride = (static_cast<std::size_t>(picture.width) * 4 + 31) / 32 * 4;
  for (std::string_view row : drawing.rows) {
    std::vector<std::uint8_t> line(stride, 0);
    for (std::size_t x = 0; x < row.size(); ++x) {
      char c = row[x];
      if (const std::size_t k = colours[0].find(c); k != std::string_view::npos) c = colours[1][k];
      const std::uint8_t colour = ColourOf(c);
      line[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? colour << 4 : colour);
    }
    picture.bits.insert(picture.bits.end(), line.begin(), line.end());
  }
  return picture;
}

}  // namespace

std::optional<forms::Picture> BitmapResource(std::int32_t id) {
  for (const Drawing& drawing : kDrawings)
    if (drawing.id == id) return Paint(drawing, {});
  for (const Recolouring& recoloured : kRecoloured)
    if (recoloured.id == id) {
      for (const Drawing& drawing : kDrawings)
        if (drawing.id == recoloured.from) {
          forms::Picture picture = Paint(drawing, recoloured.colours);
          picture.resourceId = id;
          return picture;
        }
    }
  return std::nullopt;
}

}  // namespace panely
