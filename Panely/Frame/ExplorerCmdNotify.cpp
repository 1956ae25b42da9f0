#include "Panely/Frame/ExplorerCmdNotify.h"

#include <new>
#include <optional>

#include "Automation/AutomationError.h"
#include "CorvaDLL/ComponentNotice.h"
#include "CorvaDLL/DocumentNotice.h"
#include "CorvaDLL/KSEnums.h"
#include "Panely/Common/UIErrorKind.h"
#include "Panely/Common/mLateBound.h"
#include "Panely/Common/mResources.h"
#include "Panely/Common/mText.h"
#include "Panely/Common/oleexception.h"

namespace panely {
namespace {

// The component or document notice the command carries in the layout the
// explorer reads; none when its data is anything else.
template <class Notice>
std::optional<Notice> NoticeOf(const corva::ICommandDataPtr& data, typename Notice::Layout layout) {
  const std::optional<ole::Variant> value = GetDataVariant(data);
  if (!value) return std::nullopt;
  try {
    return Notice::From(*value, layout);
  } catch (const ole::AutomationError&) {
    return std::nullopt;  // a notice of another layout is not the explorer's
  }
}

void Act(IExplorerCmdOwner& owner, std::int32_t cmdNum, const corva::ICommandDataPtr& data) {
  using Component = corva::ComponentNotice;
  using Document = corva::DocumentNotice;
  switch (cmdNum) {
    case corva::KSCmd_HideProjectExplorer:
      owner.SetExplorerVisible(false);
      break;
    case corva::KSCmd_ShowProjectExplorer:
      owner.SetExplorerVisible(true);
      break;
    case corva::KSCmd_ShowPanely:
      if (owner.AttachHost()) static_cast<void>(owner.CreateExplorerWindow());
      break;
    case corva::KSCmd_SolutionTerminate:
      owner.DestroyExplorerWindow();
      break;
    case corva::KSCmd_RefreshExplorer:
      owner.RefreshComponents();
      break;
    case corva::KSCmd_KSComponentAdded:
    case corva::KSCmd_KSComponentTagChanged:
      if (const auto n = NoticeOf<Component>(data, Component::Layout::Full))
        owner.OnComponentNotice(NoticeKindOf(cmdNum), n->Category, n->Datasheet, n->Guid, n->Tag, n->Status);
      break;
    case corva::KSCmd_KSComponentDeleted:
      if (const auto n = NoticeOf<Component>(data, Component::Layout::Brief))
        owner.OnComponentNotice(2, n->Category, n->Datasheet, n->Guid, n->Tag, n->Status);
      break;
    case corva::KSCmd_KSDocumentAdded:
    case corva::KSCmd_KSDocumentClosed:
    case corva::KSCmd_KSDocumentOpened:
    case corva::KSCmd_KSDocumentRemoved:
    case corva::KSCmd_KSDocumentSaved:
      if (const auto n = NoticeOf<Document>(data, Document::Layout::Named))
        owner.OnDocumentNotice(NoticeKindOf(cmdNum), n->Name, n->Type, {});
      break;
    case corva::KSCmd_KSDocumentRenamed:
      if (const auto n = NoticeOf<Document>(data, Document::Layout::RenamedWithPaths))
        owner.OnDocumentNotice(7, n->Name, n->Type, n->NewName);
      break;
    default:
      break;  // KSCmd_KSComponentDataChanged and the rest change nothing
  }
}

}  // namespace

std::int32_t NoticeKindOf(std::int32_t cmdNum) {
  switch (cmdNum) {
    case corva::KSCmd_KSComponentAdded:
    case corva::KSCmd_KSDocumentAdded:
      return 1;
    case corva::KSCmd_KSComponentDeleted:
    case corva::KSCmd_KSDocumentRemoved:
      return 2;
    case corva::KSCmd_KSComponentTagChanged:
    case corva::KSCmd_KSDocumentOpened:
      return 3;
    case corva::KSCmd_KSDocumentClosed:
      return 4;
    case corva::KSCmd_KSDocumentSaved:
      return 6;
    case corva::KSCmd_KSDocumentRenamed:
      return 7;
    default:
      return 0;
  }
}

bool ExplorerCmdNotify::Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
                                corva::ICommandDataPtr&, corva::ICommandDataPtr&) {
  const auto owner = owner_.lock();
  if (!owner) return true;
  try {
    Act(*owner, cmdNum, data);
    return true;
  } catch (...) {
    const ComponentRecord& record = owner->Record();
    ReportCurrentException(record.ProcessGlobals().get(), "ExplorerCmdNotify::Execute",
                           record.OwnerWindow(),
                           record.Module() != 0 ? record.Module() : ModuleInstance());
    // A failure the library gave a kind, a failed call into the project or
    // the database, and memory are shown and answered false; the rest fail.
    bool answered = true;
    try {
      throw;
    } catch (const UIError&) {            // shown above and answered false
    } catch (const oleexception&) {       // shown above and answered false
    } catch (const DispatchException&) {  // shown above and answered false
    } catch (const std::bad_alloc&) {     // shown above and answered false
    } catch (...) {
      answered = false;
    }
    if (!answered) ole::Raise(ole::hr::kFail, "ExplorerCmdNotify::Execute");
    return false;
  }
}

}  // namespace panely
