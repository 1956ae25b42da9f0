#include "Panely/Frame/ExplorerCmdNotify.h"

#include <new>
#include <vector>

#include "Automation/AutomationError.h"
#include "CorvaDLL/KSEnums.h"
#include "Panely/Common/UIErrorKind.h"
#include "Panely/Common/mLateBound.h"
#include "Panely/Common/mResources.h"
#include "Panely/Common/mText.h"
#include "Panely/Common/oleexception.h"
#include "Panely/Frame/CProcessExplorer.h"

namespace panely {
namespace {

// The notice's texts, when its data is an array of exactly `count` of them.
bool ReadTexts(const corva::ICommandDataPtr& data, std::int32_t count,
               std::vector<std::string>& texts) {
  std::vector<ole::Variant> values(static_cast<std::size_t>(count), ole::Variant(std::string()));
  if (!ReadCommandStrings(data, count, values)) return false;
  texts.clear();
  for (const ole::Variant& value : values) texts.push_back(value.ToString());
  return true;
}

void Act(CProcessExplorer& owner, std::int32_t cmdNum, const corva::ICommandDataPtr& data) {
  std::vector<std::string> t;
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
      if (ReadTexts(data, 7, t))
        owner.OnComponentNotice(NoticeKindOf(cmdNum), t[0], t[1], t[2], t[3], LeadingNumber(t[6]));
      break;
    case corva::KSCmd_KSComponentDeleted:
      if (ReadTexts(data, 5, t)) owner.OnComponentNotice(2, t[0], t[1], t[2], t[3], LeadingNumber(t[4]));
      break;
    case corva::KSCmd_KSDocumentAdded:
    case corva::KSCmd_KSDocumentClosed:
    case corva::KSCmd_KSDocumentOpened:
    case corva::KSCmd_KSDocumentRemoved:
    case corva::KSCmd_KSDocumentSaved:
      if (ReadTexts(data, 2, t))
        owner.OnDocumentNotice(NoticeKindOf(cmdNum), t[0], LeadingNumber(t[1]), {});
      break;
    case corva::KSCmd_KSDocumentRenamed:
      if (ReadTexts(data, 5, t)) owner.OnDocumentNotice(7, t[0], LeadingNumber(t[2]), t[1]);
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
    ShowErrorMessage(owner->OwnerWindow(),
                     owner->Module() != 0 ? owner->Module() : ModuleInstance(),
                     KindOfCurrentException());
    // A failure the library gave a kind, a failed call into the project or
    // the database, and memory are shown and answered false; the rest fail.
    bool answered = true;
    try {
      throw;
    } catch (const UIError&) {
    } catch (const oleexception&) {
    } catch (const DispatchException&) {
    } catch (const std::bad_alloc&) {
    } catch (...) {
      answered = false;
    }
    if (!answered) ole::Raise(ole::hr::kFail, "ExplorerCmdNotify::Execute");
    return false;
  }
}

}  // namespace panely
