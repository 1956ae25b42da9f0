/*
 * Builds a page of three options, each with its own list or file box, and turns the chosen one
 * into an open document in SourceDocument. Choosing an option empties the inputs of the others,
 * and the controls' events raise SourceChanged so that Next can tell whether the last pick still
 * holds. PickStencil reads the choice, finds or opens the document, checks where needed that it
 * can be changed, notes it and asks about a shared stencil. A refusal ends in Fail, which forgets
 * the document and forces a fresh pick. The notes in WizardDocuments, UserDocuments and
 * DrawingWindows outlive the page and decide what is closed later.
 */
#include "FormbayDLL/Wizard/frm4Stencil.h"

#include "Automation/Text.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Controls/CommonDialog.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

using forms::ComboBox;
using forms::OptionButton;
using forms::TextBox;

// These values are the index of the button in "optStencil", the index of its row in kOptionPlaces
// and the result of ChosenOption, so all three must keep the same order.
constexpr std::int16_t kOpenStencil = 0;
constexpr std::int16_t kStencilFile = 1;
constexpr std::int16_t kProjectDrawing = 2;

constexpr std::int32_t kBrowseFlags = forms::cdlOFNExplorer | forms::cdlOFNFileMustExist | forms::cdlOFNHideReadOnly;
constexpr const char* kStencilFilter = "Stencil Files (*.kxs)|*.kxs";
constexpr std::int32_t kFlagsConvert = 12;  // the host's open flags for a stencil the wizard copies from
constexpr std::int32_t kFlagsChange = 8;    // for a document the wizard changes
constexpr std::int32_t kDocTypeDrawing = 1;

// What the end of the run does with a document of WizardDocuments.
constexpr std::int32_t kEndOpenStencil = 1;
// PickStencil records two more codes for a stencil file: 3 in a conversion and 4 outside one.
constexpr std::int32_t kEndDrawing = 5;

struct OptionPlace {
  std::int32_t top;
  std::int32_t width;
};
constexpr OptionPlace kOptionPlaces[] = {{480, 3132}, {1440, 3132}, {2520, 4812}};

}  // namespace

// The handlers reach both lists and the file box through OptionClicked, so the first option is
// switched on only at the end, when those controls exist.
void frm4Stencil::BuildPage() {
  auto heading = Add<forms::Label>("lblHeading");
  heading->AutoSize(true);
  heading->Move(120, 120, 1500, 195);
  for (std::int16_t i = 0; i < 3; ++i) {
    auto option = Add<OptionButton>("optStencil", i);
    option->Move(240, kOptionPlaces[i].top, kOptionPlaces[i].width, 252);
    option->Click.Connect([this, i] { OptionClicked(i); });
  }

  const auto list = [this](const char* name, std::int32_t top, std::int16_t option) {
    auto combo = Add<ComboBox>(name);
    combo->Style(forms::vbComboDropdownList);
    combo->Move(600, top, 2772, 315);
    combo->Click.Connect([this] { State().Source.SourceChanged = true; });
    // Entering a list switches to its option and empties the other inputs, so the option and the
    // filled input agree without a click on the button.
    combo->GotFocus.Connect([this, option] { ChooseOption(option); });
  };
  list("cmbStencilList", 840, kOpenStencil);
  list("cmbDrawingList", 2880, kProjectDrawing);

  auto file = Add<TextBox>("txtFileList");
  file->BackColor(forms::kColorWhite);
  file->Move(600, 1800, 4455, 315);
  // A change made by code counts as typing, as the user's does.
  file->Change.Connect([this] {
    // This matters when code empties the box: PickStencil then reads the empty text and refuses
    // it, instead of using a path left in SourceFile.
    FileListTyped = true;
    State().Source.SourceChanged = true;
  });
  file->GotFocus.Connect([this] { ChooseOption(kStencilFile); });

  auto browse = Add<forms::CommandButton>("cmdBrowse");
  browse->Caption("Bro&wse...");
  browse->Move(5115, 1800, 1155, 372);
  browse->Click.Connect([this] { Browse(); });
  Add<forms::CommonDialog>("dlgStencils");
  Get<OptionButton>("optStencil", kOpenStencil).Value(true);
}

