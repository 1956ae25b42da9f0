/*
 * Builds the explorer inside an anchored window of the host application and turns notices and tree
 * events into previews and commands. AttachHost has to succeed before CreateExplorerWindow, which
 * uses host_ unchecked; BuildContents then creates the panes, trees, preview and model in the
 * order they depend on one another. Notices from outside change the model, while tree events look
 * a node key up in it and either show a picture or send a command. Model and preview are absent
 * before the build and after DestroyExplorerWindow, so the handlers check for them.
 */
#include "Panely/Frame/CProcessExplorer.h"

#include "CorvaDLL/KSEnums.h"
#include "Forms/Core/Desktop.h"
#include "Panely/Common/mLateBound.h"
#include "Panely/Common/mResources.h"
#include "Panely/Common/mText.h"
#include "Panely/Common/oleexception.h"
#include "Panely/Explorer/CDrawingPreview.h"
#include "Panely/Explorer/CExplorerModel.h"
#include "Panely/Explorer/CExplorerTree.h"
#include "Panely/Frame/ExplorerCmdNotify.h"
#include "Panely/PanelyStrings.h"
#include "Panely/Panes/CSubWindow.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace panely {
namespace {

constexpr std::int32_t kAnchoredFlags = 32;
constexpr std::int32_t kAnchoredType = 9;
constexpr std::int32_t kArrangeHow = 1;
// The minimize box (0x20000) and the maximize box (0x10000) among a window's style bits.
constexpr std::uint32_t kMinMaxBoxes = 0x30000;
// Parts the two fields of a reference: a document "Plan" of type 3 is sent as Plan, this
// character, then 3.
constexpr char kSeparator = '\x03';
// Context menu items.

forms::WindowManager& Windows() { return forms::Desktop::Instance().Windows(); }

// No node, or a node that stands for no document, datasheet or category.
bool IsFixedKey(const ole::Guid& key) {
  return key == ole::Guid{} || key == kExplorerRootKey || key == kProjectNodeKey ||
         key == kNotInProjectNodeKey;
}

std::string DocumentReference(const std::string& name, std::int16_t type) {
  return name + kSeparator + std::to_string(type);
}

std::string ComponentReference(const std::string& datasheet, const ole::Guid& key) {
  return datasheet + kSeparator + GuidToText(key);
}

}  // namespace

CProcessExplorer::CProcessExplorer() = default;

CProcessExplorer::~CProcessExplorer() {
  // The model points at the trees and so goes before them; the record is released last, after the
  // objects that were given its database.
  preview_.reset();
  model_.reset();
  container_.reset();
  projectTree_.reset();
  componentsTree_.reset();
  // The anchored window goes with its component, not at the end of the
  // process, when the host may be gone.
  anchored_.reset();
  ReleaseRecord();
}

void CProcessExplorer::Initialize(const ole::DispatchPtr& commandHandler,
                                  const ole::DispatchPtr& globals,
                                  const ole::DispatchPtr& database) {
  auto self = std::static_pointer_cast<CProcessExplorer>(shared_from_this());
  InitializeRecord(
      std::make_shared<ExplorerCmdNotify>(self), commandHandler, globals, database,
      Setup{{corva::KSCmdGroup_Public, corva::KSCmdGroup_Window, corva::KSCmdGroup_Global},
            true,
            true},
      "CProcessExplorer::Initialize");
}

bool CProcessExplorer::AttachHost() {
  // Missing globals, a failing AppTavlo call and an empty host all give false and leave the
  // members untouched; host_ is set only once a host is in hand.
  const auto globals = ProcessGlobals();
  if (!globals) return false;
  std::shared_ptr<tavlo::TavloApplication> host;
  try {
    host = globals->AppTavlo();
  } catch (const std::exception&) {
    return false;
  }
  if (!host) return false;
  host_ = host;
  SetOwnerWindow(CheckedHostCall("MainWindowHandle", [&] { return host_->MainWindowHandle(); }));
  hostModule_ = CheckedHostCall("ModuleHandle", [&] { return host_->ModuleHandle(); });
  return true;
}

