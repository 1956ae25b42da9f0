// mProjectStaging: a new project is made in a scratch folder beside its
// project folder and moved into place as its last step, so a creation cut
// short (a crash, a kill, a failure) leaves nothing that opens as a project
// and nothing in the way of the next try.
//
// The scratch folder of "/plants/Unit 1/" is "/plants/.Unit 1.new/". When the
// project folder does not exist or is empty, the scratch folder becomes it in
// one rename. Into a folder that holds other files (the user agreed to that)
// the entries move one by one, the project database next to last and the
// project file last: until the project file is there nothing opens. A note in
// the scratch folder names the project while it moves, so the next try in
// that folder takes away a database that came without its project file.
#pragma once

#include <string>
#include <string_view>

namespace ledgery {

// The scratch folder of a project folder; both end in "/".
std::string ScratchFolder(std::string_view projectFolder);

// Takes away what a creation into the project folder left when it was cut
// short: its scratch folder and a project database it had moved without its
// project file. Never raises.
void ClearInterruptedCreation(std::string_view projectFolder);

// Makes the scratch folder, empty, and the folders above it. Raises on failure.
void MakeScratchFolder(std::string_view projectFolder);

// Moves the project made in the scratch folder into the project folder, an
// existing file replaced by the one made for it, and removes the scratch
// folder. Raises on failure, with what it moved left for
// ClearInterruptedCreation.
void MoveIntoPlace(std::string_view projectFolder, std::string_view projectName);

}  // namespace ledgery
