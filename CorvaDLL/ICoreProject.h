// ICoreProject: what the system core needs of the open project (cProject of
// the database library). The database library's project class implements it
// beside ICommandNotify; the core reaches it through ICoreDatabase.
//
// The core cannot include the database library's headers (that library
// links against this one), so it names here the few members it calls:
// document types for the event sink and the window tracking, the project
// signature for the event sink, and the navigation record of a datasheet
// window in run mode for the window names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dispatch.h"

namespace tavlo {
class TavloDocument;
}

namespace corva {

class ICoreProject {
 public:
  virtual ~ICoreProject() = default;

  // cProject.GetDocType: the pidDocumentTypes value of a document given by
  // its full or relative name (0 when the project does not list it). Raises
  // the project's own error (message 2529) on failure.
  virtual std::int32_t GetDocType(const std::string& documentName) = 0;

  // cProject.IsDocSigned: whether the document carries this project's
  // signature in "User._KSSignature". Raises the project's error (2531).
  virtual bool IsDocSigned(const std::shared_ptr<tavlo::TavloDocument>& document) = 0;

  // cProject.GetNavBarData: the navigation record (cNavBar) kept for a
  // datasheet window in run mode, keyed by the decimal text of its window
  // handle, or Nothing. The core reads its "DSName" property by name.
  virtual ole::DispatchPtr GetNavBarData(const std::string& windowHandle) = 0;
};

using ICoreProjectPtr = std::shared_ptr<ICoreProject>;

}  // namespace corva
