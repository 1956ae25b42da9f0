#include "LedgeryDLL/Project/cDocumentEvents.h"

#include "Automation/SafeArray.h"
#include "Automation/Text.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/LedgeryStrings.h"
#include "LedgeryDLL/Project/cProject.h"
#include "LedgeryDLL/Project/cProjectDocuments.h"
#include "LedgeryDLL/Project/mProject.h"
#include "LedgeryDLL/Project/mSignature.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace ledgery {

namespace {

using corva::pidDocTypeDatasheet;
using corva::pidDocTypeDatasheetRunMode;
using corva::pidDocTypeDrawing;
using corva::pidDocTypeNotInProject;
using corva::pidDocTypeUnknown;

constexpr std::int32_t kSubTypeDrawingWindow = 128;

std::shared_ptr<tavlo::TavloWindow> ActiveWindow() {
  auto window = Host().CurrentWindow();
  if (!window)
    ole::Raise(ole::rt::kObjectNotSet, "TavloApplication.CurrentWindow", "No window is active.");
  return window;
}

void ArrangeWindows() { Host().Windows()->Arrange(0); }

std::string BaseName(std::string_view path) { return winsys::FileSystem().GetBaseName(path); }

void Require(bool done, std::string_view operation) {
  if (!done) ole::Raise(ole::rt::kInvalidCall, "cProject::" + std::string(operation));
}

// Sends a command at once with the path as comparison identifier and a value.
void SendNow(std::int32_t cmdNum, const std::string& path, ole::Variant value) {
  ole::RequireObject(gCmdHandler);
  auto data = std::make_shared<corva::ICommandData>();
  data->SetComparisonID(path);
  data->SetDataVariant(std::move(value));
  gCmdHandler->DoCommand(cmdNum, data, corva::KS_DoNow);
}

}  // namespace

bool cDocumentEvents::zp_AddDrawing(std::string_view bareName) {
  return Guarded(str::kAddDrawingFailed, "zp_AddDrawing", bareName, [&] {
    for (const std::string& name : project_.GetDrawingList())
      if (name == bareName) {
        ShowMessage(ProjectString(str::kDrawingNameInOtherSection),
                    forms::vbInformation | forms::vbOKOnly, project_.AddDrawingTitle());
        Require(false, "zp_AddDrawing");
      }
    const std::string fullName = project_.GetFullName(bareName, pidDocTypeNotInProject);
    const std::string relative = project_.RelativeName(fullName);
    project_.RemoveDocument(relative);
    project_.AddDocument(bareName, fullName, pidDocTypeDrawing);
    SendNow(corva::KSCmd_AddComponentsToProject, fullName, ole::Variant(fullName));
    project_.SaveAsDoc(fullName, fullName);
    project_.SignDocument(Host().Documents()->Item(ole::Variant(fullName)));
    if (!gSolutionTerminating) PostRefresh(corva::KSCmd_RefreshExplorer);
    return true;
  });
}

bool cDocumentEvents::zp_RemoveDrawing(std::string_view bareName) {
  return Guarded(str::kRemoveDrawingFailed, "zp_RemoveDrawing", bareName, [&] {
    const std::int32_t answer =
        ShowMessage(ProjectString(str::kRemoveDrawingWarning),
                    forms::vbExclamation | forms::vbYesNoCancel, project_.RemoveDrawingTitle());
    if (answer != forms::vbYes) return true;
    const std::string fullName = project_.GetFullName(bareName, pidDocTypeDrawing);
    const std::string relative = project_.RelativeName(fullName);
    const bool saved = project_.IsDocSaved(relative);
    project_.RemoveDocument(relative);
    project_.AddDocument(bareName, relative, pidDocTypeNotInProject);
    project_.Documents().SetSaved(relative, saved);
    return true;
  });
}

bool cDocumentEvents::zp_DocumentCreated(const DocumentPtr& document) {
  std::string path;
  if (document) path = document->FilePath();
  return Guarded(str::kCreateDocumentError, "zp_DocumentCreated", path, [&] {
    ole::RequireObject(document);
    const auto window = ActiveWindow();
    if (window->SubType() == kSubTypeDrawingWindow) {
      bool docked = false;
      for (const std::string& stencil : window->DockedStencilNames().ToStrings())
        if (ole::EqualsNoCase(stencil, document->Name())) docked = true;
      if (!docked) {
        const std::string templatePath = document->PathName();
        std::int32_t docType = project_.GetDocType(templatePath);
        if (docType == pidDocTypeUnknown) {
          const std::string base = ole::UpperCase(BaseName(templatePath));
          const bool drawingTemplate = base.empty() ||
                                       base == ole::UpperCase(LoadResString(str::kBlankDrawing)) ||
                                       base == ole::UpperCase(LoadResString(str::kNewDrawing));
          docType = drawingTemplate ? pidDocTypeDrawing : pidDocTypeNotInProject;
        }
        if (docType == pidDocTypeDrawing || docType == pidDocTypeNotInProject) {
          project_.AddDocument(BaseName(path), path, docType);
          QueueDrawingOpened(path, document);
          document->SetIsSaved(false);
          if (docType == pidDocTypeDrawing) project_.SignDocument(document);
        }
      }
    }
    ArrangeWindows();
    return true;
  });
}

