#include "FormbayDLL/Commands/FieldShapeCommands.h"

// The field shape commands: editing the field a field shape or a
// proxy shows (KSCmd_EditField), choosing the field a proxy is to show
// (KSCmd_SelectFieldtoDisplay), and the question before the field shapes of
// a datasheet are deleted (KSCmd_QuerySelectionDelete).
#include "Automation/SafeArray.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/ICommandData.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/cChooseFields.h"
#include "FormbayDLL/Datasheets/cDatasheetBuilder.h"
#include "FormbayDLL/FormbayStrings.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace formbay {
namespace {

using namespace corva;

constexpr std::int32_t kHelpProxyField = 1061;
constexpr std::int32_t kHelpListField = 1043;
constexpr std::int32_t kHelpSheetField = 1044;
constexpr std::int32_t kEditOneField = 1;    // the Datasheet Builder's mode for one field
constexpr const char* kValueShape = "Fsv1";  // the value part of a field shape

struct Choice {
  bool fixCategory;
  std::string category;
  bool fixDatasheet;
  std::string datasheet;
  std::string field;
  std::int32_t caption;  // string-table row
  std::int32_t helpTopic;
};

// Shows the Choose Fields dialog; the chooser afterwards, or none when the user cancelled.
std::shared_ptr<cChooseFields> ChooseField(const DialogsPart& part, const Choice& choice) {
  const auto chooser = part.Context().Factory.ChooseFields();
  chooser->SetFixCategory(choice.fixCategory);
  chooser->SetCategory(choice.category);
  chooser->SetFixDatasheet(choice.fixDatasheet);
  chooser->SetDatasheet(choice.datasheet);
  chooser->SetField(choice.field);
  chooser->SetFormCaption(part.LoadResString(choice.caption));
  chooser->SetHelpTopicID(choice.helpTopic);
  chooser->ShowForm();
  return chooser;
}

tavlo::TavloShape* RequireShape(const std::shared_ptr<tavlo::TavloShape>& shape) {
  if (!shape)
    ole::Raise(ole::rt::kObjectNotSet, "cFormbay::EditField", "The command names no shape.");
  return shape.get();
}

bool Cancelled(const cChooseFields& chooser) { return chooser.CancelStatus() == "True"; }

// The shape the project registered for a field of a datasheet.
std::int32_t RegisteredShapeID(const DialogsPart& part, const std::string& datasheet, const std::string& field) {
  const std::vector<ledgery::cFieldInfoPtr> info = part.Project().GetFieldInfo(datasheet, {field});
  if (info.empty() || !info.front())
    ole::Raise(ole::rt::kSubscript, "cFormbay::EditField",
               "The datasheet " + datasheet + " has no field " + field + ".");
  return info.front()->ShapeID();
}

// Whether a datasheet field shape is the shape registered for its field:
// a copy of it is not, and neither is a shape whose field the datasheet
// does not define.
bool IsRegisteredShape(const DialogsPart& part, const std::string& datasheet, const std::string& field,
                       const tavlo::TavloShape& shape) {
  try {
    return RegisteredShapeID(part, datasheet, field) == shape.Number();
  } catch (const std::exception&) {
    return false;
  }
}

void WriteBack(tavlo::TavloShape& shape, ledgery::CShapeParser& parser) {
  parser.UpdateData();
  shape.SetData3(parser.Data3());
}

void EditProxyField(const DialogsPart& part, tavlo::TavloShape& shape, ledgery::CShapeParser& parser) {
  const std::string datasheet = parser.DatasheetName();
  const auto chooser =
      ChooseField(part, {true, part.Project().GetCategory(datasheet), true, datasheet,
                         parser.FieldName(), str::kSelectFieldToDisplay, kHelpProxyField});
  if (Cancelled(*chooser)) return;
  parser.SetFieldName(chooser->Field());
  WriteBack(shape, parser);
  // The drawings library and the Datasheet Windows show the proxy's new
  // field once the current commands have run.
  auto data = std::make_shared<ICommandData>();
  data->SetComparisonID(parser.GUID());
  data->SetDataVariant(ole::Variant(ole::SafeArray::OfStrings({datasheet, parser.GUID()})));
  part.CommandHandler().DoCommand(KSCmd_KSComponentDataChanged, data, KS_DoLast);
}

void EditDatasheetField(const DialogsPart& part, tavlo::TavloShape& shape, const ledgery::CShapeParser& parser) {
  const std::string datasheet = part.FileSystem().GetBaseName(shape.Document()->Name());
  std::string field = parser.FieldName();
  // A copy of a field's shape edits no field: the builder gets no name.
  if (!field.empty() && RegisteredShapeID(part, datasheet, field) != shape.Number()) field.clear();
  const auto builder = part.Context().Factory.DatasheetBuilder();
  builder->SetCaption(datasheet);
  builder->SetDSName(datasheet);
  builder->SetFieldName(field);
  builder->SetDSEditMode(kEditOneField);
  builder->SetFieldType(parser.ControlType());
  builder->SetFieldShape(shape.Self());
  builder->ShowForm();
}

void EditListField(const DialogsPart& part, tavlo::TavloShape& shape, ledgery::CShapeParser& parser) {
  const std::string field = parser.FieldName();
  const ole::SafeArray list = parser.DatasheetList();
  std::string datasheet;
  std::string category;
  if (ole::ArrayCount(ole::Variant(list), 1) >= 1) {
    datasheet = list.At(list.LBound()).ToText();
    category = part.Project().GetCategory(datasheet);
  }
  const auto chooser = ChooseField(
      part, {false, category, false, datasheet, field, str::kEditListField, kHelpListField});
  if (Cancelled(*chooser)) return;
  if (chooser->Field() != field) {
    parser.SetFieldName(chooser->Field());
    shape.SetText(chooser->Field());
  }
  if (chooser->Datasheet() != datasheet) {
    // The list shows the datasheets it was given, the new one last.
    std::vector<std::string> names =
        list.IsAllocated() ? list.ToStrings() : std::vector<std::string>{};
    names.push_back(chooser->Datasheet());
    parser.SetDatasheetList(ole::Variant(ole::SafeArray::OfStrings(names)));
  }
  WriteBack(shape, parser);
}

void EditSheetField(const DialogsPart& part, tavlo::TavloShape& shape, ledgery::CShapeParser& parser) {
  const auto chooser =
      ChooseField(part, {true, "", true, part.LoadResString(str::kProjectInformation),
                         parser.FieldName(), str::kSelectFieldToDisplay, kHelpSheetField});
  if (Cancelled(*chooser)) return;
  parser.SetFieldName(chooser->Field());
  WriteBack(shape, parser);
  // The value of the project-information record, in its display unit.
  std::string value;
  (void)part.Database().GetFieldValue(chooser->Datasheet(), "0", chooser->Field(), value);
  shape.SubShapes()->Item(ole::Variant(kValueShape))->SetText(value);
}

}  // namespace

