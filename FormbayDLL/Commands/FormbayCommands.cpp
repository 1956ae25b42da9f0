// The command table and the handlers of its rows.
#include "FormbayDLL/Commands/FormbayCommands.h"

#include <array>

#include "Automation/SafeArray.h"
#include "Automation/ScopeGuard.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/ComponentNotice.h"
#include "CorvaDLL/ICommandData.h"
#include "FormbayDLL/Commands/CSubTables.h"
#include "FormbayDLL/Commands/CTagBuilder.h"
#include "FormbayDLL/Commands/CTagEditor.h"
#include "FormbayDLL/Commands/FieldShapeCommands.h"
#include "FormbayDLL/Commands/dlgProjSettings.h"
#include "FormbayDLL/Commands/dlgUserOptions.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/CConvertShapes.h"
#include "FormbayDLL/Conversion/MigrationNotices.h"
#include "FormbayDLL/Conversion/dlgMigrateShape.h"
#include "FormbayDLL/Customization/CTab.h"
#include "FormbayDLL/Customization/cExistForm.h"
#include "FormbayDLL/Customization/cNewDoc.h"
#include "FormbayDLL/Customization/cNewPage.h"
#include "FormbayDLL/Customization/cRemoveForm.h"
#include "FormbayDLL/Customization/dlgCustDSCategorize.h"
#include "FormbayDLL/Customization/dlgCustSU.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/Datasheets/cDatasheetBuilder.h"
#include "FormbayDLL/FormbayStrings.h"
#include "FormbayDLL/Lists/CCreateList.h"
#include "FormbayDLL/Lists/dlgGenerateList.h"
#include "FormbayDLL/Wizard/CConversionWizard.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace formbay {
namespace {

using namespace corva;

constexpr std::int32_t kOpenForCustomizing = 8;  // the host's open flags for a form to customize
constexpr const char* kCrLf = "\r\n";

// The object of a command as the host object it must be: none stays none,
// any other kind of object is a type mismatch.
template <class T>
std::shared_ptr<T> ObjectAs(const ole::DispatchPtr& object) {
  // A command without an object passes through as none, and the handlers decide what that means:
  // DoEditTagNumber falls back to the selected component, while DoPageAdded raises.
  if (!object) return nullptr;
  auto typed = std::dynamic_pointer_cast<T>(object);
  // The none case has already returned, so an empty pointer here can only mean that the cast
  // failed.
  if (!typed)
    ole::Raise(ole::rt::kTypeMismatch, "CFormbay::Execute",
               "The command's object is a " + object->TypeName() + ".");
  return typed;
}

}  // namespace

