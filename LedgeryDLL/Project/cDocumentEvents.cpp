/*
 * Translates document events into registry changes, commands and database steps, all carried out
 * through the cProject it refers to. The zp_ handlers run their work inside Guarded and report a
 * failed step by raising, so the steps after it do not run. Creating, opening, saving and closing
 * each ask GetDocType for the document's kind and branch on it, so what one handler registers
 * decides what a later one does. A save under a new name takes two calls, before and after, linked
 * by pendingSaveAs_.
 */
#include "LedgeryDLL/Project/cDocumentEvents.h"

#include "Automation/SafeArray.h"
#include "Automation/Text.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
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

// Never returns null, so callers use the result without a test.
std::shared_ptr<tavlo::TavloWindow> ActiveWindow(const LedgeryContext& context) {
  auto window = context.Host().CurrentWindow();
  if (!window)
    ole::Raise(ole::rt::kObjectNotSet, "TavloApplication.CurrentWindow", "No window is active.");
  return window;
}

void ArrangeWindows(const LedgeryContext& context) { context.Host().Windows()->Arrange(0); }

std::string BaseName(std::string_view path) { return winsys::FileSystem().GetBaseName(path); }

// Turns a step's false answer into an error, so that inside Guarded it ends the handler just as an
// exception would.
void Require(bool done, std::string_view operation) {
  if (!done) ole::Raise(ole::rt::kInvalidCall, "cProject::" + std::string(operation));
}

// Sends a command at once with the path as comparison identifier and a value.
void SendNow(const LedgeryContext& context, std::int32_t cmdNum, const std::string& path,
             ole::Variant value) {
  corva::CCommandHandler& handler = context.CommandHandler();
  auto data = std::make_shared<corva::ICommandData>();
  data->SetComparisonID(path);
  data->SetDataVariant(std::move(value));
  // KS_DoNow makes the order of statements in the callers matter: the command is carried out
  // before their next step, unlike a refresh or notice that is posted.
  handler.DoCommand(cmdNum, data, corva::KS_DoNow);
}

}  // namespace

bool cDocumentEvents::zp_AddDrawing(std::string_view bareName) {
  return Guarded(project_.Context(), str::kAddDrawingFailed, "zp_AddDrawing", bareName, [&] {
    // The name must not belong to a drawing already in the project; the comparison is
    // case-sensitive. On a match the user is told and Require raises, before anything has been
    // changed.
    for (const std::string& name : project_.GetDrawingList())
      if (name == bareName) {
        project_.Context().ShowMessage(ProjectString(str::kDrawingNameInOtherSection),
                                       forms::vbInformation | forms::vbOKOnly,
                                       project_.AddDrawingTitle());
        Require(false, "zp_AddDrawing");
      }
    // The full name is looked up under the kind the drawing has until now, so this must come
    // before that entry is removed.
    const std::string fullName = project_.GetFullName(bareName, pidDocTypeNotInProject);
    const std::string relative = project_.RelativeName(fullName);
    // The kind changes by replacing the entry: the one outside the project goes, then a drawing
    // entry is added for the same file.
    project_.RemoveDocument(relative);
    project_.AddDocument(bareName, fullName, pidDocTypeDrawing);
    SendNow(project_.Context(), corva::KSCmd_AddComponentsToProject, fullName,
            ole::Variant(fullName));
    project_.SaveAsDoc(fullName, fullName);
    project_.SignDocument(project_.Context().Host().Documents()->Item(ole::Variant(fullName)));
    if (!project_.Context().SolutionTerminating())
      PostRefresh(project_.Context(), corva::KSCmd_RefreshExplorer);
    return true;
  });
}

