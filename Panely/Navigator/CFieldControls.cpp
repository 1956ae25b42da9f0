/*
 * Lays Forms controls over the value and unit areas of a field shape, fills them and takes them
 * away again. ReadFieldType loads the parser with a field's data and gives the control type; the
 * create methods then insert a control, note its shape ID, place it over the sub-shape, fill it
 * and connect its sink. The page, the parser and the two control IDs are shared between these
 * steps, so creation needs a page that is set and a parser loaded for the same field. One value
 * control and one unit control are tracked at a time.
 */
#include "Panely/Navigator/CFieldControls.h"

#include <cmath>
#include <sstream>

#include "Forms/Hosted/FormsComboBox.h"
#include "Panely/Common/mResources.h"
#include "Panely/Common/oleexception.h"
#include "Panely/Navigator/CControlEventSink.h"
#include "Panely/Navigator/CControlSinks.h"
#include "Panely/Navigator/ShapeParserLink.h"
#include "Panely/PanelyStrings.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace panely {
namespace {

constexpr std::int32_t kInsertFlags = 8192;
constexpr std::int16_t pidTypeDatasheetField = 4;

// Anything other than kUnit means the value area.
const char* SubShapeName(std::int32_t which) {
  return which == CFieldControls::kUnit ? "Fsu1" : "Fsv1";
}

std::shared_ptr<tavlo::TavloShape> SubShape(const std::shared_ptr<tavlo::TavloShape>& field,
                                            std::int32_t which) {
  return CheckedHostCall("TavloShapes.Item", [&] {
    const auto shapes = Required("TavloShape.SubShapes", field->SubShapes());
    return Required("TavloShapes.Item", shapes->Item(ole::Variant(SubShapeName(which))));
  });
}

double Cell(const std::shared_ptr<tavlo::TavloShape>& shape, const char* name) {
  return CheckedHostCall("TavloCell.Value", [&] { return shape->CellByName(name)->Value(); });
}

void SetCell(const std::shared_ptr<tavlo::TavloShape>& shape, const char* name, double value) {
  CheckedHostCall("TavloCell.Value", [&] { shape->CellByName(name)->SetValue(value); });
}

// A property the control does not know is skipped without error.
void PutByName(const ole::DispatchPtr& control, std::string_view name, ole::Variant value) {
  if (control->GetIDsOfNames(name) == ole::kDispIdUnknown) return;
  CheckedHostCall("Forms control", [&] { ole::PutProperty(control, name, std::move(value)); });
}

// Unlike PutByName this does not first ask whether the control knows the property, so it is for
// IDs the control is sure to have.
void PutById(const ole::DispatchPtr& control, ole::DispId id, std::int32_t value) {
  CheckedHostCall("Forms control", [&] {
    std::vector<ole::Variant> args{ole::Variant(value)};
    (void)control->Invoke(id, ole::kPropertyPut, args);
  });
}

void AddItems(const ole::DispatchPtr& control, const std::string& list) {
  std::string item;
  std::istringstream items(list);
  // Empty items are left out, so a list of A, nothing and B gives two entries and B has index 1.
  // List indexes therefore count the entries that are not empty.
  while (std::getline(items, item, kListDelimiter))
    if (!item.empty())
      CheckedHostCall("AddItem",
                      [&] { (void)ole::CallMethod(control, "AddItem", {ole::Variant(item)}); });
}

// The font of the covered text: whole points of its character size.
void PutFont(const ole::DispatchPtr& control, const std::string& face, double charSize) {
  // The cell gives the size in inches and the control wants points, 72 to the inch. The result is
  // cut, not rounded: 0.125 gives 9 points, and 0.12 gives 8.64 and so 8.
  PutByName(control, "FontName", ole::Variant(face));
  PutByName(control, "FontSize",
            ole::Variant(ole::Currency::FromDouble(std::trunc(charSize * 72.0))));
}

// The drop-down list style lets the user pick an entry but not type one, so the text is one of the
// listed items.
void PutListLook(const ole::DispatchPtr& control) {
  PutById(control, forms::kDispIdListStyle, forms::FormsComboBox::kStyleDropDownList);
  PutById(control, forms::kDispIdSpecialEffect, 0);  // flat
  PutById(control, forms::kDispIdBorderStyle, 1);    // a single line
}

ole::DispatchPtr ObjectOf(const std::shared_ptr<tavlo::TavloShape>& shape) {
  return Required("TavloShape.Object",
                  CheckedHostCall("TavloShape.Object", [&] { return shape->Object(); }));
}

}  // namespace

// The parser and the sinks are held by reference and must outlive this object. The tag field's
// name and the font come from the resources, with fixed fallbacks when a string is missing.
CFieldControls::CFieldControls(ShapeParserLink& parser, CControlSinks& sinks,
                               forms::Instance resource)
    : parser_(parser),
      sinks_(sinks),
      tagFieldName_(LoadString(resource, str::kTagField).value_or("Tag")),
      controlFont_(LoadString(resource, str::kFontFace).value_or("Arial")) {}