// Each row pairs a command with what is read for it, the work to run and the answer to write back.
// The lambdas capture nothing, so they convert to the plain function pointer Work. Being written
// inside a member function, they may also call the private handlers and reach windows_ and
// keyboard_.
std::span<const FormbayCommands::CommandRow> FormbayCommands::CommandTable() {
  using R = DataRead;
  using A = Answer;
  using In = CommandInput;
  // An added component and a changed tag: the Datasheet Windows show its tag.
  static constexpr Work refreshTag = [](FormbayCommands& f, In& in) {
    // Both notices that share this work use the default layout, which carries a tag. The
    // data-changed row below needs another layout and so has its own lambda.
    const ComponentNotice notice = ComponentNotice::From(in.variant);
    f.windows_.RefreshDatasheetWindows(Refresh::Tag, notice.Datasheet, notice.Guid, notice.Tag);
  };
  // The array is static, so the returned span and the row pointers kept by FindCommand stay valid
  // after this function returns. FindCommand uses each command number directly as an array index,
  // so a new row must have a number from 0 to kLastCommand.
  static constexpr CommandRow rows[] = {
      {KSCmd_AssignDatasheetsWizard, R::None, [](FormbayCommands& f, In&) { f.DoConversionWizard(false); },
       A::None},
      {KSCmd_CategorizeDatasheets, R::None,
       [](FormbayCommands& f, In&) { f.Context().Factory.CustDSCategorize()->ShowDialog(false); }, A::None},
      {KSCmd_Convert50Drawing, R::Object,
       [](FormbayCommands& f, In& in) { f.DoConvertDrawing(in.object); }, A::None},
      {KSCmd_Convert50Shape, R::Object, [](FormbayCommands& f, In& in) { f.DoConvertShape(in.object); },
       A::None},
      {KSCmd_CustomizeDatasheet, R::None,
       [](FormbayCommands& f, In&) { f.DoCustomizeDocument(pidDocTypeDatasheet); }, A::None},
      {KSCmd_CustomizeList, R::None,
       [](FormbayCommands& f, In&) { f.DoCustomizeDocument(pidDocTypeList); }, A::None},
      {KSCmd_CustomizeProjectInformation, R::None,
       [](FormbayCommands& f, In&) { f.DoProjectInformation(false); }, A::None},
      {KSCmd_CustomizeSheetFormat, R::None,
       [](FormbayCommands& f, In&) { f.DoCustomizeDocument(pidDocTypeSheetFormat); }, A::None},
      {KSCmd_DatasheetBuilder, R::None, [](FormbayCommands& f, In&) { f.DoDatasheetBuilder(); }, A::None},
      // Only the value: the Project Explorer's command data has no object to give.
      {KSCmd_EditDatasheet, R::OptionalVariant, [](FormbayCommands& f, In& in) { f.DoEditDatasheet(in); },
       A::None},
      {KSCmd_EditField, R::Both,
       [](FormbayCommands& f, In& in) {
         // The object is converted before EditField enters its try block, so an object of the
         // wrong kind raises out of the row. A missing shape is raised inside EditField instead,
         // where it is logged and shown.
         FieldShapeCommands::EditField(f, ObjectAs<tavlo::TavloShape>(in.object), in.variant.ToString());
       },
       A::None},
      {KSCmd_EditProjectInformation, R::None,
       [](FormbayCommands& f, In&) { f.DoProjectInformation(true); }, A::None},
      {KSCmd_EditTagNumber, R::Optional,
       [](FormbayCommands& f, In& in) {
         // Without command data the object is none, and DoEditTagNumber then finds the shape, and
         // its data, through the active document window.
         f.DoEditTagNumber(ObjectAs<tavlo::TavloShape>(in.object),
                           in.present ? in.variant.ToText() : "");
       },
       A::None},
      {KSCmd_GenerateList, R::None,
       [](FormbayCommands& f, In&) { f.Context().Factory.GenerateList()->ShowModal(); }, A::None},
      {KSCmd_HideDatasheetWindow, R::None, [](FormbayCommands& f, In&) { f.windows_.HideDatasheetWindow(); },
       A::None},
      {KSCmd_NavRespond, R::Variant,
       [](FormbayCommands& f, In& in) { f.DoNavRespond(in.variant.ToString(), "0"); }, A::None},
      {KSCmd_NewDatasheet, R::None, [](FormbayCommands& f, In&) { f.DoNewDocument(pidDocTypeDatasheet); },
       A::None},
      {KSCmd_NewDrawing, R::None, [](FormbayCommands& f, In&) { f.DoNewDocument(pidDocTypeDrawing); },
       A::None},
      {KSCmd_NewList, R::None,
       [](FormbayCommands& f, In&) { f.Context().Factory.CreateList()->DisplayForm(); }, A::None},
      {KSCmd_NewSheetFormat, R::None,
       [](FormbayCommands& f, In&) { f.DoNewDocument(pidDocTypeSheetFormat); }, A::None},
      {KSCmd_PageAdded, R::Object, [](FormbayCommands& f, In& in) { f.DoPageAdded(in.object); }, A::None},
      {KSCmd_KSComponentAdded, R::Variant,
       refreshTag, A::None},
      {KSCmd_KSComponentDataChanged, R::Variant,
       [](FormbayCommands& f, In& in) {
         // EditProxyField sends this command with a two-element array of datasheet and GUID, so a
         // change to what it sends must agree with the Changed layout read here.
         const ComponentNotice notice = ComponentNotice::From(in.variant, ComponentNotice::Layout::Changed);
         f.windows_.RefreshDatasheetWindows(Refresh::Data, notice.Datasheet, notice.Guid, "");
       },
       A::None},
      {KSCmd_KSComponentTagChanged, R::Variant,
       refreshTag, A::None},
      {KSCmd_PrintCategoryDatasheets, R::Variant,
       [](FormbayCommands& f, In& in) { f.DoPrint(true, in.variant.ToString()); }, A::None},
      {KSCmd_PrintDatasheets, R::Variant,
       [](FormbayCommands& f, In& in) { f.DoPrint(false, in.variant.ToString()); }, A::None},
      {KSCmd_QuerySelectionDelete, R::Object,
       [](FormbayCommands& f, In& in) {
         // The answer is set only when the call returns. If the deletion question fails, the
         // exception leaves before the assignment and in.answer stays empty.
         in.answer =
             ole::Variant(FieldShapeCommands::DoQuerySelectionDelete(f, ObjectAs<tavlo::TavloSelection>(in.object)));
       },
       A::Refused},
      {KSCmd_RefreshDatasheetWindow, R::None,
       [](FormbayCommands& f, In&) { f.windows_.RefreshDatasheetWindows(Refresh::All, "", "", ""); }, A::None},
      {KSCmd_RemoveDocument, R::None, [](FormbayCommands& f, In&) { f.DoRemoveDocument(); }, A::None},
      {KSCmd_SelectFieldtoDisplay, R::Variant,
       [](FormbayCommands& f, In& in) {
         // The chosen field is written into element 1 of the array held by in.variant, so the copy
         // into in.answer must come afterwards. The answer is the whole pair, not just the field.
         FieldShapeCommands::DoSelectFieldToDisplay(f, in.variant);
         in.answer = in.variant;
       },
       A::ChosenField},
      {KSCmd_SetTabOrder, R::None, [](FormbayCommands& f, In&) { f.DoSetTabOrder(); }, A::None},
      {KSCmd_ShapeConversionWizard, R::None, [](FormbayCommands& f, In&) { f.DoConversionWizard(true); },
       A::None},
      {KSCmd_ShowDatasheetWindow, R::None, [](FormbayCommands& f, In&) { f.windows_.ShowDatasheetWindow(); },
       A::None},
      {KSCmd_SolutionTerminate, R::None, [](FormbayCommands& f, In&) { f.keyboard_.Stop(); }, A::None},
      {KSCmd_SystemofUnits, R::None,
       [](FormbayCommands& f, In&) { f.Context().Factory.CustSU()->ShowModal(); }, A::None},
      {KSCmd_TagBuilder, R::Presence, [](FormbayCommands& f, In& in) { f.DoTagBuilder(!in.present); },
       A::None},
      {KSCmd_TagSettings, R::None,
       [](FormbayCommands& f, In&) { f.Context().Factory.ProjSettings()->LaunchDialog(); }, A::None},
      {KSCmd_TagSubstitution, R::None, [](FormbayCommands& f, In&) { f.DoTagSubstitution(); }, A::None},
      {KSCmd_UserOptions, R::None,
       [](FormbayCommands& f, In&) {
         DialogsContext& context = f.Context();
         // The dialog is made on first use and kept in the context, so later commands launch the
         // same object again.
         if (!context.UserOptions) context.UserOptions = context.Factory.UserOptions();
         // This local reference keeps the dialog alive until LaunchDialog returns, even if the
         // context's reference is replaced or dropped meanwhile.
         const std::shared_ptr<dlgUserOptions> dialog = context.UserOptions;
         dialog->LaunchDialog();
       },
       A::None},
  };
  return rows;
}

