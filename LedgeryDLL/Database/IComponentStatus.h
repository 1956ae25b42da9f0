// IComponentStatus: what the tag registry (cTagNumbers) asks of the rows of
// the components it settles the statuses of: a component's completeness,
// and its status written to its row and announced to the other libraries.
#pragma once

#include <cstdint>
#include <string_view>

namespace ledgery {

class IComponentStatus {
 public:
  // 1 (complete) when every required field of the component holds a value,
  // else 0; complete for a component without a row. Raises.
  virtual std::int32_t CompletenessStatus(std::string_view datasheet, std::string_view guid) = 0;
  // Writes the component's _ComponentStatus. Raises.
  virtual void WriteStatus(std::string_view datasheet, std::string_view guid,
                           std::int32_t status) = 0;
  // Announces the status of a component that carries the tag (the status
  // notice, KSCmd_KSComponentTagChanged). Raises.
  virtual void AnnounceStatus(std::string_view datasheet, std::string_view guid,
                              std::string_view tag, std::int32_t status) = 0;

 protected:
  ~IComponentStatus() = default;
};

}  // namespace ledgery
