/*
 * Holds the set-up the dialogs share: the fixed window frame, placed buttons and labels, the help
 * button, the OK and Cancel pair, grid cell formats and small 4-bit pictures. The Add helpers
 * create a control on the given form, and those that return it let the caller connect handlers or
 * change it further. The help, OK and Cancel buttons go through AddButton under fixed names, by
 * which the form can look them up.
 */
#include "FormbayDLL/Common/DialogLayout.h"

#include <array>
#include <cstring>

#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Common/DialogsPart.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"

namespace formbay {
namespace {

constexpr std::int32_t kHelpButtonSize = 375;
constexpr std::int32_t kButtonWidth = 1155;
constexpr std::int32_t kButtonGap = 105;

}  // namespace

void FixedDialog(forms::Form& form, std::string_view caption, std::int32_t width,
                 std::int32_t height) {
  form.Caption(caption);
  form.BorderStyle(forms::vbFixedDialog);
  form.MinButton(false);
  form.MaxButton(false);
  form.ShowInTaskbar(false);
  form.StartUpPosition(forms::vbStartUpOwner);
  // Move sets place and size together, so the current left and top are passed back unchanged.
  form.Move(form.Left(), form.Top(), width, height);
}

std::shared_ptr<forms::CommandButton> AddButton(forms::Form& form, std::string name,
                                                std::string_view caption, std::int32_t left,
                                                std::int32_t top, std::int32_t width,
                                                std::int32_t height) {
  auto button = form.Add<forms::CommandButton>(std::move(name));
  button->Caption(caption);
  button->Move(left, top, width, height);
  return button;
}

std::shared_ptr<forms::Label> AddLabel(forms::Form& form, std::string name, std::string_view caption,
                                       std::int32_t left, std::int32_t top, std::int32_t width,
                                       std::int32_t height, forms::Control* container) {
  auto label = form.Add<forms::Label>(std::move(name));
  label->Caption(caption);
  label->WordWrap(true);
  // The container has to be known before Move, since left and top are measured inside it.
  if (container) label->Container(container);
  label->Move(left, top, width, height);
  return label;
}

std::shared_ptr<forms::CommandButton> AddHelpButton(const DialogsPart& part, forms::Form& form, std::int32_t left,
                                                    std::int32_t top,
                                                    std::function<std::int32_t()> topic) {
  auto help = AddButton(form, "cmdHelp", "", left, top, kHelpButtonSize, kHelpButtonSize);
  help->Style(1);  // graphical
  help->Picture(HelpButtonPicture());
  // part and form are captured by reference and must outlive the button. topic is called at each
  // click, so a dialog can answer according to its present state.
  help->Click.Connect([&part, &form, topic = std::move(topic)] {
    part.Globals().ShowHelpTopic(static_cast<std::int32_t>(form.hWnd()), topic());
  });
  return help;
}

void AddOkCancelButtons(forms::Form& form, std::int32_t left, std::int32_t top,
                        std::function<void()> onOK, std::function<void()> onCancel) {
  auto ok = AddButton(form, "cmdOK", "OK", left, top);
  ok->Default(true);
  ok->Click.Connect(std::move(onOK));
  // Cancel starts one button width and one gap to the right of OK: with left at 3960 it stands at
  // 3960 + 1155 + 105 = 5220.
  auto cancel = AddButton(form, "cmdCancel", "Cancel", left + kButtonWidth + kButtonGap, top);
  cancel->Cancel(true);
  cancel->Click.Connect(std::move(onCancel));
}

void FormatCell(forms::FlexGrid& grid, std::int32_t row, std::int32_t col, bool bold,
                std::int16_t alignment, std::optional<double> size) {
  // The Cell properties act on the grid's current cell, so the cell must be selected first. The
  // selection is not put back, and the caller finds the grid on this cell afterwards.
  grid.Row(row);
  grid.Col(col);
  if (size) grid.CellFontSize(*size);
  grid.CellFontBold(bold);
  grid.CellAlignment(alignment);
}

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
  picture.bits.assign(kSize * kSize / 2, 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; x += 2) {
      const auto at = [&](int px) { return kRows[y][px] == '#' ? kNavy : kSilver; };
      // Two pixels share a byte, the left one in the high half: a mark followed by background
      // gives 0x47. A row takes 8 bytes, already a multiple of 4, so it needs no padding.
      picture.bits[(y * kSize + x) / 2] = static_cast<std::uint8_t>(at(x) << 4 | at(x + 1));
    }
  return picture;
}

forms::Picture HexPicture(std::int32_t resourceId, std::span<const char* const> rows) {
  forms::Picture picture;
  picture.resourceId = resourceId;
  // The first row sets the width for the whole picture; each further row must be at least as long,
  // because its characters are read up to that width unchecked.
  picture.width = rows.empty() ? 0 : static_cast<std::int32_t>(std::strlen(rows[0]));
  picture.height = static_cast<std::int32_t>(rows.size());
  picture.bitsPerPixel = 4;
  const auto width = static_cast<std::size_t>(picture.width);
  // Rounds a row up to whole 4-byte units: 16 pixels are 64 bits and take 8 bytes, 18 pixels are
  // 72 bits and take 12, of which the last 3 stay zero.
  const std::size_t stride = (width * 4 + 31) / 32 * 4;
  for (const char* row : rows) {
    std::vector<std::uint8_t> line(stride, 0);
    for (std::size_t x = 0; x < width; ++x) {
      const char c = row[x];
      // Expects 0 to 9 or upper-case A to F, so "7" gives 7 and "C" gives 12.
      const auto colour = static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10);
      line[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? colour << 4 : colour);
    }
    picture.bits.insert(picture.bits.end(), line.begin(), line.end());
  }
  return picture;
}

}  // namespace formbay