bool cDocumentEvents::zp_DocumentOpened(const DocumentPtr& document) {
  std::string path;
  if (document) path = document->FilePath();
  return Guarded(str::kOpenDocumentError, "zp_DocumentOpened", path, [&] {
    ole::RequireObject(document);
    const auto window = ActiveWindow();
    const auto shown = window->Document();
    if (shown && shown->FilePath() == path && window->SubType() == kSubTypeDrawingWindow) {
      std::int32_t docType = project_.GetDocType(path);
      if (docType == pidDocTypeUnknown) docType = pidDocTypeNotInProject;
      if (docType == pidDocTypeDrawing) {
        NotifyDocument(corva::KSCmd_KSDocumentOpened, path, {.Name = BaseName(path), .Type = pidDocTypeDrawing});
        QueueDrawingOpened(path, document);
      } else if (docType == pidDocTypeNotInProject) {
        project_.AddDocument(BaseName(path), path, pidDocTypeNotInProject);
        QueueDrawingOpened(path, document);
      }
    }
    ArrangeWindows();
    return true;
  });
}

bool cDocumentEvents::zp_CloseDocument(const DocumentPtr& document) {
  std::string path;
  if (document) path = document->FilePath();
  return Guarded(str::kCloseDocumentFailed, "zp_CloseDocument", path, [&] {
    ole::RequireObject(document);
    const std::string relative = project_.RelativeName(path);
    const std::string bareName = BaseName(path);
    const std::int32_t docType = project_.GetDocType(relative);
    const bool savedInProject = project_.IsDocSaved(relative);
    switch (docType) {
      case pidDocTypeDrawing:
        SendNow(corva::KSCmd_DrawingClosed, path, ole::Variant(path));
        if (savedInProject) {
          // Unsaved changes are dropped: the rows go back to the last save.
          Require(document->IsSaved() ? Ledgery().DBCommitCurrent(relative)
                                      : Ledgery().DBUpdateCurrent(relative),
                  "zp_CloseDocument");
          NotifyDocument(corva::KSCmd_KSDocumentClosed, path, {.Name = bareName, .Type = pidDocTypeDrawing});
        } else {
          // Never saved in the project: it leaves with its rows.
          Require(Ledgery().DBUpdateCurrent(relative), "zp_CloseDocument");
          project_.RemoveDocument(relative);
        }
        break;
      case pidDocTypeDatasheetRunMode:
        project_.RemoveDocument(relative);
        break;
      case pidDocTypeDatasheet:
        document->SaveAs(path);
        break;
      case pidDocTypeNotInProject:
        if (IsDocSigned(document)) SendNow(corva::KSCmd_DrawingClosed, path, ole::Variant(path));
        project_.RemoveDocument(relative);
        NotifyDocument(corva::KSCmd_KSDocumentClosed, path, {.Name = bareName, .Type = pidDocTypeNotInProject});
        break;
      default:
        break;
    }
    return true;
  });
}

bool cDocumentEvents::OnDocumentSaved(std::string_view path) {
  const std::int32_t docType = project_.GetDocType(path);
  if (docType == pidDocTypeUnknown || docType == pidDocTypeDatasheetRunMode) return true;
  return project_.SaveAsDoc(path, path);
}

bool cDocumentEvents::OnDocumentSaveAs(const DocumentPtr& document, bool before) {
  ole::RequireObject(document);
  if (before) {
    pendingSaveAs_ = PendingSaveAs{document->Ident(), document->FilePath()};
    return true;
  }
  if (document->Ident() != pendingSaveAs_.ident) return false;
  const PendingSaveAs pending = pendingSaveAs_;
  // A document the project does not hold (a stencil, say) records nothing.
  if (project_.GetDocType(pending.fullName) == pidDocTypeUnknown) {
    pendingSaveAs_ = PendingSaveAs{-1, {}};
    return true;
  }
  const bool saved = project_.SaveAsDoc(pending.fullName, document->FilePath());
  pendingSaveAs_ = PendingSaveAs{-1, {}};
  return saved;
}

}  // namespace ledgery
