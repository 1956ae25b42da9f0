/*
 * Collects the choices for generating a list and runs the generation from its OK button. Loading
 * first finds which scopes the host's current window allows, then restores the remembered choices
 * from the shared GenerateList object, and last obtains the spreadsheet application and stores it
 * there. While the dialog is open, leaving the name box, choosing an output or browsing rewrites
 * the file name to suit the chosen output. OK hands the dialog to a CList, which finishes before
 * the dialog decides whether to close.
 */
#include "FormbayDLL/Lists/dlgGenerateList.h"

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "FormbayDLL/Lists/CList.h"
#include "FormbayDLL/Lists/GenerateListChoices.h"
#include "FormbayDLL/Lists/IListOutput.h"
#include "Forms/Controls/CommonDialog.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/Line.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/Common/Screen.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

using forms::OptionButton;

constexpr std::int32_t kHelpTopic = 1032;
constexpr std::int32_t kBrowseFlags = forms::cdlOFNLongNames | forms::cdlOFNHideReadOnly;
// The spreadsheet application, attached to while it runs or started.
constexpr const char* kSpreadsheetProgId = "excel.application";
constexpr forms::Color kShadow = forms::ToColor(0x80000003u);
constexpr forms::Color kHighlight = forms::ToColor(0x80000005u);

std::string ExtensionOf(const DialogsPart& part, dlgGenerateList::Output output) {
  switch (output) {
    case dlgGenerateList::Output::kText:
      return part.LoadResString(str::kTextExtension);
    case dlgGenerateList::Output::kWorkbook:
      return part.LoadResString(str::kWorkbookExtension);
    // Leaves the switch for the return after it, so the drawing extension also serves as the
    // fallback.
    case dlgGenerateList::Output::kDrawing:
      break;
  }
  return part.LoadResString(str::kDrawingExtension);
}

// Each filter is a run of description and pattern pairs separated by bars, the form the common
// dialog expects. The output's own pattern comes first, so it is the one preselected.
const char* FilterOf(dlgGenerateList::Output output) {
  switch (output) {
    case dlgGenerateList::Output::kText:
      return "Text Files (*.txt)|*.txt|All files (*.*)|*.*";
    case dlgGenerateList::Output::kWorkbook:
      return "Excel Files (*.xlsx)|*.xlsx|All files (*.*)|*.*";
    case dlgGenerateList::Output::kDrawing:
      break;
  }
  return "Tavlo drawing (*.kxd)|*.kxd|All files (*.*)|*.*";
}

}  // namespace

void dlgGenerateList::ShowModal() { Show(forms::vbModal); }

