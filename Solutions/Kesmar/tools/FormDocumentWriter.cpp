/*
 * Draws the default project's templates and forms through one Tavlo application, created in the
 * constructor and used by all the Write methods. They start a document with NewTemplate, fill it,
 * and end in Save, which also closes it. Simple templates carry only user cells or a docked
 * stencil. The forms place stencil masters and write a CShapeParser record into the shapes' Data3,
 * tying each shape to a field name. Stencils must hold the masters and named parts used here; a
 * missing part raises std::runtime_error.
 */
#include "FormDocumentWriter.h"

#include <cmath>
#include <stdexcept>

#include "Automation/Locale.h"
#include "Automation/SafeArray.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace solution {

namespace {

constexpr int kSectionUser = 242;
// Page coordinates grow upward, so rows are laid out by subtracting from kTop.
constexpr double kLeft = 0.5;  // inches
constexpr double kTop = 10.0;
constexpr double kRowHeight = 0.35;

// Makes a string literal for a cell formula. Inner quotes are doubled, so 3" pipe becomes "3""
// pipe"; left single, the quote would end the literal early.
std::string Quoted(const std::string& text) {
  std::string formula = "\"";
  for (char c : text) {
    formula += c;
    if (c == '"') formula += '"';
  }
  return formula + '"';
}

// The project separates choices with ";", the shape data with kList6. The swap is character for
// character, so a choice cannot contain a semicolon.
std::string ListOf(const std::string& choices) {
  std::string list = choices;
  for (char& c : list)
    if (c == ';') c = ledgery::CShapeParser::kList6;
  return list;
}

// The row's index is known only after the insertion, so the cell is addressed through the returned
// value.
void SetUserCell(tavlo::TavloShape& sheet, const std::string& row, const std::string& text) {
  const std::int32_t index = sheet.InsertNamedRow(kSectionUser, row, 0);
  sheet.CellAt(kSectionUser, index, 0)->SetFormula(Quoted(text));
}

// Row is a double so that callers can leave part of a row free. Row 0 spans 10.0 down to 9.65 in.,
// row 1.5 spans 9.475 down to 9.125.
std::shared_ptr<tavlo::TavloShape> Box(tavlo::TavloPage& page, double x1, double row, double x2,
                                       const std::string& text) {
  const double top = kTop - row * kRowHeight;
  auto shape = page.DrawRectangle(x1, top - kRowHeight, x2, top);
  shape->SetText(text);
  return shape;
}

// The master of a field's shape, as the Datasheet Builder chooses it.
std::string MasterOf(const Field& field) {
  // Check boxes are settled first, whatever their unit or label. For the others unit and label
  // decide together: "mm" with an empty label gives "Field shape no label", "None" with a label
  // gives "Field shape no unit".
  if (field.controlType == ledgery::dsCheckWU || field.controlType == ledgery::dsCheck)
    return "Field shape Check Box";
  const bool unit = field.displayUnit != "None";
  if (unit) return field.label.empty() ? "Field shape no label" : "Field shape";
  return field.label.empty() ? "Field shape simple" : "Field shape no unit";
}

// Matches these four spellings exactly; other text, the empty default included, leaves the box
// unchecked.
bool Checked(const std::string& value) {
  return value == "True" || value == "TRUE" || value == "true" || value == "1";
}

// Parts are found by name inside the placed group. WriteDatasheetForm sets "Fsl1" on all its
// masters, so even the ones meant for fields without a label must have that part.
void SetPart(tavlo::TavloShape& shape, const char* name, const std::string& text) {
  const auto part = shape.SubShapes()->ByKey(name);
  if (!part) throw std::runtime_error(std::string("a field shape without the part ") + name);
  part->SetText(text);
}

ole::Variant OneDatasheet(const std::string& datasheet) {
  return ole::Variant(ole::SafeArray::OfStrings({datasheet}));
}

}  // namespace

FormDocumentWriter::FormDocumentWriter(const DefaultProject& project, std::string fieldStencil,
                                       std::string listStencil, std::string sheetFormatStencil)
    : project_(project),
      fieldStencil_(std::move(fieldStencil)),
      listStencil_(std::move(listStencil)),
      sheetFormatStencil_(std::move(sheetFormatStencil)),
      app_(tavlo::TavloApplication::Create()) {}