void CFieldControls::SetPage(std::shared_ptr<tavlo::TavloPage> page) {
  page_ = std::move(page);
  // The shapes collection is kept beside the page, because ShapeByNumber searches it while new
  // controls are inserted through the page. Both must change together.
  pageShapes_ = Required("TavloPage.Shapes", page_->Shapes());
}

void CFieldControls::ResetPage() {
  page_.reset();
  pageShapes_.reset();
}

std::shared_ptr<tavlo::TavloShape> CFieldControls::ShapeByNumber(std::int16_t shapeId) const {
  return CheckedHostCall("TavloShapes.ByNumber", [&] {
    // After ResetPage the collection is null; Required turns that into a reported failure before
    // it is used.
    return Required("TavloShapes.ByNumber",
                    Required("TavloPage.Shapes", pageShapes_)->ByNumber(shapeId));
  });
}

// Returns -1 for a shape without data, with data the parser does not accept, or of another shape
// type. On success the parser keeps the field's data, and the create and refresh methods build on
// that.
std::int16_t CFieldControls::ReadFieldType(const std::shared_ptr<tavlo::TavloShape>& field,
                                           bool& isTag) {
  // Cleared first, so that each early return leaves it false.
  isTag = false;
  const std::string data = CheckedHostCall("TavloShape.Data3", [&] { return field->Data3(); });
  if (data.empty()) return -1;
  try {
    parser_.SetData3(data);
  } catch (const oleexception&) {
    return -1;
  }
  if (parser_.ShapeType() != pidTypeDatasheetField) return -1;
  isTag = parser_.FieldName() == tagFieldName_;  // byte for byte
  return parser_.ControlType();
}

// Puts the control's shape exactly over the chosen sub-shape and hands the field's own measures
// back in layout, from which CreateValueControl takes height and alignment.
bool CFieldControls::LayoutFieldShape(const std::shared_ptr<tavlo::TavloShape>& field,
                                      const std::shared_ptr<tavlo::TavloShape>& control,
                                      std::int32_t which, ControlLayout& layout) {
  layout.pinX = Cell(field, "PinX");
  layout.pinY = Cell(field, "PinY");
  layout.width = Cell(field, "Width");
  layout.height = Cell(field, "Height");
  const double locPinX = Cell(field, "LocPinX");
  const double locPinY = Cell(field, "LocPinY");
  layout.horzAlign = Cell(field, "Para.HorzAlign");
  const auto sub = SubShape(field, which);
  const double width = Cell(sub, "Width");
  const double height = Cell(sub, "Height");
  // Pin minus local pin is the field's origin on the page, and the sub-shape's pin is measured
  // from there. With PinX 4, LocPinX 1 and a sub-shape PinX of 0.5 the control's pin lies at 3.5.
  double x = layout.pinX - locPinX + Cell(sub, "PinX");
  double y = layout.pinY - locPinY + Cell(sub, "PinY");
  if (which == kUnit) {
    // The unit areas of the field shapes are drawn half their size off.
    x += width * 0.5;
    y += height * 0.5;
  }
  SetCell(control, "PinX", x);
  SetCell(control, "PinY", y);
  SetCell(control, "Width", width);
  SetCell(control, "Height", height);
  for (const char* lock : {"NoObjHandles", "NoAlignBox", "LockTextEdit"}) SetCell(control, lock, 1);
  return true;
}

// Measures by writing a formula into the field's TxtHeight cell and reading the result, so the
// formula stays in the shape afterwards.
double CFieldControls::TextHeightOf(const std::shared_ptr<tavlo::TavloShape>& field) {
  return CheckedHostCall("TavloCell.WriteFormula", [&] {
    const auto cell = field->CellByName("TxtHeight");
    cell->WriteFormula("TEXTHEIGHT(TheText,TxtWidth)");
    return cell->Value();
  });
}

