/*
 * Builds the notice, paints its sign and records the user's answer. Build places the controls and
 * an invisible image list, Form_Load puts the sign into that list, and Form_Paint draws it from
 * there straight onto the form. ShowModeless registers the notice in the shared Migration object
 * before showing it, and the Ok handler writes the check box's state to the same object.
 */
#include "FormbayDLL/Conversion/dlgMigrateShape.h"

#include <array>

#include "Forms/Controls/ImageList.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/Line.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Conversion/MigrationNotices.h"

namespace formbay {
namespace {

constexpr std::int32_t kPictureLeft = 140;  // the form's coordinates, in the margin left of the texts
constexpr std::int32_t kPictureTop = 200;

void AddLabel(forms::Form& form, const char* name, const char* caption, std::int32_t top, std::int32_t height) {
  auto label = form.Add<forms::Label>(name);
  label->Caption(caption);
  label->Move(960, top, 4335, height);
}

// Both ends share y, so the line is horizontal; it runs from 840 to 5400, a little beyond the
// texts, which span 960 to 5295.
void AddLine(forms::Form& form, const char* name, forms::Color colour, std::int32_t y) {
  auto line = form.Add<forms::Line>(name);
  line->Points(840, y, 5400, y);
  line->BorderColor(colour);
}

}  // namespace

forms::Picture dlgMigrateShape::NoticePicture() {
  // Fixes the number of rows but not the length of each string. With a row left out the array
  // would still compile, its last element a null pointer, so keep 36 strings of 36 digits.
  constexpr int kSize = 36;
  // One row per pixel row, the 16 standard colours as hexadecimal digits
  // (0 black, 8 grey, B yellow, F white): a yellow sign with an exclamation mark.
  static constexpr std::array<const char*, kSize> kRows = {
      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFF00FFFFFFFFFFFFFFFFF",
      "FFFFFFFFFFFFFFFF0BB0FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF0BB0FFFFFFFFFFFFFFFF",
      "FFFFFFFFFFFFFFF0BBBB0FFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFF0BBBB0FFFFFFFFFFFFFFF",
      "FFFFFFFFFFFFFF0BBBBBB0FFFFFFFFFFFFFF", "FFFFFFFFFFFFFF0BBBBBB0FFFFFFFFFFFFFF",
      "FFFFFFFFFFFFF0BBB00BBB0FFFFFFFFFFFFF", "FFFFFFFFFFFFF0BBB00BBB0FFFFFFFFFFFFF",
      "FFFFFFFFFFFF0BBBB00BBBB0FFFFFFFFFFFF", "FFFFFFFFFFFF0BBBB00BBBB0FFFFFFFFFFFF",
      "FFFFFFFFFFF0BBBBB00BBBBB0FFFFFFFFFFF", "FFFFFFFFFFF0BBBBB00BBBBB0FFFFFFFFFFF",
      "FFFFFFFFFF0BBBBBB00BBBBBB0FFFFFFFFFF", "FFFFFFFFFF0BBBBBB00BBBBBB0FFFFFFFFFF",
      "FFFFFFFFF0BBBBBBB00BBBBBBB0FFFFFFFFF", "FFFFFFFFF0BBBBBBB00BBBBBBB0FFFFFFFFF",
      "FFFFFFFF0BBBBBBBB00BBBBBBBB0FFFFFFFF", "FFFFFFFF0BBBBBBBB00BBBBBBBB0FFFFFFFF",
      "FFFFFFF0BBBBBBBBB00BBBBBBBBB0FFFFFFF", "FFFFFFF0BBBBBBBBB00BBBBBBBBB0FFFFFFF",
      "FFFFFF0BBBBBBBBBBBBBBBBBBBBBB0FFFFFF", "FFFFFF0BBBBBBBBBBBBBBBBBBBBBB0FFFFFF",
      "FFFFF0BBBBBBBBBBB00BBBBBBBBBBB0FFFFF", "FFFFF0BBBBBBBBBBB00BBBBBBBBBBB0FFFFF",
      "FFFF0BBBBBBBBBBBBBBBBBBBBBBBBBB0FFFF", "FFFF0BBBBBBBBBBBBBBBBBBBBBBBBBB0FFFF",
      "FFF0BBBBBBBBBBBBBBBBBBBBBBBBBBBB0FFF", "FFF000000000000000000000000000000FFF",
      "FFFF8888888888888888888888888888FFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"};
  return HexPicture(103, kRows);
}

void dlgMigrateShape::Build() {
  using namespace forms;
  Caption("Migrating Shape");
  BorderStyle(vbFixedDialog);
  MinButton(false);
  MaxButton(false);
  ShowInTaskbar(false);
  StartUpPosition(vbStartUpScreen);
  // The controls are laid out for this size: Ok is centred, as 2160 + 1155 / 2 is about 5475 / 2,
  // and ends at 2280 + 375 = 2655, which leaves 105 below it. The same 105 separates the labels
  // from one another and the check box from Ok.
  ClientSize(5475, 2760);

  AddLabel(*this, "Label1", "You have dropped a shape from a previous version of Tavlo.", 120, 255);
  AddLabel(*this, "Label2",
           "Use the Shape Conversion Wizard to convert the stencil to Tavlo 2000 for better performance.", 480, 495);
  AddLabel(*this, "Label3", "To run the wizard, go to the Kesmar menu and select Shape Conversion Wizard.", 1080,
           495);
  // Grey above white: an etched separator between the texts and the check box.
  AddLine(*this, "Line2", 0x00808080, 1665);
  // Drawn 15 units below the grey line, which is one pixel at 15 units to the pixel; a wider gap
  // would show two separate lines.
  AddLine(*this, "Line1", 0x00FFFFFF, 1680);
  auto notAgain = Add<CheckBox>("chkNotAgain");
  notAgain->Caption("&Do not show me this message again.");
  notAgain->Move(960, 1800, 4335, 375);
  auto ok = Add<CommandButton>("cmdOk");
  ok->Caption("Ok");
  ok->Move(2160, 2280, 1155, 375);
  ok->Default(true);
  ok->Click.Connect([this] { cmdOK_Click(); });
  Add<ImageList>("ImageList1")->Visible(false);
}

void dlgMigrateShape::Form_Load() { Get<forms::ImageList>("ImageList1").Add(NoticePicture()); }

// The sign is no control of its own, so it has to be drawn again at each paint. The count check
// covers a paint that finds the list still empty; the list counts from 1.
void dlgMigrateShape::Form_Paint() {
  auto& images = Get<forms::ImageList>("ImageList1");
  if (images.Count() < 1) return;
  images.Draw(1, static_cast<forms::Hgdi>(hDC()), kPictureLeft, kPictureTop, forms::imlTransparent);
}

void dlgMigrateShape::cmdOK_Click() {
  // Assigned on each Ok, not only when the box is ticked: an unticked box sets Off back to false.
  Context().Migration->Off = Get<forms::CheckBox>("chkNotAgain").Value() == forms::vbChecked;
  Hide();
}

void dlgMigrateShape::ShowModeless() {
  // Must come before Show: this entry is what keeps the notice alive once the caller lets go of
  // it. The notice has to be owned by a shared_ptr already, or shared_from_this throws. Ok only
  // hides the form and leaves the entry in place, and a second call adds another.
  Context().Migration->Shown.push_back(std::static_pointer_cast<dlgMigrateShape>(shared_from_this()));
  Show(forms::vbModeless);
}

}  // namespace formbay
