/*
 * Maps the document's type, two names and saved flag to automation properties, each read and
 * written through the class's own accessors.
 */
#include "LedgeryDLL/Data/cDocument.h"

#include "LedgeryDLL/Common/DispatchMembers.h"

namespace ledgery {

void cDocument::BuildDispatchTable(ole::DispatchTable<cDocument>& t) {
  using D = cDocument;
  dispatch::Number(t, "DocType", &D::DocType, &D::SetDocType);
  dispatch::Text(t, "BareName", &D::BareName, &D::SetBareName);
  dispatch::Text(t, "FullName", &D::FullName, &D::SetFullName);
  dispatch::Flag(t, "Saved", &D::Saved, &D::SetSaved);
}

}  // namespace ledgery