bool cDocumentEvents::zp_RemoveDrawing(std::string_view bareName) {
  return Guarded(project_.Context(), str::kRemoveDrawingFailed, "zp_RemoveDrawing", bareName, [&] {
    const std::int32_t answer = project_.Context().ShowMessage(
        ProjectString(str::kRemoveDrawingWarning), forms::vbExclamation | forms::vbYesNoCancel,
        project_.RemoveDrawingTitle());
    // No and Cancel leave the drawing in the project and still answer true, since declining is not
    // a failure.
    if (answer != forms::vbYes) return true;
    const std::string fullName = project_.GetFullName(bareName, pidDocTypeDrawing);
    const std::string relative = project_.RelativeName(fullName);
    // Read before RemoveDocument takes the old entry away, then set on the new one, so the change
    // of kind does not lose the saved state.
    const bool saved = project_.IsDocSaved(relative);
    project_.RemoveDocument(relative);
    project_.AddDocument(bareName, relative, pidDocTypeNotInProject);
    project_.Documents().SetSaved(relative, saved);
    return true;
  });
}

bool cDocumentEvents::zp_DocumentCreated(const DocumentPtr& document) {
  // Worked out ahead of Guarded so that a failure can name the document. A null document leaves
  // the path empty and is then rejected inside the guard, where it is handled like other failures.
  std::string path;
  if (document) path = document->FilePath();
  return Guarded(project_.Context(), str::kCreateDocumentError, "zp_DocumentCreated", path, [&] {
    ole::RequireObject(document);
    const auto window = ActiveWindow(project_.Context());
    if (window->SubType() == kSubTypeDrawingWindow) {
      bool docked = false;
      // A document named among the window's docked stencils is a stencil, not a new drawing, and
      // is not registered. The comparison ignores case.
      for (const std::string& stencil : window->DockedStencilNames().ToStrings())
        if (ole::EqualsNoCase(stencil, document->Name())) docked = true;
      if (!docked) {
        const std::string templatePath = document->PathName();
        std::int32_t docType = project_.GetDocType(templatePath);
        // A registered template path settles the kind. Otherwise the base name does: an empty one,
        // or the blank or new drawing's name in any case, makes a project drawing, while a
        // template such as "Flange", if that is neither name, makes a drawing outside the project.
        if (docType == pidDocTypeUnknown) {
          const std::string base = ole::UpperCase(BaseName(templatePath));
          const bool drawingTemplate = base.empty() ||
                                       base == ole::UpperCase(LoadResString(str::kBlankDrawing)) ||
                                       base == ole::UpperCase(LoadResString(str::kNewDrawing));
          docType = drawingTemplate ? pidDocTypeDrawing : pidDocTypeNotInProject;
        }
        // Other kinds are not registered here and get no drawing-opened command.
        if (docType == pidDocTypeDrawing || docType == pidDocTypeNotInProject) {
          project_.AddDocument(BaseName(path), path, docType);
          QueueDrawingOpened(project_.Context(), path, document);
          document->SetIsSaved(false);
          // A drawing outside the project is not signed here; zp_CloseDocument tests for a
          // signature before it sends DrawingClosed for such a document.
          if (docType == pidDocTypeDrawing) project_.SignDocument(document);
        }
      }
    }
    ArrangeWindows(project_.Context());
    return true;
  });
}

bool cDocumentEvents::zp_DocumentOpened(const DocumentPtr& document) {
  std::string path;
  if (document) path = document->FilePath();
  return Guarded(project_.Context(), str::kOpenDocumentError, "zp_DocumentOpened", path, [&] {
    ole::RequireObject(document);
    const auto window = ActiveWindow(project_.Context());
    const auto shown = window->Document();
    // Acts only when the active window is a drawing window showing this very document; otherwise
    // the windows are just arranged.
    if (shown && shown->FilePath() == path && window->SubType() == kSubTypeDrawingWindow) {
      std::int32_t docType = project_.GetDocType(path);
      if (docType == pidDocTypeUnknown) docType = pidDocTypeNotInProject;
      // A project drawing is in the registry already, so it is announced but not added again.
      if (docType == pidDocTypeDrawing) {
        NotifyDocument(project_.Context(), corva::KSCmd_KSDocumentOpened, path,
                       {.Name = BaseName(path), .Type = pidDocTypeDrawing});
        QueueDrawingOpened(project_.Context(), path, document);
      } else if (docType == pidDocTypeNotInProject) {
        // Registering the document gives it a kind that zp_CloseDocument can find later; left
        // unknown, it would pass through that switch without any action.
        project_.AddDocument(BaseName(path), path, pidDocTypeNotInProject);
        QueueDrawingOpened(project_.Context(), path, document);
      }
    }
    ArrangeWindows(project_.Context());
    return true;
  });
}

