// CProcessExplorer: the Project Explorer's component: its client
// ExplorerCmdNotify is registered for the Public, Window and Global groups.
// Initialize fails when the shared services or the database are missing, or
// when the client cannot be registered for the Global group.
//
// KSCmd_ShowPanely builds the window: an anchored host window "Project
// Explorer" holding the container pane, with the tabbed pane ("Project",
// "Components", one tree pane each) above and the preview pane below; the
// node model fills the trees and the drawing preview paints the drawing of
// the selected node. The explorer follows the project's notices, and turns
// double clicks and context-menu picks on tree nodes into commands, sent at
// once. It never changes the project or the database itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "Automation/Guid.h"
#include "Panely/Explorer/CPreviewPane.h"
#include "Panely/Explorer/IExplorerTreeOwner.h"
#include "Panely/Frame/ComponentRecord.h"
#include "Panely/Frame/IExplorerCmdOwner.h"
#include "Panely/Panes/CTabbedWindow.h"

namespace tavlo {
class TavloApplication;
class TavloWindow;
}  // namespace tavlo

namespace panely {

class CDrawingPreview;
class CExplorerModel;
class CExplorerTree;
class CSubWindow;

class CProcessExplorer : public ole::Dispatchable<CProcessExplorer>,
                         public ComponentRecord,
                         public IExplorerCmdOwner,
                         public IExplorerTreeOwner {
 public:
  CProcessExplorer();
  ~CProcessExplorer() override;

  // Raises the general failure when its set-up fails.
  void Initialize(const ole::DispatchPtr& commandHandler, const ole::DispatchPtr& globals,
                  const ole::DispatchPtr& database);

  // Command 89: takes the host application, its main window and its module
  // handle; false without the shared services or their host.
  bool AttachHost() override;
  // Builds the window, the trees, the model and the preview, and shows the
  // window; false (the window stays hidden) when a pane cannot be made, the
  // preview cannot connect, or the database is missing. A failed host call
  // raises error kind 6. Builds nothing while the window exists.
  bool CreateExplorerWindow() override;
  // Commands 38 and 75; nothing without the window.
  void SetExplorerVisible(bool visible) override;
  // Command 76: the contents torn down, the frame sent WM_CLOSE.
  void DestroyExplorerWindow() override;
  // Command 62.
  void RefreshComponents() override;

  // Kind 1 added, 2 removed, 3 tag changed.
  void OnComponentNotice(std::int32_t kind, const std::string& category,
                         const std::string& datasheet, const std::string& guidText,
                         const std::string& tag, std::int32_t status) override;
  // Kind 1 added, 2 removed, 3 opened, 4 closed, 6 saved, 7 renamed.
  void OnDocumentNotice(std::int32_t kind, const std::string& name, std::int32_t type,
                        const std::string& newName) override;
  const ComponentRecord& Record() const override { return *this; }

  // What the tree panes report, by node key (all zero for empty space).
  void TreeSelectionChanged(const ole::Guid& key) override;
  void TreeShown(const ole::Guid& key) override;
  void TreeDoubleClick(const ole::Guid& key) override;
  void TreeContextCommand(const ole::Guid& key, std::int32_t command) override;

  // The anchored window (null before the first build).
  const std::shared_ptr<tavlo::TavloWindow>& AnchoredWindow() const { return anchored_; }

  CSubWindow* Container() const { return container_.get(); }
  CTabbedWindow& Tabbed() { return tabbed_; }
  CPreviewPane& PreviewPane() { return previewPane_; }
  CExplorerTree* ProjectTree() const { return projectTree_.get(); }
  CExplorerTree* ComponentsTree() const { return componentsTree_.get(); }
  CExplorerModel* Model() const { return model_.get(); }
  CDrawingPreview* Preview() const { return preview_.get(); }
  forms::Hwnd FrameWindow() const { return frame_; }

  std::string TypeName() const override { return "CProcessExplorer"; }
  static void BuildDispatchTable(ole::DispatchTable<CProcessExplorer>& t) {
    AddInitializeMember(t);
  }

 private:
  bool BuildContents(const std::string& caption);
  void ShowPreviewOf(const ole::Guid& key);
  void ClearPreview();
  void ShowLabelByPicture();
  // The datasheet of a component node: its parent in the components tree.
  bool DatasheetOf(const ole::Guid& key, std::string& datasheet) const;
  // Sends a command now with the text as its data; nothing when the data
  // cannot be made.
  void Send(std::int32_t command, const std::string& text);

  std::shared_ptr<tavlo::TavloApplication> host_;
  forms::Instance hostModule_ = 0;
  forms::Hwnd frame_ = 0;
  std::shared_ptr<tavlo::TavloWindow> anchored_;  // the "Project Explorer" window
  // Destroyed in this order by DestroyExplorerWindow.
  std::unique_ptr<CSubWindow> container_;
  CTabbedWindow tabbed_;
  CPreviewPane previewPane_;
  std::unique_ptr<CExplorerTree> projectTree_;
  std::unique_ptr<CExplorerTree> componentsTree_;
  std::unique_ptr<CExplorerModel> model_;
  std::unique_ptr<CDrawingPreview> preview_;
};

}  // namespace panely