FormDocumentWriter::~FormDocumentWriter() = default;

// The caller must pass the document on to Save, which closes it. Only the first page is named.
std::shared_ptr<tavlo::TavloDocument> FormDocumentWriter::NewTemplate(const std::string& pageName) {
  auto document = app_->Documents()->Add("kxt");
  document->PageList().front()->SetName(pageName);
  return document;
}

// The document must not be used after this, so anything needed from its shapes, such as their
// numbers, is read before.
void FormDocumentWriter::Save(const std::shared_ptr<tavlo::TavloDocument>& document,
                              const std::string& path) {
  document->SaveAs(path);
  document->Close();
}

// Lists the units in project order, the order UnitIndex counts in, so the two must change
// together. For units mm and in, the list is mm, separator, in, and UnitIndex gives 1 for "in". An
// unknown type gives an empty list.
std::string FormDocumentWriter::UnitList(const std::string& unitType) const {
  std::string list;
  for (const UnitType& type : project_.unitTypes)
    if (type.name == unitType)
      for (const Unit& unit : type.units) {
        if (!list.empty()) list += ledgery::CShapeParser::kList6;
        list += unit.name;
      }
  return list;
}

// An unknown type or unit gives 0, which cannot be told apart from the first unit.
std::int16_t FormDocumentWriter::UnitIndex(const std::string& unitType,
                                           const std::string& unit) const {
  for (const UnitType& type : project_.unitTypes)
    if (type.name == unitType)
      for (std::size_t i = 0; i < type.units.size(); ++i)
        if (type.units[i].name == unit) return static_cast<std::int16_t>(i);
  return 0;
}

void FormDocumentWriter::WriteStartTemplate(const std::string& addOn, const std::string& arguments,
                                            const std::string& path) {
  auto document = NewTemplate("Page-1");
  // These cells sit on the document's own sheet, not on a page's.
  SetUserCell(*document->OwnSheet(), "AddOnName", addOn);
  SetUserCell(*document->OwnSheet(), "AddOnArgs", arguments);
  // The project drawing saved from a new document opens the project later.
  SetUserCell(*document->OwnSheet(), "AddOnArgsOpen", "/LOAD=OPEN");
  Save(document, path);
}

void FormDocumentWriter::WriteDrawingTemplate(const std::string& path) {
  auto document = NewTemplate("Page-1");
  // The page-wide switch the engineering shapes read to hide every tag on the page.
  tavlo::TavloShape& page = *document->PageList().front()->OwnSheet();
  const std::int32_t row = page.InsertNamedRow(kSectionUser, "_HideTag", 0);
  // Column 0 takes the switch as the bare number 0, not as quoted text; column 1 takes the
  // explanation.
  page.CellAt(kSectionUser, row, 0)->SetFormula("0");
  page.CellAt(kSectionUser, row, 1)->SetFormula(Quoted("Show or hide all the tags on the page."));
  Save(document, path);
}

void FormDocumentWriter::WriteDatasheetTemplate(const std::string& path) {
  Save(NewTemplate("Page-1"), path);
}

// The host records the stencil docked in the template's window with the
// template's file, and docks it again in every document made from it.
void FormDocumentWriter::WriteDockingTemplate(const std::string& stencil, const std::string& path) {
  // The new document comes first so that the stencil docks in its window, and saving comes last so
  // that the docking is recorded.
  auto document = NewTemplate("Page-1");
  (void)app_->Documents()->OpenWithFlags(stencil, tavlo::kOpenDocked);
  Save(document, path);
}

void FormDocumentWriter::WriteSheetFormatTemplate(const std::string& path) {
  WriteDockingTemplate(sheetFormatStencil_, path);
}

void FormDocumentWriter::WriteListTemplate(const std::string& path) {
  WriteDockingTemplate(listStencil_, path);
}