bool CProcessExplorer::CreateExplorerWindow() {
  // The core sends the command once; a second one finds the window built.
  if (container_) return true;
  const auto windows = CheckedHostCall("Windows", [&] { return host_->Windows(); });
  const std::string caption = LoadString(Module(), str::kExplorerCaption).value_or("");
  auto& anchored = anchored_;
  anchored = CheckedHostCall("Windows.Add", [&] {
    return windows->Add(caption, kAnchoredFlags, ole::Variant(kAnchoredType), 0, 0, 200, 500);
  });
  if (!anchored) throw oleexception("Windows.Add", "no window");
  // Hidden as soon as it exists and shown again once its contents are built and arranged, so that
  // a half-filled explorer is not on view.
  CheckedHostCall("Window.Visible", [&] { anchored->SetVisible(false); });
  const forms::Hwnd handle = CheckedHostCall("Window.Handle", [&] { return anchored->Handle(); });
  forms::WindowManager& wm = Windows();
  // The style bits are changed on the parent of the anchored window, not on the window itself. The
  // parent is kept because DestroyExplorerWindow closes it later.
  frame_ = wm.GetParent(handle);
  if (frame_ != 0)
    wm.SetWindowLong(frame_, forms::GWL_STYLE,
                     wm.GetWindowLong(frame_, forms::GWL_STYLE) &
                         ~static_cast<std::int32_t>(kMinMaxBoxes));
  if (!BuildContents(caption)) return false;
  CheckedHostCall("Windows.Arrange", [&] { windows->Arrange(kArrangeHow); });
  CheckedHostCall("Window.Visible", [&] { anchored->SetVisible(true); });
  return true;
}

bool CProcessExplorer::BuildContents(const std::string& caption) {
  const std::string face = LoadString(Module(), str::kFontFace).value_or("");
  const forms::Hwnd handle = anchored_->Handle();
  container_ = std::make_unique<CSubWindow>();
  // The preview pane's Create loads its texts from the text module, so the modules are set before
  // either pane is created.
  tabbed_.SetTextModule(Module());
  previewPane_.SetTextModule(Module());
  if (!container_->Create(handle, hostModule_, caption, face, 10)) return false;
  tabbed_.SetContainer(container_->Window());
  container_->SetTabbedPane(&tabbed_);
  if (!container_->CreateFrames(hostModule_, &tabbed_, &previewPane_)) return false;
  if (!tabbed_.Create(container_->UpperFrame(), hostModule_, caption, face, 8)) return false;
  if (!previewPane_.Create(container_->LowerFrame(), hostModule_, caption, face, 8)) return false;
  if (!projectTree_) projectTree_ = std::make_unique<CExplorerTree>(Module(), this);
  if (!componentsTree_) componentsTree_ = std::make_unique<CExplorerTree>(Module(), this);
  // The tabbed pane has to be created by now: both trees take its page rectangle and lie in the
  // same upper frame, one for each tab.
  const forms::Rect page = tabbed_.PageRect();
  const forms::Hwnd first = projectTree_->Create(container_->UpperFrame(), page, hostModule_,
                                                 caption, false, projectTree_.get());
  const forms::Hwnd second = componentsTree_->Create(container_->UpperFrame(), page, hostModule_,
                                                     caption, false, componentsTree_.get());
  if (first == 0 || second == 0) return false;
  tabbed_.SetPages(first, second);
  tabbed_.ShowFirstTab();
  if (!Database() || Module() == 0) return false;
  // The preview is given the group box's handle, so it has to follow previewPane_.Create; the pane
  // learns of it only after Connect succeeds.
  preview_ = std::make_unique<CDrawingPreview>(host_, Database(), previewPane_.GroupBox(), Module());
  if (!preview_->Connect()) return false;
  previewPane_.SetPreview(preview_.get());
  model_ = std::make_unique<CExplorerModel>(Database(), Module());
  model_->SetTrees(projectTree_.get(), componentsTree_.get());
  // Load comes last: the model needs both trees, and a selection reported while they fill would
  // find model_ and preview_ already set.
  model_->Load();
  return true;
}

void CProcessExplorer::SetExplorerVisible(bool visible) {
  // After the end the anchored window is closed: it is not shown again.
  const auto& anchored = anchored_;
  if (!anchored || !container_) return;
  CheckedHostCall("Window.Visible", [&] { anchored->SetVisible(visible); });
}