bool CFieldControls::CreateValueControl(const std::shared_ptr<tavlo::TavloShape>& field,
                                        std::int16_t type, bool isTag) {
  // Only the six datasheet field types may come in, as PlaceControls ensures. For another value
  // this choice would fall to a text box, but the switch below to a check box.
  const char* progId = type == dsDropdownWU || type == dsDropdown ? "Forms.ComboBox.1"
                       : type == dsCheckWU || type == dsCheck     ? "Forms.CheckBox.1"
                                                                  : "Forms.TextBox.1";
  const auto shape = CheckedHostCall("TavloPage.InsertControl", [&] {
    return Required("TavloPage.InsertControl", page_->InsertControl(progId, kInsertFlags));
  });
  // The ID is noted as soon as the shape exists. If a later step fails, RemoveControls can still
  // find the control and delete it.
  valueControl_ = static_cast<std::int16_t>(shape->Number());
  ControlLayout layout;
  (void)LayoutFieldShape(field, shape, kValue, layout);
  const auto sub = SubShape(field, kValue);
  const double charSize = Cell(sub, "Char.Size");
  const ole::DispatchPtr control = ObjectOf(shape);
  std::int16_t kind = kControlTextBox;
  switch (type) {
    case dsEditWU:
    case dsEdit: {
      const std::string text = CheckedHostCall("TavloShape.Text", [&] { return sub->Text(); });
      // A plain edit field becomes multi-line when it is more than twice as high as its text: with
      // a text height of 0.2 it must be higher than 0.4. The type is tested first, so other fields
      // do not get the height formula written.
      if (type == dsEdit && layout.height > 2 * TextHeightOf(field))
        PutByName(control, "MultiLine", ole::Variant(true));
      const auto align = static_cast<std::int32_t>(layout.horzAlign);
      // The cell holds a floating value, and comparing it with its whole part lets only exact 0, 1
      // and 2 through. These become 1, 2 and 3, the control's left, centre and right; 1.5 or 3
      // leaves its default.
      if (layout.horzAlign == align && align >= 0 && align <= 2)
        PutByName(control, "TextAlign", ole::Variant(align + 1));
      PutByName(control, "SpecialEffect", ole::Variant(std::int32_t{0}));
      PutByName(control, "BorderStyle", ole::Variant(std::int32_t{1}));
      PutFont(control, controlFont_, charSize);
      PutByName(control, "Text", ole::Variant(text));
      // The tag field shows its value but cannot be edited.
      if (isTag) PutByName(control, "Locked", ole::Variant(true));
      break;
    }
    case dsDropdownWU:
    case dsDropdown:
      kind = kControlValueList;
      // The entries must be in the list before ListIndex is put, since an index can only select an
      // entry that exists.
      AddItems(control, parser_.ControlList());
      PutByName(control, "ListIndex", ole::Variant(parser_.ControlIndex()));
      PutListLook(control);
      PutFont(control, controlFont_, charSize);
      PutByName(control, "TextAlign", ole::Variant(std::int32_t{2}));
      break;
    default:
      kind = kControlCheckBox;
      PutByName(control, "Value", ole::Variant(parser_.ControlIndex() != 0));
      PutFont(control, controlFont_, charSize);
      break;
  }
  // Connected last, so that filling the control above cannot reach the navigator as a change by
  // the user. The kind is the same value by which FieldChanged picks its branch.
  if (!sinks_.Value().advised) sinks_.Value().advised = sinks_.AdviseControl(kind, control);
  return true;
}

// Relies on the parser still holding this field's data from ReadFieldType; the unit list and its
// index come from there.
bool CFieldControls::CreateUnitControl(const std::shared_ptr<tavlo::TavloShape>& field) {
  const auto shape = CheckedHostCall("TavloPage.InsertControl", [&] {
    return Required("TavloPage.InsertControl",
                    page_->InsertControl("Forms.ComboBox.1", kInsertFlags));
  });
  unitControl_ = static_cast<std::int16_t>(shape->Number());
  ControlLayout layout;
  (void)LayoutFieldShape(field, shape, kUnit, layout);
  const double charSize = Cell(SubShape(field, kUnit), "Char.Size");
  const std::string units = parser_.UnitList();
  const std::int16_t unitIndex = parser_.UnitIndex();
  const ole::DispatchPtr control = ObjectOf(shape);
  PutFont(control, controlFont_, charSize);
  PutByName(control, "TextAlign", ole::Variant(std::int32_t{2}));
  // Where units may not be changed the control is still placed and shows the present unit, but it
  // takes no other choice.
  if (!unitChangeAllowed_) PutByName(control, "Locked", ole::Variant(true));
  AddItems(control, units);
  PutListLook(control);
  // Put after the items, for the same reason as in the value list.
  PutByName(control, "ListIndex", ole::Variant(unitIndex));
  if (!sinks_.Unit().advised)
    sinks_.Unit().advised = sinks_.AdviseControl(kControlUnitList, control);
  return true;
}

void CFieldControls::DeleteControl(std::int32_t which) {
  // A reference to the member, so the -1 below clears the stored ID itself. If the lookup or the
  // delete fails, that line is not reached and the ID stays.
  std::int16_t& id = which == kUnit ? unitControl_ : valueControl_;
  if (id > 0) {
    const auto shape = ShapeByNumber(id);
    CheckedHostCall("TavloShape.Delete", [&] { shape->Delete(); });
  }
  id = -1;
}

void CFieldControls::WriteSubShapeText(const std::shared_ptr<tavlo::TavloShape>& field,
                                       const std::string& text, std::int32_t which) {
  const auto sub = SubShape(field, which);
  CheckedHostCall("TavloShape.Text", [&] { sub->SetText(text); });
}

// Needs a value control on the page and a parser freshly loaded from the field. Lists and check
// boxes take their state from the parser's index, a text box from the text of the value sub-shape.
void CFieldControls::RefreshValueControl(std::int16_t kind,
                                         const std::shared_ptr<tavlo::TavloShape>& field) {
  const auto sub = SubShape(field, kValue);
  const ole::DispatchPtr control = ObjectOf(ShapeByNumber(valueControl_));
  switch (kind) {
    case kControlValueList:
      PutByName(control, "ListIndex", ole::Variant(parser_.ControlIndex()));
      break;
    case kControlCheckBox:
      PutByName(control, "Value", ole::Variant(parser_.ControlIndex() != 0));
      break;
    default:
      PutByName(control, "Text", ole::Variant(sub->Text()));
      break;
  }
}

}  // namespace panely
