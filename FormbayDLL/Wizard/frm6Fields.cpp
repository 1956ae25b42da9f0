/*
 * Lets the user match the custom properties of one shape at a time to datasheet fields, and holds
 * the edits in the controls until they are stored. Picking a shape first writes the previous
 * shape's grid or annotation choice back to the model, then shows the new one, reading its
 * properties and datasheet fields if that has not been done. A combo box and a small button, laid
 * over the active grid cell, serve as the cell's field list. The grid rows, the property
 * collection and the shape list rely on matching positions. Next and Finish store the shape still
 * on display before they answer the wizard.
 */
#include "FormbayDLL/Wizard/frm6Fields.h"

#include <algorithm>

#include "Automation/ScopeGuard.h"
#include "Automation/Text.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/CCWDatasheet.h"
#include "FormbayDLL/Conversion/CCWShape.h"
#include "FormbayDLL/Conversion/CellTable.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/Formula/Formula.h"

namespace formbay {
namespace {

using forms::ComboBox;
using forms::CommandButton;
using forms::FlexGrid;
using forms::Frame;
using forms::Label;
using forms::ListBox;
using forms::OptionButton;

// Both detail frames are placed at this origin with the same size, so just one of them may be
// visible at a time. PositionFieldDropDown adds the frame's position when it lays the field list
// over a cell.
constexpr std::int32_t kFrameLeft = 2040;
constexpr std::int32_t kFrameTop = 480;
constexpr std::int32_t kColumnWidth = 1600;
constexpr std::int32_t kButtonWidth = 190;
constexpr const char* kProxyOptions[] = {
    "S&tandard Annotation - displays text you type.",
    "&Automatic Label - displays a datasheet field for another shape in the diagram.",
    "Jumper  -  can jump to partner shape by double-clicking",
};

// The texts that follow where the shapes come from: the heading, the label
// over the grid, the grid's first header and the label of a shape without
// properties.
struct SourceTexts {
  std::int32_t heading, assignments, column, noProps;
};
constexpr SourceTexts kCadTexts{str::kAssignAttributes, str::kAttributeAssignments,
                                str::kShapeAttributes, str::kNoAttributes};
constexpr SourceTexts kShapeTexts{str::kAssignProperties, str::kPropertyAssignments,
                                  str::kShapePropertiesHeading, str::kNoCustomProperties};

// The texts that follow what a shape was read from: the heading, the label
// of the shape list, the frames' caption and the grid's first header.
struct FileTypeTexts {
  std::int32_t heading, shapes, caption, column;
};
// The result points to static data, so callers may keep it. A null result means the file type has
// no texts of its own, and ShowShapeDetails then leaves the captions as they are.
const FileTypeTexts* TextsOfFileType(std::int32_t fileType) {
  static constexpr FileTypeTexts kDwg{str::kAssignBlockAttributes, str::kBlocksLabel,
                                      str::kBlockDetails, str::kBlockAttributes};
  static constexpr FileTypeTexts kOtherCad{str::kAssignCellTags, str::kCellsLabel,
                                           str::kCellDetails, str::kCellTags};
  static constexpr FileTypeTexts kHost{str::kAssignShapeProperties, str::kShapesLabel,
                                       str::kShapeDetails, str::kShapeProperties};
  switch (fileType) {
    case kCWFromDwgFamily:
      return &kDwg;
    case kCWFromOtherCad:
      return &kOtherCad;
    case kCWFromStencil:
    case kCWFromSelection:
    case kCWFromDrawing:
      return &kHost;
    default:
      return nullptr;
  }
}

// A down arrow on the button face, for the button that opens the field list.
forms::Picture ArrowPicture() {
  static constexpr const char* kRows[] = {
      "77777777", "77777777", "70000007", "77000077",
      "77700777", "77777777", "77777777", "77777777",
  };
  return HexPicture(108, kRows);
}

}  // namespace

// Creates the controls and wires their events; the data arrives later through RefreshPage. The two
// frames lie on top of each other, and ShowShapeDetails picks the one to show.
void frm6Fields::BuildPage() {
  AddLabel(*this, "lblHeading", "", 120, 120, 6135, 255);
  AddLabel(*this, "lblShapes", "&Shapes:", 120, 480, 1800, 255);
  auto shapes = Add<ListBox>("lstShapes");
  shapes->Move(120, 720, 1800, 2535);
  shapes->Click.Connect([this] { ShapePicked(); });

  auto detail = Add<Frame>("fraDetail");
  detail->Caption("Details for Shape: ");
  detail->Move(kFrameLeft, kFrameTop, 4230, 2775);
  AddLabel(*this, "Label4", "Datasheet:", 120, 300, 855, 255, detail.get());
  AddLabel(*this, "lblDatasheet", "", 1020, 270, 3090, 285, detail.get())->BorderStyle(1);
  AddLabel(*this, "lblAssignments", "", 120, 660, 3990, 255, detail.get());
  auto grid = Add<FlexGrid>("MSFlexGrid1");
  grid->Container(detail.get());
  grid->Move(120, 900, 3990, 1755);
  AddLabel(*this, "lblNoProps", "", 120, 900, 3990, 495, detail.get());

  auto proxy = Add<Frame>("fraProxy");
  proxy->Caption("Details for Shape: ");
  proxy->Move(kFrameLeft, kFrameTop, 4230, 2775);
  constexpr std::int32_t kOptionTops[] = {360, 960, 1680};
  for (std::int16_t i = 0; i < 3; ++i) {
    auto option = Add<OptionButton>("optFeatures", i);
    option->Container(proxy.get());
    option->Caption(kProxyOptions[i]);
    option->Move(120, kOptionTops[i], 3990, 495);
    // The click only notes the choice in AnnotationKind. StoreAssignments carries it to the shape
    // when the user leaves the shape or the page.
    option->Click.Connect([this, i] { AnnotationKind = i; });
  }
  // Jumpers are not offered: the page never shows their option.
  Get<OptionButton>("optFeatures", 2).Visible(false);
  Get<OptionButton>("optFeatures", 2).Enabled(false);
  AddLabel(*this, "lblNoDetails", "There are no details which can be set for this type of shape.",
           120, 360, 3990, 495, proxy.get());

  // The field list and its button are added to the page and not to the frame that holds the grid,
  // so their coordinates are page coordinates.
  auto fields = Add<ComboBox>("cmbFields");
  fields->Style(forms::vbComboDropdownList);
  fields->Visible(false);
  fields->Click.Connect([this] {
    if (!positioning_) FieldChosen();
  });
  auto open = Add<CommandButton>("cmdFields");
  open->Style(1);
  open->Picture(ArrowPicture());
  open->Move(0, 0, kButtonWidth, 240);
  open->Visible(false);
  open->Click.Connect([this] { OpenFieldList(); });

  mGridControl.GridObj(grid);
  // Each of these events can change the active cell or its place on screen, so the button and list
  // are laid over it anew.
  for (forms::Event<>* event :
       {&mGridControl.GotFocus, &mGridControl.Scroll, &mGridControl.SelChange})
    event->Connect([this] { PlaceFieldDropDown(); });
  mGridControl.MouseDown.Connect(
      [this](std::int16_t, std::int16_t, float, float) { PlaceFieldDropDown(); });
}

// Refilling stays set throughout, because selecting the first entry runs ShapePicked, which would
// otherwise store the grid's old contents into the shape shown before.
void frm6Fields::RefreshPage() {
  Refilling = true;
  WizardPage::RefreshPage();
  mGridControl.AppName(LoadResString(str::kConversionWizardTitle));
  auto& list = Get<ListBox>("lstShapes");
  list.Clear();
  const CCWShapes& shapes = *State().Model.WizardShapes;
  ShapeIDs.clear();
  for (const auto& shape : shapes) {
    list.AddItem(shape->Name);
    // ShapeIDs grows in step with the list, since ShapePicked uses the list index to find the ID.
    // Looking up by ID also keeps two shapes of the same name apart.
    ShapeIDs.push_back(shape->ID());
  }
  // Selecting the entry raises the list's Click, and that shows the first shape. With no shapes
  // there is nothing to select.
  if (list.ListCount() > 0) list.ListIndex(0);

  const SourceTexts& texts = State().Source.SourceKind == kCWSourceCad ? kCadTexts : kShapeTexts;
  Get<Label>("lblHeading").Caption(LoadResString(texts.heading));
  Get<Label>("lblAssignments").Caption(LoadResString(texts.assignments));
  mGridControl.TextRC(0, 0, LoadResString(texts.column));
  Get<Label>("lblNoProps").Caption(LoadResString(texts.noProps));
  mGridControl.TextRC(0, 1, LoadResString(str::kAssignedFields));
  Refilling = false;
}

// The order matters: StoreAssignments reads the controls on behalf of CurrentShape, so it must run
// before CurrentShape moves on. Otherwise the previous shape's fields would be written into the
// new one.
void frm6Fields::ShapePicked() {
  const std::int16_t index = Get<ListBox>("lstShapes").ListIndex();
  if (index < 0) return;
  StoreAssignments();
  CurrentShape = State().Model.WizardShapes->Item(ShapeIDs[static_cast<std::size_t>(index)]);
  ShowShapeDetails();
}

void frm6Fields::ShowShapeDetails() {
  CCWShape& shape = *CurrentShape;
  if (const FileTypeTexts* texts = TextsOfFileType(shape.FileType)) {
    Get<Label>("lblHeading").Caption(LoadResString(texts->heading));
    Get<Label>("lblShapes").Caption(LoadResString(texts->shapes));
    detailCaption_ = LoadResString(texts->caption);
    mGridControl.TextRC(0, 0, LoadResString(texts->column));
  }
  mGridControl.ColWidth(-1, kColumnWidth);

  auto& detail = Get<Frame>("fraDetail");
  auto& proxy = Get<Frame>("fraProxy");
  auto& button = Get<CommandButton>("cmdFields");
  // The caption is made anew from its base each time, so the names of the
  // shapes shown before do not pile up in it.
  const std::string caption = detailCaption_ + " " + shape.Name;
  // These three types have no property grid. The function returns before the datasheet lookup, so
  // CurrentDatasheet still refers to the last shape that had one.
  if (shape.ShapeType == kCWAnnotation || shape.ShapeType == kCWSignalLine ||
      shape.ShapeType == kCWTypeNone) {
    proxy.Visible(true);
    detail.Visible(false);
    button.Visible(false);
    Get<ComboBox>("cmbFields").Visible(false);
    proxy.Caption(caption);
    const bool annotation = shape.ShapeType == kCWAnnotation;
    for (std::int16_t i = 0; i < 2; ++i) Get<OptionButton>("optFeatures", i).Visible(annotation);
    Get<Label>("lblNoDetails").Visible(!annotation);
    if (annotation) {
      // An annotation drawn as a signal line (-1) has no option of its own:
      // it shows, and keeps unless changed, the standard annotation.
      const std::int16_t kind =
          shape.SpecialShape >= kCWStandardAnnotation && shape.SpecialShape <= kCWJumper
              ? static_cast<std::int16_t>(shape.SpecialShape)
              : std::int16_t{kCWStandardAnnotation};
      Get<OptionButton>("optFeatures", kind).Value(true);
      // Set directly as well, so that StoreAssignments finds this shape's kind and not one left
      // from an earlier annotation, whether or not setting the option raises Click.
      AnnotationKind = kind;
    }
    return;
  }
  CurrentDatasheet = State().Model.WizardDatasheets->Item(shape.DatasheetID);
  // Properties and fields are read on demand, when a shape is first shown. Both must be in place
  // before FillPropertyGrid, which walks the two collections.
  if (!shape.ReadProps) shape.GetCustomProps(*this, State().Start.WizardTitle);
  if (!CurrentDatasheet->ReadFields) CurrentDatasheet->GetDatasheetFields(*this, State().Start.WizardTitle);
  detail.Visible(true);
  proxy.Visible(false);
  button.Visible(true);
  detail.Caption(caption);
  Get<Label>("lblDatasheet").Caption(shape.DatasheetName);
  FillPropertyGrid();
}

// Fills the field list from the datasheet and the grid from the properties. Row 0 is the header
// and row i belongs to property i, counted from 1; FieldChosen and StoreAssignments depend on that
// match.
void frm6Fields::FillPropertyGrid() {
  const CCWCustomProps& props = *CurrentShape->CustomProps;
  const std::int16_t count = props.Count();
  auto& fields = Get<ComboBox>("cmbFields");
  // Rows are made at least as high as the combo box, so that it fits over one cell.
  mGridControl.RowHeightMin(fields.Height());
  fields.Clear();
  fields.AddItem(LoadResString(str::kNewField));
  for (const auto& field : *CurrentDatasheet->Fields) fields.AddItem(field->FieldName);

  auto& noProps = Get<Label>("lblNoProps");
  if (count >= 1) {
    // One row more than there are properties, for the header: 3 properties give 4 rows, with the
    // data in rows 1 to 3.
    mGridControl.SetGridSize(count + 1, 2, 5, 2);
    mGridControl.Visible(true);
    noProps.Visible(false);
  } else {
    mGridControl.Visible(false);
    noProps.Visible(true);
  }
  for (std::int16_t i = 1; i <= count; ++i) {
    mGridControl.TextRC(i, 0, props.Item(i)->PropName);
    mGridControl.TextRC(i, 1, props.Item(i)->FieldName);
  }
  // Without properties the grid is hidden but not resized. Rows left from an earlier shape do no
  // harm, as StoreAssignments loops over the property count, here 0.
  if (count == 0) {
    fields.Visible(false);
    Get<CommandButton>("cmdFields").Visible(false);
    return;
  }
  PlaceFieldDropDown();
  // The page may not be on screen yet; the cell is made current all the same.
  try {
    mGridControl.SetFocus();
  } catch (const std::exception&) {
    // A page not on screen yet cannot take the focus; the cell below is still made current.
  }
  try {
    mGridControl.SetActiveCell(1, 1);
  } catch (const std::exception&) {
    // A grid without rows has no first cell to make current.
  }
}

// Only column 1 below the header can be assigned. Column 0 holds the property names and row 0 the
// headings, so there both controls are hidden.
void frm6Fields::PlaceFieldDropDown() {
  if (mGridControl.Col() == 1 && mGridControl.Row() != 0) {
    PositionFieldDropDown();
  } else {
    Get<ComboBox>("cmbFields").Visible(false);
    Get<CommandButton>("cmdFields").Visible(false);
  }
}

void frm6Fields::PositionFieldDropDown() {
  const auto& frame = Get<Frame>("fraDetail");
  // The cell's position is relative to the grid and the grid's to the frame, while the combo box
  // sits on the page, so the three offsets are added. With the frame at 2040 and the grid at 120
  // inside it, the cell starts at 2160 plus CellLeft.
  const std::int32_t left = frame.Left() + mGridControl.LeftGrid() + mGridControl.CellLeft();
  const std::int32_t top = frame.Top() + mGridControl.TopGrid() + mGridControl.CellTop();
  auto& fields = Get<ComboBox>("cmbFields");
  fields.Move(left, top, mGridControl.CellWidth());
  {
    // Setting ListIndex raises the combo box's Click. Without the flag, merely moving to a cell
    // would run FieldChosen as if the user had picked something.
    const ole::ScopedValue quiet(positioning_, true);
    fields.ListIndex(CGridControl::GetIndex(fields, mGridControl.Text()));
  }
  auto& button = Get<CommandButton>("cmdFields");
  // Aligns the button with the right edge of the column: for a column 1600 wide and a button 190
  // wide, it starts 1410 to the right of the cell.
  button.Move(left + mGridControl.ColWidth(mGridControl.Col()) - button.Width(), top + 10);
  button.Visible(true);
}

// The combo box already lies over the cell from PositionFieldDropDown. It has to be visible before
// it can take the focus. The button gives way to it until FieldChosen brings it back.
void frm6Fields::OpenFieldList() {
  auto& fields = Get<ComboBox>("cmbFields");
  fields.Visible(true);
  fields.SetFocus();
  fields.ShowDropDown();
  Get<CommandButton>("cmdFields").Visible(false);
}

// Writes the choice into the grid cell only; the property itself is updated by StoreAssignments.
// If NewField refuses or is cancelled, the cell keeps its former text.
void frm6Fields::FieldChosen() {
  auto& fields = Get<ComboBox>("cmbFields");
  const std::string picked = fields.Text();
  const std::int32_t row = mGridControl.Row();
  if (picked != LoadResString(str::kNewField)) {
    mGridControl.Text(picked);
  } else {
    const CCWCustomProp& prop = *CurrentShape->CustomProps->Item(row);
    std::string name;
    if (NewField(name, prop.PropName, prop.PropType, prop.PropFormat)) {
      mGridControl.Text(name);
      // The list is otherwise rebuilt only by FillPropertyGrid, so the new name is added here to
      // be on offer for the other rows at once.
      fields.AddItem(name);
    }
  }
  mGridControl.MakeMutuallyExclusive(row);
  fields.CloseList();
  fields.Visible(false);
  Get<CommandButton>("cmdFields").Visible(true);
  mGridControl.SetFocus();
}

bool frm6Fields::NewField(std::string& fieldName, const std::string& propName,
                          std::int16_t propType, const std::string& propFormat) {
  const std::string name =
      ShowInputBox(LoadResString(str::kNewFieldPrompt) + propName,
                   LoadResString(str::kNewFieldTitle), ole::ProperCase(propName));
  // A name of blanks is no name: the project could not make the field.
  if (ole::Trim(name).empty()) return false;
  CCWFields& fields = *CurrentDatasheet->Fields;
  // The database's column names ignore case, and a name given to a new field
  // earlier in the run is not in the database yet: the datasheet's list is
  // asked first.
  bool taken = std::any_of(fields.begin(), fields.end(), [&](const auto& field) {
    return ole::EqualsNoCase(field->FieldName, name);
  });
  try {
    // VerifyFieldName answers true for a name that can be used, hence the negation. The project is
    // not asked when the datasheet's own list already has the name.
    if (!taken) taken = !Project().VerifyFieldName(name, CurrentDatasheet->Name);
  } catch (const std::exception& e) {
    ShowMessage(DescriptionOf(e), corva::kMbExclamation, State().Start.WizardTitle);
    return false;
  }
  if (taken) {
    ShowMessage(LoadResString(str::kFieldNameExists), corva::kMbInformation,
                State().Start.WizardTitle);
    return false;
  }
  // The record goes into the datasheet's shared field collection, so other shapes with the same
  // datasheet are offered it when they are shown. Nothing is added before all the checks have
  // passed.
  const auto field = fields.Add();
  field->FieldName = name;
  field->NewField = true;
  // Property types 1 and 4 carry a list of values in their format, which becomes the field's
  // ControlList; other types get an empty list.
  const bool list = propType == 1 || propType == 4;
  field->ControlType = list ? "101" : "100";
  field->ControlList = list ? ListOfFormat(propFormat) : std::string();
  fieldName = name;
  return true;
}

std::string frm6Fields::ListOfFormat(const std::string& propFormat) {
  const std::vector<std::string> texts = QuotedTexts(propFormat);
  // A single quoted text is not enough, as it may sit inside a larger formula; quoting it again
  // must give back the whole format. "Red;Green" in quotes yields Red;Green, while
  // INDEX(0,"Red;Green") also has one quoted text but differs when requoted, so it is returned
  // unchanged.
  if (texts.size() == 1 && tavlo::QuoteText(texts[0]) == propFormat) return texts[0];
  return propFormat;
}

// Copies what the controls show into CurrentShape. It does nothing during a refill or before a
// shape has been picked, when the controls do not hold that shape's edits.
void frm6Fields::StoreAssignments() {
  if (Refilling || !CurrentShape) return;
  CCWShape& shape = *CurrentShape;
  if (shape.ShapeType == kCWAnnotation) {
    shape.SpecialShape = AnnotationKind;
    return;
  }
  // These shapes were shown without a grid, or their properties were never read, so the grid's
  // rows belong to some other shape and must not be copied.
  if (shape.ShapeType == kCWSignalLine || shape.ShapeType == kCWTypeNone || !shape.ReadProps)
    return;
  const CCWCustomProps& props = *shape.CustomProps;
  // Each cell replaces the property's field name, so an emptied cell also clears an earlier
  // assignment.
  for (std::int16_t i = 1; i <= props.Count(); ++i)
    props.Item(i)->FieldName = mGridControl.TextRC(i, 1);
}

void frm6Fields::NextClicked() {
  StoreAssignments();
  // Dropped only after storing. With no current shape, a later StoreAssignments does nothing until
  // a shape is picked again.
  CurrentShape.reset();
  Answer(7);
}

void frm6Fields::FinishClicked() {
  // Edits to the shape on display exist only in the controls until now, so they must reach the
  // model before the conversion is requested.
  StoreAssignments();
  Answer(kConvert);
}

}  // namespace formbay