// Draws a title box, then one row per field with the tag field on top. The result maps field names
// to shape numbers in the saved form; fields sharing a name would leave only the last one's
// number.
std::map<std::string, std::int32_t> FormDocumentWriter::WriteDatasheetForm(
    const Datasheet& datasheet, const std::string& path) {
  const auto stencil = app_->Documents()->OpenWithFlags(fieldStencil_, 4);
  auto document = NewTemplate(datasheet.name);
  tavlo::TavloPage& page = *document->PageList().front();
  Box(page, kLeft, 0, kLeft + 6, datasheet.name);
  // The datasheet's own fields leave out the tag, so it is built here. The Field defaults, control
  // 100 and unit "None", lead MasterOf to "Field shape no unit".
  Field tag;
  tag.name = kTagField;
  tag.label = kTagField;
  std::vector<Field> fields{tag};
  fields.insert(fields.end(), datasheet.fields.begin(), datasheet.fields.end());

  std::map<std::string, std::int32_t> shapes;
  // The title fills row 0, so starting at 1.5 leaves half a row, 0.175 in., between it and the
  // first field.
  double row = 1.5;
  for (const Field& field : fields) {
    const double top = kTop - row * kRowHeight;
    // The y position is the middle of the row: 9.3 in. for the first field, 8.95 for the next.
    auto shape = page.Place(stencil->Masters()->ItemByName(MasterOf(field)), kLeft + 2, top - kRowHeight / 2);
    const bool checkBox = field.controlType == ledgery::dsCheckWU || field.controlType == ledgery::dsCheck;
    SetPart(*shape, "Fsl1", field.label);
    // A check box shows its default through a cell; the other controls show it as text beside
    // their unit.
    if (checkBox) {
      shape->CellByName("User._CheckBox")->SetFormula(Checked(field.defaultValue) ? "1" : "0");
    } else {
      SetPart(*shape, "Fsv1", field.defaultValue);
      SetPart(*shape, "Fsu1", field.displayUnit);
    }
    ledgery::CShapeParser data;
    // Starting from the data the master brought along keeps whatever the setters below do not
    // replace.
    data.SetData3(shape->Data3());
    data.SetShapeType(ledgery::pidTypeDatasheetField);
    data.SetControlType(static_cast<std::int16_t>(field.controlType));
    data.SetFieldName(field.name);
    data.SetControlList(ListOf(field.choices));
    data.SetControlIndex(0);
    data.SetUnitList(UnitList(field.unitType));
    // This index points into the unit list set just above.
    data.SetUnitIndex(UnitIndex(field.unitType, field.displayUnit));
    data.SetDatasheetList(OneDatasheet(datasheet.name));
    // Has to follow the last setter and precede the reading of Data3 below.
    data.UpdateData();
    shape->SetName("Field." + field.name);
    shape->SetData3(data.Data3());
    shapes[field.name] = shape->Number();
    row += 1;
  }
  Save(document, path);
  return shapes;
}

