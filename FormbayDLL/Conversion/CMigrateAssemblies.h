// CMigrateAssemblies: the assemblies of one page of a previous-version
// drawing. They are found before anything is changed (shapes of version 5
// sharing a group id other than "0"; ids compared exactly) and grouped
// after the shapes and masters were migrated, in a hidden window onto the
// page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Automation/Dictionary.h"
#include "FormbayDLL/Conversion/CAssembly.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace tavlo {
class TavloPage;
}

namespace formbay {

class CMigrateAssemblies : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  // Collects the page's assemblies in the order their ids are first met.
  // Errors of the host reach the caller.
  void FindAssemblies(const std::shared_ptr<tavlo::TavloPage>& page);
  // Groups each assembly; the first failing one shows 8939, the others are
  // still grouped. The host's batch and bulk flags and the current window
  // are as they were afterwards.
  void GroupAssemblies();

  std::int32_t Count() const { return static_cast<std::int32_t>(assemblies_.size()); }
  // The assembly under a group id, or null.
  const CAssembly* Assembly(const std::string& groupId) const;
  const std::shared_ptr<tavlo::TavloPage>& AssemblyPage() const { return page_; }

 private:
  ole::Dictionary ids_{ole::kBinaryCompare};  // group id -> position in assemblies_
  std::vector<CAssembly> assemblies_;
  std::shared_ptr<tavlo::TavloPage> page_;
};

}  // namespace formbay