// Sets what depends on WizardMode. A conversion offers stencils only, so the drawing option and
// its list are hidden and the list is not filled.
void frm4Stencil::RefreshPage() {
  WizardPage::RefreshPage();
  const bool conversion = State().Start.WizardMode;
  Get<forms::Label>("lblHeading")
      .Caption(
          LoadResString(conversion ? str::kConvertStencilHeading : str::kSelectStencilOrDrawing));
  Get<forms::CommonDialog>("dlgStencils")
      .DialogTitle(
          LoadResString(conversion ? str::kConvertStencilTitle : str::kSelectStencilTitle));
  Get<OptionButton>("optStencil", kOpenStencil).Caption(LoadResString(str::kChooseOpenStencils));
  Get<OptionButton>("optStencil", kStencilFile).Caption(LoadResString(str::kChooseSavedStencil));
  auto& drawings = Get<OptionButton>("optStencil", kProjectDrawing);
  drawings.Caption(LoadResString(str::kChooseProjectDrawing));
  drawings.Visible(!conversion);
  Get<ComboBox>("cmbDrawingList").Visible(!conversion);
  if (!conversion) FillDrawingList();
  FillStencilList();
}

void frm4Stencil::FillDrawingList() {
  // NextClicked raises this flag after a good pick, so a return to the page keeps the lists and
  // their selection. Until then they are filled again at each refresh.
  if (State().Stencil.StencilListsFilled) return;
  auto& list = Get<ComboBox>("cmbDrawingList");
  list.Clear();
  for (const std::string& name : Project().GetDocListByType(kDocTypeDrawing)) list.AddItem(name);
}

// With no stencil open, the first option is disabled and the file option takes over. Otherwise the
// first option is chosen and the list is filled with nothing selected, so Next refuses until the
// user picks an entry.
void frm4Stencil::FillStencilList() {
  WizardState& s = State();
  if (s.Stencil.StencilListsFilled) return;
  try {
    auto& list = Get<ComboBox>("cmbStencilList");
    auto& open = Get<OptionButton>("optStencil", kOpenStencil);
    list.Clear();
    if (s.Source.OpenStencils.Count() == 0) {
      Get<OptionButton>("optStencil", kStencilFile).Value(true);
      open.Enabled(false);
      OptionClicked(kStencilFile);
      return;
    }
    open.Value(true);
    open.Enabled(true);
    OptionClicked(kOpenStencil);
    Get<TextBox>("txtFileList").Text("");
    const ole::SafeArray names = s.Source.OpenStencils.Items();
    // Both bounds belong to the array: bounds 0 and 2 give three entries.
    for (std::int32_t i = names.LBound(); i <= names.UBound(); ++i) list.AddItem(names.At(i).ToText());
  } catch (const std::exception& e) {
    // The user can still pick a file.
    LogItem(KSLogTypeError, DescriptionOf(e), "frm4Stencil.FillStencilList");
  }
}

// The buttons are the only record of the choice. With none switched on the answer is the open
// stencil, whose empty list PickStencil then refuses.
std::int16_t frm4Stencil::ChosenOption() {
  for (std::int16_t i = 0; i < 3; ++i)
    if (Get<OptionButton>("optStencil", i).Value()) return i;
  return kOpenStencil;
}

// Leaves only the input of the given option filled. Emptying a file box that held text raises its
// Change event, which sets FileListTyped, so a path from an earlier Browse is not taken up again.
void frm4Stencil::OptionClicked(std::int16_t index) {
  State().Source.SourceChanged = true;
  auto& stencils = Get<ComboBox>("cmbStencilList");
  auto& drawings = Get<ComboBox>("cmbDrawingList");
  if (index != kOpenStencil) stencils.ListIndex(-1);
  if (index != kProjectDrawing) drawings.ListIndex(-1);
  if (index != kStencilFile) Get<TextBox>("txtFileList").Text("");
}

// OptionClicked is called outright, so the other inputs are emptied whether or not setting Value
// raises Click. Running it twice gives the same result.
void frm4Stencil::ChooseOption(std::int16_t index) {
  Get<OptionButton>("optStencil", index).Value(true);
  OptionClicked(index);
}

void frm4Stencil::Browse() {
  WizardState& s = State();
  // The option moves to the file before the dialog opens and stays there when the user cancels.
  ChooseOption(kStencilFile);
  auto& dialog = Get<forms::CommonDialog>("dlgStencils");
  dialog.Flags(kBrowseFlags);
  dialog.Filter(kStencilFilter);
  auto& file = Get<TextBox>("txtFileList");
  // The folder comes from SourceFile because after a Browse the box shows only the file's title,
  // which has no folder.
  if (!file.Text().empty()) dialog.InitDir(FileSystem().GetParentFolderName(s.Files.SourceFile));
  dialog.CancelError(true);
  try {
    dialog.ShowOpen();
  } catch (const std::exception&) {
    return;  // Cancel changes nothing
  }
  s.Source.SourceChanged = true;
  s.Files.SourceFile = dialog.FileName();
  file.Text(dialog.FileTitle());
  // This must follow the Text call, whose Change event sets the flag to true. Left true, Next
  // would replace the full path in SourceFile with the bare title shown in the box.
  FileListTyped = false;
}

