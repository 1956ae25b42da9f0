/*
 * Lets automation callers read and set the document type number by name, through the dispatch
 * table.
 */
#include "LedgeryDLL/Project/cDocType.h"

#include "LedgeryDLL/Common/DispatchMembers.h"

namespace ledgery {

void cDocType::BuildDispatchTable(ole::DispatchTable<cDocType>& t) {
  dispatch::Number(t, "DocumentType", &cDocType::DocumentType, &cDocType::SetDocumentType);
}

}  // namespace ledgery