// Looks a command up by direct indexing instead of searching the table. The index is built once,
// on the first call, and holds pointers into the static rows.
const FormbayCommands::CommandRow* FormbayCommands::FindCommand(std::int32_t command) {
  static const auto index = [] {
    // The extra element makes kLastCommand itself a valid index. The braces set each entry to
    // null, so a number within the range that has no row yields none.
    std::array<const CommandRow*, corva::kLastCommand + 1> rows{};
    // If two rows named the same command, the later one would silently replace the earlier one
    // here.
    for (const CommandRow& row : CommandTable()) rows[static_cast<std::size_t>(row.command)] = &row;
    return rows;
  }();
  // The range must be checked before the cast below, because a negative number would turn into a
  // huge unsigned index.
  if (command < corva::kFirstCommand || command > corva::kLastCommand) return nullptr;
  return index[static_cast<std::size_t>(command)];
}

// The two wizard commands share this handler: KSCmd_ShapeConversionWizard passes true and
// KSCmd_AssignDatasheetsWizard passes false.
void FormbayCommands::DoConversionWizard(bool inWizardMode) {
  Context().Factory.ConversionWizard()->StartWizard(inWizardMode ? ole::kTrue : ole::kFalse);
}

void FormbayCommands::DoConvertDrawing(const ole::DispatchPtr& document) {
  (void)Context().Factory.ConvertShapes()->MigrateDrawing(ObjectAs<tavlo::TavloDocument>(document));
}