// The lists are marked as filled only after a good pick, so a refused choice does not freeze them.
void frm4Stencil::NextClicked() {
  if (!PickStencil()) return;
  WizardState& s = State();
  s.Stencil.StencilListsFilled = true;
  s.Source.SourceKind = ChosenOption() == kProjectDrawing ? kCWSourceDrawing : kCWSourceStencil;
  Answer(5);
}

// Each option has its own checks, but all share the ending: a refusal or an exception goes through
// Fail, and a good pick ends in Confirm. Record comes after CheckWritable, so a read-only document
// leaves no note in WizardDocuments.
bool frm4Stencil::PickStencil() {
  WizardState& s = State();
  // With nothing changed since the last pick, SourceDocument is kept and is neither looked up nor
  // recorded again; only the question in Confirm is repeated.
  if (!s.Source.SourceChanged) return Confirm();
  const std::int16_t option = ChosenOption();
  bool wasOpen = false;
  try {
    if (option == kOpenStencil) {
      ChosenDocument = Get<ComboBox>("cmbStencilList").Text();
      if (ChosenDocument.empty()) return Refuse(str::kChooseStencil, corva::kMbInformation);
      s.Stencil.SourceDocument = FindOrOpen(ChosenDocument, kFlagsConvert, wasOpen);
      // A conversion only copies from the stencil, so one chosen from the open list gets no note
      // there.
      if (!s.Start.WizardMode) Record(kEndOpenStencil);
    } else if (option == kStencilFile) {
      // Only typed text replaces SourceFile. After a Browse it already holds the full path.
      if (FileListTyped) s.Files.SourceFile = Get<TextBox>("txtFileList").Text();
      if (s.Files.SourceFile.empty())
        return Refuse(Get<OptionButton>("optStencil", kOpenStencil).Enabled()
                          ? str::kChooseStencil
                          : str::kChooseStencilFile,
                      corva::kMbInformation);
      // Any "kx" extension names a document of the host: kxd, kxs, kxt.
      const std::string& file = s.Files.SourceFile;
      // Looks at the first two of the last three characters: "Pumps.KXS" gives "KX", which matches
      // once folded, while "Pumps.dwg" gives "dw" and is refused. The size test comes first
      // because a shorter name would make the start position wrap around.
      if (file.size() < 3 || ole::FoldCase(file.substr(file.size() - 3, 2)) != "kx")
        return Refuse(str::kNotATavloFile, corva::kMbInformation);
      s.Stencil.SourceDocument = FindOrOpen(s.Files.SourceFile, s.Start.WizardMode ? kFlagsConvert : kFlagsChange, wasOpen);
      // Only a stencil the wizard will change has to be writable; a conversion skips the test.
      if (!s.Start.WizardMode && !CheckWritable()) {
        LetGo(s.Stencil.SourceDocument, wasOpen);
        return Fail();
      }
      Record(s.Start.WizardMode ? 3 : 4);  // the wizard's mode as -1 or 0, plus 4
    } else {
      const std::string drawing = Get<ComboBox>("cmbDrawingList").Text();
      if (drawing.empty()) return Refuse(str::kChooseStencilOrDrawing, corva::kMbInformation);
      try {
        ChosenDocument = Project().GetFullName(drawing, kDocTypeDrawing);
      } catch (const std::exception&) {
        return Refuse(str::kDrawingPathReadFailed, corva::kMbExclamation);
      }
      // The host hands back the drawing's own window when it has one; the
      // page notes whether the window came with its pick (opening the
      // drawing or asking for a window), so the end of the run closes only
      // a window the page brought about.
      const std::size_t windows = AppTavlo().WindowList().size();
      s.Stencil.SourceDocument = FindOrOpen(ChosenDocument, kFlagsChange, wasOpen);
      if (!CheckWritable()) {
        LetGo(s.Stencil.SourceDocument, wasOpen);
        return Fail();
      }
      const std::string path = s.Stencil.SourceDocument->FilePath();
      auto window = s.Stencil.SourceDocument->OpenWindow();
      // With three windows before the pick and four now, the page brought one about; with three
      // still, the drawing's own window was handed back.
      const bool made = AppTavlo().WindowList().size() > windows;
      // Noted only at the first pick and before Record adds the path. On a later pick the window
      // is already there, and a new note would wrongly say that the page had not made it.
      if (!s.Stencil.WizardDocuments.Exists(ole::Variant(path))) s.Stencil.DrawingWindows[path] = {std::move(window), made};
      Record(kEndDrawing);
    }
  } catch (const std::exception& e) {
    (void)ShowMessage(LoadResString(str::kPickStencilFailed) + DescriptionOf(e),
                      corva::kMbExclamation, s.Start.WizardTitle);
    return Fail();
  }
  return Confirm();
}