void dlgGenerateList::Build() {
  using namespace forms;
  FixedDialog(*this, "Generate List", 5895, 4080);
  const auto label = Add<Label>("lblForm");
  label->Caption("&List:");
  label->Move(120, 240, 495, 255);
  const auto forms = Add<ComboBox>("cmbListForm");
  forms->Style(vbComboDropdownList);
  forms->Move(600, 210, 2532, 315);

  const auto include = Add<Frame>("fraInclude");
  include->Caption("Include in List");
  include->Move(120, 720, 1812, 1812);
  // The order is fixed by meaning: an option's index is what Scope() returns, and SetUpScope
  // enables and selects by the same numbers.
  const char* scopes[] = {"&Selected Shapes", "&Current Page", "Entire &Document", "&Entire Project"};
  for (std::int16_t i = 0; i < 4; ++i) {
    const auto option = Add<OptionButton>("optInclude", i);
    option->Container(include.get());
    option->Caption(scopes[i]);
    if (i < 3)
      option->Move(120, 360 + 360 * i, 1572, 252);
    else
      option->Move(120, 1440, 1455, 255);
  }
  Get<OptionButton>("optInclude", 0).Value(true);

  const auto file = Add<Frame>("fraFile");
  file->Caption("Output File");
  file->Move(2160, 720, 3615, 2295);
  const auto inFile = [&file](const std::shared_ptr<Control>& control) { control->Container(file.get()); };
  const auto nameLabel = Add<Label>("lblFilename");
  inFile(nameLabel);
  nameLabel->Caption("&Filename:");
  nameLabel->Move(120, 360, 1092, 252);
  const auto name = Add<TextBox>("txtFilename");
  inFile(name);
  name->Move(120, 600, 3315, 288);
  // Typing is left alone until the focus leaves the box, so the name does not change under the
  // user's hands.
  name->LostFocus.Connect([this] { RewriteFilename(); });
  const auto browse = AddButton(*this, "cmdBrowse", "&Browse...", 2280, 960);
  inFile(browse);
  browse->Click.Connect([this] { cmdBrowse_Click(); });
  const struct {
    const char* name;
    const char* caption;
    std::int32_t top, width, height;
  } outputs[] = {{"optText", "Write to &Text File", 1200, 1572, 252},
                 {"optExcel", "Write to E&xcel File", 1560, 1572, 252},
                 {"optDrawing", "Write to &Tavlo Drawing", 1920, 2535, 195}};
  for (const auto& o : outputs) {
    const auto option = Add<OptionButton>(o.name);
    inFile(option);
    option->Caption(o.caption);
    option->Move(120, o.top, o.width, o.height);
    // Choosing another output gives a name already typed the matching extension.
    option->Click.Connect([this] { RewriteFilename(); });
  }
  Get<OptionButton>("optDrawing").Value(true);

  const auto view = Add<CheckBox>("chkViewFile");
  view->Caption("View &output file on completion");
  view->Move(2160, 3120, 2535, 255);
  view->Value(vbChecked);

  const auto line = [this](const char* lineName, Color color, std::int32_t y) {
    const auto l = Add<Line>(lineName);
    l->BorderColor(color);
    l->Points(120, y, 5775, y);
  };
  line("Line1", kShadow, 3480);
  line("Line2", kHighlight, 3492);
  AddHelpButton(*this, *this, 120, 3600, [] { return kHelpTopic; });
  AddOkCancelButtons(
      *this, 3360, 3600, [this] { cmdOK_Click(); }, [this] { Unload(); });
  Add<CommonDialog>("CommonDialog1");
}

void dlgGenerateList::Form_Load() {
  // Runs before the remembered choices are restored. The scope is not among them: it is worked out
  // again from the current window at each loading.
  SetUpScope();
  auto& list = Get<forms::ComboBox>("cmbListForm");
  list.Clear();
  for (const std::string& name : Project().GetDocListByType(corva::pidDocTypeList)) list.AddItem(name);
  // A project without list forms leaves the box empty, where index 0 would not exist.
  if (list.ListCount() > 0) list.ListIndex(0);

  const DialogsContext& context = Context();
  // The object is shared through the context and has to exist before the dialog loads, as it is
  // used here without a check.
  const GenerateListChoices& choices = *context.GenerateList;
  Get<forms::TextBox>("txtFilename").Text(choices.File);
  Get<OptionButton>("optText").Value(choices.ToText);
  Get<OptionButton>("optExcel").Value(choices.ToWorkbook);
  Get<OptionButton>("optDrawing").Value(choices.ToDrawing);
  // A remembered position past the list (list forms removed since) shows the first.
  if (choices.Form >= 0 && choices.Form < list.ListCount()) list.ListIndex(choices.Form);
  HelpContextID(kHelpTopic);
  // Comes after the outputs are restored, so a spreadsheet application that cannot be had disables
  // its option last.
  AttachSpreadsheet();
}

// Allows the first three scopes only while a drawing window is current, and preselects the
// narrowest that fits: the selection if there is one, else the current page, else the entire
// project.
void dlgGenerateList::SetUpScope() {
  const auto option = [this](std::int16_t i) -> OptionButton& { return Get<OptionButton>("optInclude", i); };
  const auto failed = [this] {
    (void)ShowMessage(LoadResString(str::kSelectDrawing), corva::kMbOkOnly | corva::kMbExclamation,
                      Caption());
  };
  try {
    // A font failure is reported, but the scope is still set up.
    corva::SetProperFont(*this);
  } catch (const std::exception&) {
    failed();
  }
  // Both start false, so with no document open the choice falls to the entire project without a
  // message.
  bool drawingWindow = false;
  bool selected = false;
  try {
    tavlo::TavloApplication& host = AppTavlo();
    if (host.Documents()->Count() > 0) {
      const auto window = host.CurrentWindow();
      // A missing window is raised as an error to share the handler below with the failures of the
      // host's own calls.
      if (!window) ole::Raise(ole::rt::kObjectNotSet, "dlgGenerateList", "There is no active window.");
      drawingWindow = window->SubType() == tavlo::TavloWindow::kSubTypeDrawing;
      if (drawingWindow) selected = window->Selection()->Count() > 0;
    }
  } catch (const std::exception&) {
    failed();
    // Reading the selection can fail after the flag has become true; resetting it makes a failure
    // end like the case without a drawing.
    drawingWindow = false;
  }
  if (!drawingWindow) {
    // Selection, page and document all need a drawing window, which leaves option 3 as the one
    // choice.
    for (std::int16_t i = 0; i < 3; ++i) option(i).Enabled(false);
    option(3).Value(true);
  } else if (selected) {
    option(0).Value(true);
  } else {
    // Nothing is selected, so that scope would be empty; the current page takes its place.
    option(0).Enabled(false);
    option(1).Value(true);
  }
}