void FieldShapeCommands::EditField(const DialogsPart& part, const std::shared_ptr<tavlo::TavloShape>& shape,
                                   const std::string& data3) {
  try {
    ledgery::CShapeParser parser;
    parser.SetData3(data3);
    switch (parser.ShapeType()) {
      case ledgery::pidTypeProxy:
        EditProxyField(part, *RequireShape(shape), parser);
        break;
      case ledgery::pidTypeDatasheetField:
        EditDatasheetField(part, *RequireShape(shape), parser);
        break;
      case ledgery::pidTypeListField:
        EditListField(part, *RequireShape(shape), parser);
        break;
      case ledgery::pidTypeSheetField:
        EditSheetField(part, *RequireShape(shape), parser);
        break;
      default:
        break;  // other shapes show no field
    }
  } catch (const std::exception& e) {
    const std::string description = DescriptionOf(e);
    part.LogItem(KSLogTypeError, description, "cFormbay::EditField");
    (void)part.ShowMessage(description, kMbExclamation);
  }
}

void FieldShapeCommands::DoSelectFieldToDisplay(const DialogsPart& part, ole::Variant& pair) {
  ole::SafeArray& array = pair.Array();
  const std::string datasheet = array.At(0).ToString();
  const auto chooser =
      ChooseField(part, {true, part.Project().GetCategory(datasheet), true, datasheet, array.At(1).ToString(),
                   str::kSelectFieldToDisplay, kHelpSheetField});
  // Cancelled, the chooser keeps the field it was given.
  array.Set(1, ole::Variant(chooser->Field()));
}

bool FieldShapeCommands::DoQuerySelectionDelete(const DialogsPart& part, const std::shared_ptr<tavlo::TavloSelection>& selection) {
  try {
    if (!selection)
      ole::Raise(ole::rt::kObjectNotSet, "cFormbay::DoQuerySelectionDelete",
                 "The command names no selection.");
    // On a datasheet form document its base name is the datasheet's name.
    const std::string datasheet = part.FileSystem().GetBaseName(selection->Document()->FilePath());
    const std::string tagField = part.Globals().LocNames()->TagFieldName();
    std::int32_t count = 0;
    const ole::SafeArray guids = part.AppContext().KSGUIDsFromSelection(selection, count, nullptr);
    const auto shapes = selection->Page()->Shapes();
    std::int32_t reply = 0;
    ledgery::CShapeParser parser;
    for (const std::string& guid :
         guids.IsAllocated() ? guids.ToStrings() : std::vector<std::string>{}) {
      const auto shape = shapes->Item(ole::Variant("*" + guid));
      parser.SetData3(shape->Data3());
      if (parser.ShapeType() != ledgery::pidTypeDatasheetField) continue;
      const std::string field = parser.FieldName();
      // The tag field is never deleted; a copy of a field's shape goes as a shape only.
      if (field.empty() || field == tagField || !IsRegisteredShape(part, datasheet, field, *shape))
        continue;
      if (reply == 0)
        reply = part.ShowMessage(part.LoadResString(str::kDeleteFieldsWarning),
                                 kMbYesNo | kMbInformation);
      if (reply == kIdYes) (void)part.Project().DeleteField(datasheet, field);
    }
    return reply == kIdNo;
  } catch (const std::exception& e) {
    (void)part.ShowMessage(DescriptionOf(e), kMbExclamation);
    throw;
  }
}

}  // namespace formbay
