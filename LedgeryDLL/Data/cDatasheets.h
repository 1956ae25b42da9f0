// cDatasheets: the datasheets of one category, keyed by datasheet name.
#pragma once

#include <memory>

#include "LedgeryDLL/Data/cDatasheetInfo.h"
#include "LedgeryDLL/Data/cKeyedCollection.h"

namespace ledgery {

class cDatasheets : public cKeyedCollection<cDatasheetInfo> {};

using cDatasheetsPtr = std::shared_ptr<cDatasheets>;

}  // namespace ledgery