void FormbayCommands::DoConvertShape(const ole::DispatchPtr& shape) {
  DialogsContext& context = Context();
  // Converting the object first means that one of the wrong kind raises before the migration
  // notice is put up.
  const auto typed = ObjectAs<tavlo::TavloShape>(shape);
  // The notice stays up on its own while the migration runs; the command does not wait for it.
  if (!context.Migration->Off) context.Factory.MigrateShape()->ShowModeless();
  (void)context.Factory.ConvertShapes()->MigrateShape(typed);
}

void FormbayCommands::DoCustomizeDocument(std::int32_t docType) {
  const auto form = Context().Factory.ExistForm();
  switch (docType) {
    case pidDocTypeDatasheet:
      form->SetTitle(LoadResString(str::kCustomizeDatasheet));
      break;
    case pidDocTypeList:
      form->SetTitle(LoadResString(str::kCustomizeList));
      break;
    case pidDocTypeSheetFormat:
      form->SetTitle(LoadResString(str::kCustomizeSheetFormat));
      break;
    // A type without a case still opens the form, with whatever title the form already has.
    // Project information does not come through here but through DoProjectInformation.
    default:
      break;
  }
  form->SetDocumentType(docType);
  form->ShowForm();
}

// Opens the builder with mode 0 and no field shape, whereas EditDatasheetField uses the same class
// with kEditOneField and a shape. DoNewDocument queues the command that leads here after a
// datasheet has been created.
void FormbayCommands::DoDatasheetBuilder() {
  const auto builder = Context().Factory.DatasheetBuilder();
  builder->SetCaption(LoadResString(str::kDatasheetBuilder));
  builder->SetDSName("");
  builder->SetFieldName("");
  builder->SetDSEditMode(0);
  builder->ShowForm();
}

// Accepts the request in two forms: an array with the datasheet at index 0 and the component at
// index 1, or one string holding both, separated by character 3. With no command data both stay
// "0".
void FormbayCommands::DoEditDatasheet(const CommandInput& input) {
  std::string datasheet = "0";
  std::string guid = "0";
  if (input.present) {
    if (input.variant.IsArray()) {
      const ole::SafeArray& request = input.variant.Array();
      datasheet = request.At(0).ToString();
      guid = request.At(1).ToString();
    } else {
      const std::vector<std::string> parts = SplitList(input.variant.ToString());
      // Both parts are needed before anything is opened. A string without the separator raises
      // here, while parts after the second are ignored.
      if (parts.size() < 2)
        ole::Raise(ole::rt::kSubscript, "CFormbay::DoEditDatasheet",
                   "The datasheet and the component are not separated by character 3.");
      datasheet = parts[0];
      guid = parts[1];
    }
  }
  Context().Factory.Datasheet()->OpenDatasheet(datasheet, guid);
}