// The headings as New List places them: the tag heading upright at 0.7 in.,
// the value headings at 1.8 in., each after the first glued to the right
// edge of the one before it; all of them on the first page, within 70% of
// its width.
void FormDocumentWriter::WriteListForm(const FieldForm& list, const std::string& path) {
  // Stencil master and datasheet are both checked before the new document is made, so a bad list
  // fails without starting one.
  const auto stencil = app_->Documents()->OpenWithFlags(listStencil_, 4);
  const auto master = stencil->Masters()->ItemByName("Field shape");
  if (!master) throw std::runtime_error("the stencil " + listStencil_ + " has no master \"Field shape\"");
  const Datasheet* datasheet = nullptr;
  for (const Datasheet& d : project_.datasheets)
    if (d.name == list.datasheet) datasheet = &d;
  if (!datasheet) throw std::runtime_error("the list " + list.name + " names no datasheet of the project");
  auto document = NewTemplate(list.name);
  (void)app_->Documents()->OpenWithFlags(listStencil_, tavlo::kOpenDocked);  // as New List's forms dock it
  tavlo::TavloPage& page = *document->PageList().front();
  const ole::Variant inches("in");
  // Rounds to a whole inch: a page 11 in. high gives 10.4 and so 10, one of 8.5 in. gives 8.15 and
  // so 8.
  const double top = std::nearbyint(page.OwnSheet()->CellByName("PageHeight")->ValueIn(inches) * 0.9 + 0.5);
  std::shared_ptr<tavlo::TavloShape> previous;
  double width = 0;
  for (const std::string& name : list.fields) {
    // The tag is not among the datasheet's fields, so field may stay null for it and is used only
    // in the branches for value headings.
    const bool tag = name == kTagField;
    const Field* field = nullptr;
    for (const Field& f : datasheet->fields)
      if (f.name == name) field = &f;
    if (!tag && !field) throw std::runtime_error("the list " + list.name + " names no field " + name);
    auto shape = page.Place(master, 3, 3);
    // Read before the end points are changed, since they determine the length. Equal x values with
    // EndY one length above BeginY then stand the heading upright.
    const double length = shape->CellByName("Width")->ValueIn(inches);
    const std::string x = tag ? "0.7 in." : "1.8 in.";
    // The invariant locale keeps a decimal point in the formula whatever the system's regional
    // settings.
    const auto number = [](double value) { return ole::FormatNumber(value, ole::Locale::Invariant()) + " in."; };
    shape->CellByName("BeginX")->SetFormula(x);
    shape->CellByName("BeginY")->SetFormula(number(top));
    shape->CellByName("EndX")->SetFormula(x);
    shape->CellByName("EndY")->SetFormula(number(top + length));
    ledgery::CShapeParser data;
    data.SetShapeType(ledgery::pidTypeListField);
    data.SetFieldName(name);
    if (tag) {
      shape->SetText(kTagField);
    } else {
      // The unit goes on a second line in parentheses, as in "Length" above "(mm)".
      shape->SetText(field->displayUnit != "None" ? field->label + "\r\n(" + field->displayUnit + ")"
                                                  : field->label);
      data.SetDatasheetList(OneDatasheet(list.datasheet));
    }
    data.UpdateData();
    shape->SetData3(data.Data3());
    // The tag heading stands apart: it is neither glued to a neighbour nor counted in the width.
    if (tag) continue;
    // Both ends are glued, so a heading follows when the one before it moves. User.TextWidth is
    // cleared on both partners of a joined pair; a lone value heading keeps the master's formula.
    if (previous) {
      shape->CellByName("EndX")->AttachTo(previous->CellByName("Connections.X1"));
      shape->CellByName("BeginX")->AttachTo(previous->CellByName("Connections.X2"));
      previous->CellByName("User.TextWidth")->SetFormula("");
      shape->CellByName("User.TextWidth")->SetFormula("");
    }
    // An upright heading's Height runs across the page, so the heights add up to the width of the
    // row of headings.
    width += shape->CellByName("Height")->ValueIn(inches);
    previous = shape;
  }
  // On a page 8.5 in. wide the limit is 5.95 in.: eleven headings of 0.5 in. pass, twelve do not.
  // The check precedes Save, so a list that is too wide writes no file.
  if (width > 0.7 * page.OwnSheet()->CellByName("PageWidth")->ValueIn(inches))
    throw std::runtime_error("the headings of the list " + list.name + " do not fit on one page");
  Save(document, path);
}

// Each field a label box and the stencil's "Sheet field" beside it, whose
// "FSV1" part shows the project information's value.
void FormDocumentWriter::WriteSheetFormat(const FieldForm& format, const std::string& path) {
  const auto stencil = app_->Documents()->OpenWithFlags(sheetFormatStencil_, 4);
  const auto master = stencil->Masters()->ItemByName("Sheet field");
  if (!master) throw std::runtime_error("the stencil " + sheetFormatStencil_ + " has no master \"Sheet field\"");
  auto document = NewTemplate(format.name);
  tavlo::TavloPage& page = *document->PageList().front();
  // There is no title box here, so rows start at 0: the first label spans 0.5 to 2.5 in., and its
  // field is placed at x 3.5, y 9.825.
  double row = 0;
  for (const std::string& field : format.fields) {
    Box(page, kLeft, row, kLeft + 2, field);
    auto shape = page.Place(master, kLeft + 3, kTop - row * kRowHeight - kRowHeight / 2);
    // Clears the sample text the master may carry, and raises an error if the part is missing.
    SetPart(*shape, "FSV1", "");
    ledgery::CShapeParser data;
    data.SetData3(shape->Data3());
    data.SetShapeType(ledgery::pidTypeSheetField);
    // Read filled this name from the project information, so the shapes refer to that datasheet
    // and not to one of the project's others.
    data.SetDatasheetName(format.datasheet);
    data.SetFieldName(field);
    shape->SetName("Sheet." + field);
    shape->SetData3(data.Data3());
    row += 1;
  }
  Save(document, path);
}

}  // namespace solution
