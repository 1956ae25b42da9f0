// cDocumentEvents: what the project does when the host creates, opens,
// saves, saves under a new name or closes a document, and when the user
// moves a drawing into or out of the project. It decides the kind of the
// document, keeps the registry and the project file list in step, tells the
// drawings library when to build or drop a drawing's model, commits or
// reverts a closing drawing's component rows, and announces what happened.
//
// Each handler answers the command; a failure is logged and raised as the
// handler's message, and cProject answers the command false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tavlo {
class TavloDocument;
}

namespace ledgery {

class cProject;

class cDocumentEvents {
 public:
  using DocumentPtr = std::shared_ptr<tavlo::TavloDocument>;

  explicit cDocumentEvents(cProject& project) : project_(project) {}

  // A drawing outside the project joins it (KSCmd_AddtoProject).
  bool zp_AddDrawing(std::string_view bareName);
  // A project drawing leaves it, after the user agrees (KSCmd_RemovefromProject).
  bool zp_RemoveDrawing(std::string_view bareName);
  bool zp_DocumentCreated(const DocumentPtr& document);
  bool zp_DocumentOpened(const DocumentPtr& document);
  // Before the host closes the document.
  bool zp_CloseDocument(const DocumentPtr& document);
  bool OnDocumentSaved(std::string_view path);
  // Before (true) and after (false) a save under a new name.
  bool OnDocumentSaveAs(const DocumentPtr& document, bool before);

 private:
  // The document whose save under a new name has begun.
  struct PendingSaveAs {
    std::int32_t ident = 0;  // the host's number of the document; -1 once done
    std::string fullName;    // its path before the save
  };

  cProject& project_;
  PendingSaveAs pendingSaveAs_;
};

}  // namespace ledgery