// Starts the tag editor for the given shape or, without one, for the primary component of the
// active document window. Failures inside the outer try are logged and not raised again, so the
// caller cannot tell them from success.
void FormbayCommands::DoEditTagNumber(std::shared_ptr<tavlo::TavloShape> shape, std::string data3) {
  try {
    if (!shape) {
      const CDocWindowPtr window = AppContext().ActiveDocWindow();
      if (!window)
        ole::Raise(ole::rt::kObjectNotSet, "CFormbay::DoEditTagNumber",
                   "No document window is active.");
      const std::string guid = window->KSPrimaryGUID();
      // Having no component selected is logged and ends the command quietly; it does not go
      // through the exception path.
      if (guid.empty()) {
        LogItem(KSLogTypeError, "Invalid selection for EditTagNumber command.",
                "Should menu be grayed here?");
        return;
      }
      // The shape is looked up on the current page by its GUID with a leading asterisk, the same
      // key DoQuerySelectionDelete uses.
      shape = AppTavlo().CurrentPage()->Shapes()->Item(ole::Variant("*" + guid));
      // The data is replaced together with the shape, so the parser below describes the shape that
      // is handed to the tag editor.
      data3 = shape->Data3();
    }
    // Tags are edited on drawings only. For a shape in any other type of document the command ends
    // without a message or a log entry.
    if (Project().GetDocType(shape->Document()->FilePath()) != pidDocTypeDrawing) return;
    ledgery::CShapeParser parser;
    parser.SetData3(data3);
    // The category itself is not wanted: the call serves as a test, and an exception from it is
    // taken to mean that the project lacks the datasheet. The inner try lets the user see a
    // message naming the datasheet, where the outer handler would only log.
    try {
      (void)Project().GetCategory(parser.DatasheetName());
    } catch (const std::exception&) {
      (void)ShowMessage(
          LoadResString(str::kDatasheetNotInProject) + kCrLf + kCrLf + parser.DatasheetName(),
          kMbExclamation);
      return;
    }
    Context().Factory.TagEditor()->StartTagEditor(shape, parser);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, "Error executing Edit Tag Number", DescriptionOf(e));
  }
}

// Recognizes a navigation command by its first seven characters, ignoring the case of ASCII
// letters. For example, "NavFirst" is cut to "NavFirs" and raised to "NAVFIRS", which is why the
// names compared below look truncated. The datasheet object receives the full original text.
void FormbayCommands::DoNavRespond(const std::string& command, const std::string& target) {
  std::string head = command.substr(0, 7);
  for (char& c : head)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Logging comes before the choice, so a command that matches no branch and does nothing still
  // leaves a trace.
  LogItem(KSLogTypeWaypoint, "NavRespond " + head, command);
  const auto datasheet = Context().Factory.Datasheet();
  if (head == "NAVCLOS") {
    datasheet->CloseDatasheet(command);
  } else if (head == "NAVPREV" || head == "NAVNEXT" || head == "NAVFIRS" || head == "NAVLAST") {
    datasheet->NextDatasheet(command, "");
  } else if (head == "NAVGOTO") {
    // Only this branch uses the target. The KSCmd_NavRespond row passes "0" for it.
    datasheet->NextDatasheet(command, target);
  }
}

void FormbayCommands::DoNewDocument(std::int32_t docType) {
  // Declared outside the block because it must outlive the form: the block's end releases this
  // function's reference to the form before the Datasheet Builder command is queued.
  bool cancelled = false;
  {
    const auto newDoc = Context().Factory.NewDoc();
    newDoc->SetDocumentType(docType);
    newDoc->ShowForm();
    cancelled = newDoc->FormCancel();
  }
  // A new datasheet gets its fields in the Datasheet Builder, once the current commands have run.
  if (!cancelled && docType == pidDocTypeDatasheet)
    CommandHandler().DoCommand(KSCmd_DatasheetBuilder, nullptr, KS_QueueIt);
}

