// cDocType: one kind of project document and the documents of that kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "LedgeryDLL/Project/cDocuments.h"

namespace ledgery {

class cDocType : public ole::Dispatchable<cDocType> {
 public:
  std::int32_t DocumentType() const { return documentType_; }
  void SetDocumentType(std::int32_t type) { documentType_ = type; }
  const cDocumentsPtr& Documents() const { return documents_; }

  std::string TypeName() const override { return "cDocType"; }
  static void BuildDispatchTable(ole::DispatchTable<cDocType>& t);

 private:
  std::int32_t documentType_ = 0;  // pidDocumentTypes
  cDocumentsPtr documents_ = std::make_shared<cDocuments>();
};

using cDocTypePtr = std::shared_ptr<cDocType>;

}  // namespace ledgery