void CProcessExplorer::DestroyExplorerWindow() {
  container_.reset();  // its window takes the frames and the tree panes' windows along
  projectTree_.reset();
  componentsTree_.reset();
  model_.reset();
  // The pane does not own the preview but calls it from its window procedure, so its pointer is
  // cleared before the object is freed.
  previewPane_.SetPreview(nullptr);
  preview_.reset();
  // The frame may already have been destroyed, hence the IsWindow test; WM_CLOSE leaves the
  // closing to the frame's own window procedure.
  if (frame_ != 0 && Windows().IsWindow(frame_)) Windows().SendMessage(frame_, forms::WM_CLOSE);
}

void CProcessExplorer::RefreshComponents() {
  if (model_) model_->RefreshComponents();
}

void CProcessExplorer::OnComponentNotice(std::int32_t kind, const std::string&,
                                         const std::string& datasheet, const std::string& guidText,
                                         const std::string& tag, std::int32_t status) {
  // A notice that comes before the model is made or after it is freed is dropped.
  if (!model_) return;
  switch (kind) {
    case 1:
      model_->AddComponent(datasheet, guidText, tag, status);
      break;
    case 2:
      model_->RemoveComponent(guidText);
      break;
    case 3:
      model_->RetagComponent(guidText, tag, status);
      break;
    default:
      break;
  }
}

void CProcessExplorer::OnDocumentNotice(std::int32_t kind, const std::string& name,
                                        std::int32_t type, const std::string& newName) {
  if (!model_) return;
  switch (kind) {
    case 1:
      model_->AddDocument(name, type, true);
      break;
    case 2:
      model_->RemoveDocument(name, type);
      break;
    case 3:
    case 4:
      // Kinds 3 and 4 share one call, and the model gets the kind to tell them apart.
      model_->SetDocumentOpen(name, type, kind);
      break;
    case 6:
      // A saved drawing has a new thumbnail: the preview reads it again
      // when it next shows that drawing.
      if (preview_) preview_->Forget();
      // Forget runs for any saved document, but the picture is shown again at once only if this
      // name is the one on view; the type is not compared.
      if (preview_ && preview_->CurrentName() == name) {
        preview_->ShowPreview(CDrawingPreview::kDrawing, name);
        ShowLabelByPicture();
      }
      break;
    case 7:
      model_->RenameDocument(name, newName, type);
      break;
    default:
      break;
  }
}

void CProcessExplorer::ClearPreview() {
  if (!preview_) return;
  preview_->ShowPreview(CDrawingPreview::kClear);
  // The label is switched on directly, as a cleared preview leaves nothing to ask HasPicture
  // about.
  previewPane_.ShowNoPreviewLabel(true);
}

void CProcessExplorer::ShowLabelByPicture() {
  // Uses preview_ without a test, so callers make sure it exists, and they call this after
  // ShowPreview so that the label follows the new picture.
  previewPane_.ShowNoPreviewLabel(!preview_->HasPicture());
}

bool CProcessExplorer::DatasheetOf(const ole::Guid& key, std::string& datasheet) const {
  if (!componentsTree_ || !model_) return false;
  // The model's lookup gives kNone for a component, so its datasheet is found through the tree:
  // the parent node's key is looked up instead. A parent that is not a datasheet gives false.
  const ole::Guid parent = componentsTree_->ParentKeyOf(NodeKey::Of(key));
  return model_->FindByKey(parent, datasheet, CExplorerModel::kDatasheet) ==
         CExplorerModel::kDatasheet;
}

void CProcessExplorer::TreeSelectionChanged(const ole::Guid& key) { ShowPreviewOf(key); }

void CProcessExplorer::TreeShown(const ole::Guid& key) { ShowPreviewOf(key); }