void FormbayCommands::DoPageAdded(const ole::DispatchPtr& page) {
  const auto newPage = ObjectAs<tavlo::TavloPage>(page);
  // The check is needed because ObjectAs lets a missing object through, and the new page is
  // dereferenced on the next line.
  if (!newPage)
    ole::Raise(ole::rt::kObjectNotSet, "CFormbay::DoPageAdded", "The command names no page.");
  // Pages are counted from 1. If the added page is the only one in its document, both arguments to
  // NewNextPage refer to that page.
  const auto firstPage = newPage->Document()->Pages()->Item(ole::Variant(std::int32_t{1}));
  (void)Context().Factory.NewPage()->NewNextPage(firstPage, newPage);
}

// Prints the datasheets of a category or those named directly, with the host's events flag at 0
// for the duration.
void FormbayCommands::DoPrint(bool category, const std::string& name) {
  tavlo::TavloApplication& host = AppTavlo();
  // The current flag is saved instead of assuming a fixed value, so if it was already 0 on entry
  // it is still 0 afterwards.
  const std::int32_t events = host.EventsFlag();
  host.SetEventsFlag(0);
  // The guard restores the flag on a normal return and when printing raises. Locals are destroyed
  // in reverse order, so the datasheet reference declared below is released before the flag is
  // restored.
  const ole::ScopeExit restore([&] { host.SetEventsFlag(events); });
  const auto datasheet = Context().Factory.Datasheet();
  if (category)
    datasheet->PrintCategoryDatasheets(name);
  else
    datasheet->PrintDatasheets(name);
}

// Opens the project-information document, either as a datasheet for editing its values or in the
// host for customizing the form. Any standard exception on the way, including one from the opening
// itself, produces the same message and is not logged.
void FormbayCommands::DoProjectInformation(bool forEditing) {
  try {
    const std::vector<std::string> documents =
        Project().GetDocListByType(pidDocTypeProjectInformation);
    // This guards the front() call below. The raise is caught in this function, so its text is not
    // shown; the user sees the kNoProjectInformation message.
    if (documents.empty())
      ole::Raise(ole::rt::kSubscript, "CFormbay::DoProjectInformation",
                 "The project has no project-information document.");
    // If the project lists several documents of this type, only the first is used.
    const std::string path = Project().GetFullName(documents.front(), pidDocTypeProjectInformation);
    // The component "0" passed for editing is also the one under which EditSheetField reads
    // project-information values.
    if (forEditing)
      Context().Factory.Datasheet()->OpenDatasheet(path, "0");
    else
      (void)AppTavlo().Documents()->OpenWithFlags(path, kOpenForCustomizing);
  } catch (const std::exception&) {
    (void)ShowMessage(LoadResString(str::kNoProjectInformation), kMbExclamation);
  }
}

void FormbayCommands::DoRemoveDocument() { Context().Factory.RemoveForm()->ShowForm(); }

void FormbayCommands::DoSetTabOrder() {
  DialogsContext& context = Context();
  // The dialog calls the command back on OK and Cancel, so it stays until the next one.
  context.TabOrder = context.Factory.Tab();
  context.TabOrder->LaunchTabOrder();
}

// The flag is the reverse of the row's Presence reading: only whether the command carried data
// matters, not its content. Without data the user picks a datasheet in a form; with data the
// current document supplies the name.
void FormbayCommands::DoTagBuilder(bool noData) {
  std::string datasheet;
  if (noData) {
    const auto form = Context().Factory.ExistForm();
    form->SetTitle(LoadResString(str::kCustomizeTags));
    form->SetDocumentType(pidDocTypeDatasheet);
    form->SetChooseDSOnly(true);
    form->ShowForm();
    // The name can be read only after ShowForm has returned, since the choice is made in the form.
    datasheet = form->DSName();
  } else {
    // The datasheet document being edited.
    datasheet = FileSystem().GetBaseName(AppTavlo().CurrentDocument()->Name());
  }
  // An empty name means there is no datasheet to work on, so the builder is not started.
  if (!datasheet.empty()) Context().Factory.TagBuilder()->StartTagBuilder(datasheet);
}

void FormbayCommands::DoTagSubstitution() { Context().Factory.SubTables()->ShowDialog(true); }

}  // namespace formbay
