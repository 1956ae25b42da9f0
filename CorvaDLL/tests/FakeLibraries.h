// Stand-ins for the libraries the system object starts beside the database
// library, for the core's tests: the main objects of the drawings and the
// dialogs libraries (made by ProgID, initialized through ICoreLibrary) and
// the user-interface library's three components (made by class id,
// initialized late bound by dispatch id). Each registers a command client
// for the groups its library serves and writes what reaches it into one
// journal, in order: "<class> initialize", then what its RecordingClient
// writes ("<class> execute <n>", "<class> context <areas>").
#pragma once

#include <memory>

#include "RecordingClient.h"

namespace corva::test {

// Registers the five stand-ins; they write into `journal`.
void RegisterFakeLibraries(const std::shared_ptr<Journal>& journal);

}  // namespace corva::test