void CProcessExplorer::ShowPreviewOf(const ole::Guid& key) {
  if (IsFixedKey(key)) {
    ClearPreview();
    return;
  }
  if (!model_ || !preview_) return;
  std::string name;
  // Each case that shows a picture returns. Whatever breaks out, such as a category, a datasheet
  // or a component without a document name, ends at the ClearPreview below.
  switch (model_->FindByKey(key, name, 0)) {
    case CExplorerModel::kDrawing:
    case CExplorerModel::kOutside:
      preview_->ShowPreview(CDrawingPreview::kDrawing, name);
      ShowLabelByPicture();
      return;
    case CExplorerModel::kNone: {
      // A component: the drawing that holds it, by the document name its
      // record keeps; no record or no name, no picture.
      std::string datasheet;
      if (!DatasheetOf(key, datasheet)) break;
      const std::string guid = GuidToText(key);
      const std::optional<std::string> document =
          CallGetFieldValue(Database(), datasheet, guid, "_DocumentName");
      if (!document || document->empty()) break;
      preview_->ShowPreview(CDrawingPreview::kComponent, *document, guid);
      ShowLabelByPicture();
      return;
    }
    default:
      break;
  }
  ClearPreview();
}

void CProcessExplorer::TreeDoubleClick(const ole::Guid& key) {
  if (IsFixedKey(key) || !model_) return;
  std::string name;
  const std::int16_t found = model_->FindByKey(key, name, 0);
  if (found == CExplorerModel::kDrawing || found == CExplorerModel::kOutside) {
    // The kind returned by the model also serves as the type number in the reference.
    Send(corva::KSCmd_GotoDrawing, DocumentReference(name, found));
  } else if (found == CExplorerModel::kNone) {
    std::string datasheet;
    if (DatasheetOf(key, datasheet))
      Send(corva::KSCmd_GotoShape, ComponentReference(datasheet, key));
  }
}

void CProcessExplorer::TreeContextCommand(const ole::Guid& key, std::int32_t command) {
  // Fixed nodes are not filtered out here; each item sends only when its lookup gives a kind it
  // handles, so other nodes lead to nothing.
  if (!model_) return;
  std::string name;
  switch (command) {
    case str::kGoToDrawingCommand: {
      const std::int16_t found = model_->FindByKey(key, name, 1);
      if (found == CExplorerModel::kDrawing || found == CExplorerModel::kOutside)
        Send(corva::KSCmd_GotoDrawing, DocumentReference(name, found));
      break;
    }
    case str::kAddToProjectCommand:
    case str::kRemoveFromProjectCommand: {
      // Either item sends for a node of either kind.
      const std::int16_t found = model_->FindByKey(key, name, 1);
      // Only the name is sent here, without the type that a request to go to a drawing carries.
      if (found == CExplorerModel::kDrawing || found == CExplorerModel::kOutside)
        Send(command == str::kAddToProjectCommand ? corva::KSCmd_AddtoProject
                                                  : corva::KSCmd_RemovefromProject,
             name);
      break;
    }
    case str::kPrintDatasheetsCommand: {
      const std::int16_t found = model_->FindByKey(key, name, 2);
      // One menu item serves two kinds: a datasheet and a category each have their own command,
      // and at most one is sent.
      if (found == CExplorerModel::kDatasheet) Send(corva::KSCmd_PrintDatasheets, name);
      if (found == CExplorerModel::kCategory) Send(corva::KSCmd_PrintCategoryDatasheets, name);
      break;
    }
    case str::kGoToShapeCommand:
    case str::kEditDatasheetCommand: {
      std::string datasheet;
      // Both items send the same reference: for a component of datasheet "Pumps" it is Pumps, the
      // separator, then the component's key as text.
      if (DatasheetOf(key, datasheet))
        Send(
            command == str::kGoToShapeCommand ? corva::KSCmd_GotoShape : corva::KSCmd_EditDatasheet,
            ComponentReference(datasheet, key));
      break;
    }
    default:
      break;
  }
}

// Wraps the text in a command data object and sends it for immediate handling. If the object
// cannot be built, the command is dropped without a report. Callers touch neither the model nor
// the trees after this returns; keep it so, since the call may lead back into this object and
// change them.
void CProcessExplorer::Send(std::int32_t command, const std::string& text) {
  std::shared_ptr<ExplorerCmdNotify> data;
  try {
    data = std::make_shared<ExplorerCmdNotify>(
        std::static_pointer_cast<CProcessExplorer>(shared_from_this()));
    data->SetDataVariant(ole::Variant(text));
  } catch (const std::exception&) {
    return;
  }
  // The receiver may open documents or dialogs and send notices back
  // before the call returns.
  static_cast<void>(CallDoCommand(CommandHandler(), command, data, corva::KS_DoNow));
}

}  // namespace panely