// The lookup may throw or give null for a document that is not open, and both lead to opening it.
// An error while opening passes to PickStencil, which shows it.
std::shared_ptr<tavlo::TavloDocument> frm4Stencil::FindOrOpen(const std::string& name, std::int32_t flags,
                                                              bool& wasOpen) {
  WizardState& s = State();
  const auto documents = AppTavlo().Documents();
  std::shared_ptr<tavlo::TavloDocument> document;
  try {
    document = documents->Item(ole::Variant(name));
  } catch (const std::exception&) {
    // Not open: opened below, and an error there is the pick's.
  }
  wasOpen = document != nullptr;
  if (!document) return documents->OpenWithFlags(name, flags);
  const std::string path = document->FilePath();
  // A document open but not recorded was open before the wizard touched it, so it is the user's.
  // One recorded earlier was already sorted at its first pick, which is why callers record only
  // after this call.
  if (!s.Stencil.WizardDocuments.Exists(ole::Variant(path))) s.Stencil.UserDocuments.insert(path);
  return document;
}

void frm4Stencil::LetGo(const std::shared_ptr<tavlo::TavloDocument>& document, bool wasOpen) {
  if (wasOpen || !document) return;
  try {
    document->Close();
  } catch (const std::exception& e) {
    // A failed close is only logged, since the caller is already refusing the pick.
    LogItem(KSLogTypeError, DescriptionOf(e), "frm4Stencil.PickStencil");
  }
}

void frm4Stencil::Record(std::int32_t code) {
  WizardState& s = State();
  const ole::Variant path(s.Stencil.SourceDocument->FilePath());
  // The first code for a path stays, however often the document is picked. Going back from the
  // datasheets page closes the documents listed here, except the user's.
  if (!s.Stencil.WizardDocuments.Exists(path)) s.Stencil.WizardDocuments.Add(path, ole::Variant(code));
}

// Passes on the false from Fail, so a check can show its message and leave PickStencil in one
// statement.
bool frm4Stencil::Refuse(std::int32_t row, std::int32_t icon) {
  (void)ShowMessage(LoadResString(row), icon, State().Start.WizardTitle);
  return Fail();
}

bool frm4Stencil::Fail() {
  WizardState& s = State();
  // Without this, the next click on Next could take the short way into Confirm, which accepts a
  // missing SourceDocument, and the page would go with no document.
  s.Source.SourceChanged = true;
  s.Stencil.SourceDocument.reset();
  return false;
}

// Asks only outside a conversion and only for a document in the default project's folder. No and
// Cancel both keep the page open.
bool frm4Stencil::Confirm() {
  WizardState& s = State();
  if (s.Start.WizardMode || !s.Stencil.SourceDocument) return true;
  // A stencil of the default project is shared by every project made from it.
  if (s.Stencil.SourceDocument->Folder() != Project().DefaultProjectPath()) return true;
  if (ShowMessage(LoadResString(str::kOriginalStencilWarning),
                  corva::kMbYesNoCancel | corva::kMbExclamation,
                  s.Start.WizardTitle) == corva::kIdYes)
    return true;
  // The document stays open and recorded, so picking it again finds it without counting it as the
  // user's.
  return Fail();
}

// Read-only matters only for a file the project lists as saved; any other passes without a look at
// its attributes.
bool frm4Stencil::CheckWritable() {
  WizardState& s = State();
  try {
    const std::string path = s.Stencil.SourceDocument->FilePath();
    const std::string folder = Project().ProjectPath();
    // The project is asked by the path below its folder: with "p/" as ProjectPath, "p/a.kxs" is
    // looked up as "a.kxs". A path outside the folder is looked up whole, and the comparison minds
    // letter case.
    const std::string registered = path.starts_with(folder) ? path.substr(folder.size()) : path;
    if (!Project().IsDocSaved(registered)) return true;
    if ((FileSystem().GetFileAttributes(path) & winsys::kAttrReadOnly) == 0) return true;
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "frm4Stencil.CheckWritable");
    // When the state cannot be read, the pick goes on and the error is only logged.
    return true;
  }
  (void)ShowMessage(LoadResString(str::kFileReadOnly), corva::kMbInformation, s.Start.WizardTitle);
  return false;
}

}  // namespace formbay
