// Commands sent to one client as the dispatcher sends them, for tests that
// talk to a library's command client directly.
//
//   EXPECT_TRUE(testsupport::SendTo(*client, corva::KSCmd_StoreData, testsupport::CommandData(shape)));
#pragma once

#include <cstdint>

#include "Automation/Dispatch.h"
#include "Automation/Variant.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/ICommandNotify.h"

namespace testsupport {

// A command's data: its object and its value.
corva::ICommandDataPtr CommandData(const ole::DispatchPtr& object = nullptr, ole::Variant value = {});

// Runs a command on the client; the undo and redo data it hands back are dropped.
bool SendTo(corva::ICommandNotify& client, std::int32_t command, const corva::ICommandDataPtr& data);

}  // namespace testsupport