bool cDocumentEvents::zp_CloseDocument(const DocumentPtr& document) {
  std::string path;
  if (document) path = document->FilePath();
  return Guarded(project_.Context(), str::kCloseDocumentFailed, "zp_CloseDocument", path, [&] {
    ole::RequireObject(document);
    const std::string relative = project_.RelativeName(path);
    const std::string bareName = BaseName(path);
    // Kind and saved state are both read before the switch, because its branches send commands and
    // remove the entry they come from.
    const std::int32_t docType = project_.GetDocType(relative);
    const bool savedInProject = project_.IsDocSaved(relative);
    switch (docType) {
      case pidDocTypeDrawing:
        // Carried out before the component rows are committed or reverted below.
        SendNow(project_.Context(), corva::KSCmd_DrawingClosed, path, ole::Variant(path));
        // A drawing that was saved in the project stays registered after it closes.
        if (savedInProject) {
          // Unsaved changes are dropped: the rows go back to the last save.
          Require(document->IsSaved() ? project_.Context().Database().DBCommitCurrent(relative)
                                      : project_.Context().Database().DBUpdateCurrent(relative),
                  "zp_CloseDocument");
          NotifyDocument(project_.Context(), corva::KSCmd_KSDocumentClosed, path,
                         {.Name = bareName, .Type = pidDocTypeDrawing});
        } else {
          // Never saved in the project: it leaves with its rows.
          Require(project_.Context().Database().DBUpdateCurrent(relative), "zp_CloseDocument");
          // Reached only when the rows were reverted; if that step fails, Require raises and the
          // entry stays.
          project_.RemoveDocument(relative);
        }
        break;
      case pidDocTypeDatasheetRunMode:
        // A run-mode datasheet is registered only while it is open.
        project_.RemoveDocument(relative);
        break;
      case pidDocTypeDatasheet:
        // Closing a datasheet saves it to its own path, and its entry stays.
        document->SaveAs(path);
        break;
      case pidDocTypeNotInProject:
        if (IsDocSigned(project_.Context(), document))
          SendNow(project_.Context(), corva::KSCmd_DrawingClosed, path, ole::Variant(path));
        project_.RemoveDocument(relative);
        NotifyDocument(project_.Context(), corva::KSCmd_KSDocumentClosed, path,
                       {.Name = bareName, .Type = pidDocTypeNotInProject});
        break;
      default:
        break;
    }
    return true;
  });
}

bool cDocumentEvents::OnDocumentSaved(std::string_view path) {
  const std::int32_t docType = project_.GetDocType(path);
  // Neither kind is recorded on saving, and the answer is still true so that the command does not
  // count as failed.
  if (docType == pidDocTypeUnknown || docType == pidDocTypeDatasheetRunMode) return true;
  // A plain save is treated as a save under the same name, with one path as both old and new.
  return project_.SaveAsDoc(path, path);
}

bool cDocumentEvents::OnDocumentSaveAs(const DocumentPtr& document, bool before) {
  ole::RequireObject(document);
  if (before) {
    // The old path has to be kept now, because afterwards FilePath gives the new one. Saving
    // "A.kxd" as "B.kxd" stores "A.kxd" here, and the second call passes both to SaveAsDoc.
    pendingSaveAs_ = PendingSaveAs{document->Ident(), document->FilePath()};
    return true;
  }
  // The second call must concern the document of the first. One for another document answers false
  // and leaves the pending save in place.
  if (document->Ident() != pendingSaveAs_.ident) return false;
  const PendingSaveAs pending = pendingSaveAs_;
  // A document the project does not hold (a stencil, say) records nothing.
  if (project_.GetDocType(pending.fullName) == pidDocTypeUnknown) {
    pendingSaveAs_ = PendingSaveAs{-1, {}};
    return true;
  }
  const bool saved = project_.SaveAsDoc(pending.fullName, document->FilePath());
  // The -1 closes the pair, so a repeated second call for the same document no longer matches and
  // is refused.
  pendingSaveAs_ = PendingSaveAs{-1, {}};
  return saved;
}

}  // namespace ledgery
