// cDocuments: the project documents of one kind, keyed by relative full name.
#pragma once

#include <memory>

#include "LedgeryDLL/Data/cDocument.h"
#include "LedgeryDLL/Data/cKeyedCollection.h"

namespace ledgery {

class cDocuments : public cKeyedCollection<cDocument> {};

using cDocumentsPtr = std::shared_ptr<cDocuments>;

}  // namespace ledgery
