// A project "Plant" opened as the solution opens one, for the benchmarks that
// run a library over an open project: its project file signed, saved into a
// project folder made from the default project, and opened through the
// command handler's KSCmd_NewOrExistingProject.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "Automation/SafeArray.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Project/mSignature.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "TestSupport/ProjectFolder.h"

namespace bench {

// Makes the project folder "Plant" in `parent` and opens it; answers the
// project folder. The database library must be initialized with `handler`.
inline std::filesystem::path OpenNewProject(tavlo::TavloApplication& host,
                                            corva::CCommandHandler& handler,
                                            const std::filesystem::path& parent) {
  const std::filesystem::path project = testsupport::MakeProjectFolder(parent, "Plant");
  auto file = host.Documents()->Add("kxd");
  ledgery::SignDocument(file, project.string() + "/", "Plant");
  file->SaveAs((project / "Plant.kxd").string());
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataVariant(
      ole::Variant(ole::SafeArray::OfStrings({"OPEN", (project / "Plant.kxd").string(), "True"})));
  handler.DoCommand(corva::KSCmd_NewOrExistingProject, data, corva::KS_DoNow);
  if (data->DataVariant().Array().At(2).ToText() != "True")
    throw std::runtime_error("the project does not open");
  return project;
}

}  // namespace bench
