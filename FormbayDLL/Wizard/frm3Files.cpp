/*
 * Turns a browsed or typed list of CAD files, a scale and a unit into the wizard's file settings.
 * ParseFileList brings both kinds of list into one FileList, and Take keeps it and copies its
 * joined form to SourceFile. fileListTyped_ tells whether the box has changed since the last
 * browse; if so, Next parses the text again. Next then checks that there is a file, its type and
 * the scale, in that order, and leaves the page only when all pass.
 */
#include "FormbayDLL/Wizard/frm3Files.h"

#include <cmath>

#include "Automation/Collection.h"
#include "Automation/Locale.h"
#include "Automation/Text.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Controls/CommonDialog.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/TextBox.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"

namespace formbay {
namespace {

using forms::ComboBox;
using forms::CommonDialog;
using forms::TextBox;

// Must equal the number of unit strings that follow each other from kUnitInches; kInches and
// kMillimeters are positions in that list.
constexpr std::int16_t kUnitCount = 7;
constexpr std::int16_t kInches = 0;
constexpr std::int16_t kMillimeters = 5;
constexpr std::int32_t kEnglishUs = 1033;
constexpr std::int32_t kDialogFlags = forms::cdlOFNExplorer | forms::cdlOFNFileMustExist |
                                      forms::cdlOFNAllowMultiselect | forms::cdlOFNHideReadOnly;

bool IsCadName(const std::string& name, bool dgn) {
  // Without this test size() - 4 would wrap around for a shorter name and substr would throw.
  if (name.size() < 4) return false;
  const std::string_view ending = std::string_view(name).substr(name.size() - 4);
  const auto is = [ending](std::string_view extension) { return ole::EqualsNoCase(ending, extension); };
  return is(".dxf") || is(".dwg") || (dgn && (is(".dgn") || is(".cel")));
}

}  // namespace

void frm3Files::BuildPage() {
  // Takes back the Default that the shared frame gave Next, so that Enter no longer presses it on
  // this page.
  Get<forms::CommandButton>("cmdNext").Default(false);
  const auto label = [this](forms::Control* container, std::string name, std::string_view caption,
                            std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    const auto l = Add<forms::Label>(std::move(name));
    if (container) l->Container(container);
    l->Caption(caption);
    l->WordWrap(true);
    l->Move(left, top, width, height);
  };
  label(nullptr, "lblInstructions", "&CAD files to be imported and converted:", 120, 480, 3972, 252);
  const auto files = Add<TextBox>("txtFileList");
  files->BackColor(forms::kColorWhite);
  files->Move(120, 840, 4935, 315);
  // Runs for changes made by code as well as by typing, which is why BrowseClicked resets
  // fileListTyped_ after it writes the box.
  files->Change.Connect([this] {
    State().Source.SourceChanged = true;
    fileListTyped_ = true;
  });
  AddButton(*this, "cmdBrowse", "Bro&wse...", 5115, 840)->Click.Connect([this] { BrowseClicked(); });

  const auto frame = Add<forms::Frame>("fraScaling");
  frame->Caption("Scaling");
  frame->Move(120, 1560, 6150, 975);
  label(frame.get(), "lblScaling",
        "&One CAD drawing unit will be interpreted as the following on the Tavlo page:", 120, 360, 3135, 495);
  const auto scale = Add<TextBox>("txtScale");
  scale->Container(frame.get());
  scale->Text("1");
  scale->Move(3360, 360, 855, 315);
  const auto units = Add<ComboBox>("cboUnits");
  units->Container(frame.get());
  units->Style(forms::vbComboDropdownList);
  units->Move(4320, 360, 1695, 315);
  // The units follow each other in the table, "Inches" to "Kilometers".
  for (std::int16_t i = 0; i < kUnitCount; ++i) units->AddItem(LoadResString(str::kUnitInches + i));

  const auto dialog = Add<CommonDialog>("dlgFiles");
  dialog->DialogTitle("Convert CAD Library");
}

void frm3Files::RefreshPage() {
  WizardPage::RefreshPage();
  // The units follow the host's language at every display, whatever was chosen before.
  Get<ComboBox>("cboUnits").ListIndex(AppTavlo().Language() == kEnglishUs ? kInches : kMillimeters);
}

// Adds a slash only where one is needed: "/cad" and "/cad/" with "a.dxf" both give "/cad/a.dxf",
// and an empty folder gives the bare name.
std::string frm3Files::InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The dialog separates its pieces with a null character, a typed list with commas. An empty text
// or a failed split gives an empty FileList, whose empty sourceFile is what NextClicked tests for.
frm3Files::FileList frm3Files::ParseFileList(const DialogsPart& part, const std::string& text, bool fromDialog) {
  FileList list;
  ole::CollectionPtr pieces;
  if (!part.Globals().ConvertStringToCollection(text, fromDialog ? std::string(1, '\0') : std::string(","), pieces) ||
      !pieces)
    return list;
  std::vector<std::string> items;
  for (const ole::Variant& item : *pieces) items.push_back(item.ToString());
  if (items.empty()) return list;
  // A single file keeps its whole path as its name and leaves folder empty; sourceFile then holds
  // no "?".
  if (items.size() == 1) {
    list.sourceFile = list.shown = items[0];
    list.fileNames = items;
    return list;
  }
  if (fromDialog) {
    // The dialog's answer for several files: the folder, then the names.
    list.folder = items[0];
    list.fileNames.assign(items.begin() + 1, items.end());
    // The pieces "/cad", "a.dxf" and "b.dwg" are shown as "/cad/a.dxf,b.dwg", the same form a user
    // would type, so the box can be edited and parsed again.
    list.shown = InFolder(list.folder, list.fileNames[0]);
    for (std::size_t i = 1; i < list.fileNames.size(); ++i) list.shown += "," + list.fileNames[i];
  } else {
    // A typed list: the first file's path, then further names in its folder.
    list.folder = part.FileSystem().GetParentFolderName(items[0]);
    list.fileNames.push_back(part.FileSystem().GetFileName(items[0]));
    list.fileNames.insert(list.fileNames.end(), items.begin() + 1, items.end());
  }
  // Folder and names are joined with "?": "/cad/a.dxf,b.dwg" becomes "/cad?a.dxf?b.dwg".
  list.sourceFile = list.folder;
  for (const std::string& name : list.fileNames) list.sourceFile += "?" + name;
  return list;
}

// A "?" in the folder or in a name would be taken for the separator in sourceFile, so it is
// refused. One unsuitable name fails the whole list. A list without names passes, so emptiness has
// to be tested beforehand.
bool frm3Files::CheckFileTypes(const FileList& list, bool dgn) {
  if (list.folder.find('?') != std::string::npos) return false;
  for (const std::string& name : list.fileNames)
    if (name.find('?') != std::string::npos || !IsCadName(name, dgn)) return false;
  return true;
}

void frm3Files::Take(FileList list) {
  // Copied before the move on the next line empties the list.
  State().Files.SourceFile = list.sourceFile;
  fileNames_ = std::move(list);
}

// Everything that can fail, parsing included, works on a local list; the page and the wizard state
// change only after the try block.
void frm3Files::BrowseClicked() {
  auto& dialog = Get<CommonDialog>("dlgFiles");
  auto& box = Get<TextBox>("txtFileList");
  FileList chosen;
  try {
    dialog.Flags(kDialogFlags);
    dialog.Filter(LoadResString(State().Start.DgnSupported ? str::kAllCadFilesFilter
                                                           : str::kCompatibleCadFilesFilter));
    // The dialog starts in the folder of the first file listed.
    if (!box.Text().empty()) {
      // Without a comma find answers npos and substr takes the whole text, so a single path works
      // too.
      const std::string first = box.Text().substr(0, box.Text().find(','));
      dialog.InitDir(FileSystem().GetParentFolderName(first));
    }
    // Makes Cancel raise an error, which sends it to the catch below instead of on to the parsing.
    dialog.CancelError(true);
    dialog.ShowOpen();
    chosen = ParseFileList(*this, dialog.FileName(), true);
  } catch (const std::exception&) {
    // Cancel, or any failure of the dialog, changes nothing.
    return;
  }
  State().Source.SourceChanged = true;
  // Copied out because Take moves the list away before the box is written.
  const std::string shown = chosen.shown;
  Take(std::move(chosen));
  box.Text(shown);
  fileListTyped_ = false;  // writing the box counted as typing
}

bool frm3Files::CheckScale() {
  auto& box = Get<TextBox>("txtScale");
  // A text that is no number gives no value. Infinity and NaN are refused with it, while 0 and
  // negative numbers get the message of their own.
  const std::optional<double> scale = ole::ParseNumber(box.Text());
  std::int32_t message = 0;
  if (!scale || !std::isfinite(*scale))
    message = str::kScaleNotNumeric;
  else if (*scale <= 0)
    message = str::kScaleNotPositive;
  if (message == 0) return true;
  (void)ShowMessage(LoadResString(message), corva::kMbExclamation, State().Start.WizardTitle);
  box.SetFocus();
  // Selects the whole text, so that the next key typed replaces the rejected scale.
  box.SelStart(0);
  box.SelLength(static_cast<std::int32_t>(box.Text().size()));
  return false;
}

void frm3Files::NextClicked() {
  WizardState& s = State();
  // A box untouched in this run is read too, so that a stencil path that
  // the stencil page left in SourceFile is never taken for a CAD file.
  if (fileListTyped_ || !fileNames_) Take(ParseFileList(*this, Get<TextBox>("txtFileList").Text(), false));
  if (s.Files.SourceFile.empty()) {
    (void)ShowMessage(LoadResString(str::kEnterFilename), corva::kMbInformation,
                      s.Start.WizardTitle);
    return;
  }
  if (!CheckFileTypes(*fileNames_, s.Start.DgnSupported)) {
    (void)ShowMessage(LoadResString(str::kNotACadFile), corva::kMbInformation, s.Start.WizardTitle);
    return;
  }
  if (!CheckScale()) return;
  // The list counts from 0 and CadUnits from 1: inches are stored as 1 and millimeters as 6.
  s.Files.CadUnits = Get<ComboBox>("cboUnits").ListIndex() + 1;
  // Can be dereferenced because CheckScale has just parsed the same text successfully.
  s.Files.CadScale = *ole::ParseNumber(Get<TextBox>("txtScale").Text());
  Answer(5);
}

}  // namespace formbay