void dlgGenerateList::AttachSpreadsheet() {
  ole::DispatchPtr application;
  try {
    // A running instance is preferred, and a new one is started only when there is none.
    application = ole::ClassRegistry::Instance().GetActiveObject(kSpreadsheetProgId);
    if (!application) application = ole::CreateObject(kSpreadsheetProgId);
  } catch (const std::exception&) {
    application = nullptr;
  }
  // Stored even when null, which replaces a reference left from an earlier loading. The shared
  // object keeps it after this dialog is gone.
  Context().GenerateList->Spreadsheet = application;
  if (!application) Get<OptionButton>("optExcel").Enabled(false);
}

int dlgGenerateList::Scope() {
  for (std::int16_t i = 0; i < 4; ++i)
    if (Get<OptionButton>("optInclude", i).Value()) return i;
  // Reached when no option is set; the entire project is the scope that needs no drawing window.
  return 3;
}

dlgGenerateList::Output dlgGenerateList::ChosenOutput() {
  // Tests the two file outputs and takes a drawing for anything else, so a result comes back even
  // when no option is set.
  if (Get<OptionButton>("optExcel").Value()) return Output::kWorkbook;
  if (Get<OptionButton>("optText").Value()) return Output::kText;
  return Output::kDrawing;
}

std::string dlgGenerateList::RewrittenName(const DialogsPart& part, const std::string& typed, Output output) {
  // Without this, an empty name would become the project folder followed by a bare extension, and
  // cmdOK_Click could no longer tell that no name was given.
  if (typed.empty()) return typed;
  // With the project in /jobs/a and an extension of .txt, "pumps.kxd" becomes "/jobs/a/pumps.txt",
  // while "/out/pumps" keeps its folder and becomes "/out/pumps.txt".
  return ListOutputFileName(typed, part.Project().ProjectPath(), ExtensionOf(part, output));
}

void dlgGenerateList::RewriteFilename() {
  auto& box = Get<forms::TextBox>("txtFilename");
  const std::string name = RewrittenName(*this, box.Text(), ChosenOutput());
  // Assigned only when it differs, so a name already complete leaves the box untouched.
  if (name != box.Text()) box.Text(name);
}

void dlgGenerateList::cmdBrowse_Click() {
  auto& dialog = Get<forms::CommonDialog>("CommonDialog1");
  dialog.Flags(kBrowseFlags);
  dialog.Filter(FilterOf(ChosenOutput()));
  dialog.InitDir(Project().ProjectPath());
  // A cancelled Browse keeps the typed name.
  dialog.FileName("");
  dialog.ShowSave();
  // The name was blanked before the dialog was shown, so an empty one here means nothing was
  // picked. Otherwise the file of an earlier Browse would pass for a new choice.
  if (dialog.FileName().empty()) return;
  Get<forms::TextBox>("txtFilename").Text(dialog.FileName());
  // The "All files" filter lets the user pick a name with another extension, so the pick is
  // rewritten like a typed name.
  RewriteFilename();
}

void dlgGenerateList::cmdOK_Click() {
  {
    // The inner block ends the CList before Unload, while the controls it reads through
    // IGenerateListForm still exist.
    CList list(ContextRef());
    list.ListFieldValues(*this);
  }
  // The box is read after the generation has run. With no name in it the dialog stays open for
  // another try, with the arrow pointer set.
  if (!Get<forms::TextBox>("txtFilename").Text().empty())
    Unload();
  else
    MousePointer(forms::vbArrow);
}

}  // namespace formbay
