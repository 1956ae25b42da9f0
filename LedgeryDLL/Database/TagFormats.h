// TagFormats: the tags of the project database's components: the stored
// format of a datasheet, the typed-tag flag of a component, a component's
// tag inputs and the tag they give, and the renumbering of datasheets; the
// registry and the counters are the tag service's (TagService). The members
// are CLedgery's (CLedgery.h tells what each answers and raises).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Automation/SafeArray.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Database/LedgeryMembers.h"

namespace ledgery {

class TagFormats : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  [[nodiscard]] bool GetTagFormat(std::string_view datasheet, std::string& tagFormat);
  void SetTagFormat(std::string_view datasheet, std::string_view tagFormat);
  [[nodiscard]] bool GetTagOverride(std::string_view datasheet, std::string_view guid,
                                    bool& tagOverride);
  void SetTagOverride(std::string_view datasheet, std::string_view guid, bool tagOverride);
  [[nodiscard]] bool CalcTagCounterTemp(CTagExpression& tag);
  void SetComponentStatus(std::string_view datasheet, std::string_view guid, std::int32_t status);
  [[nodiscard]] bool RecalcAllTags();
  [[nodiscard]] bool RecalcDatasheetTags(std::string_view datasheet);
  [[nodiscard]] bool ReadTagInputs(std::string_view datasheet, std::string_view guid,
                                   CTagExpressionPtr& tag);
  [[nodiscard]] bool CalcTagNumber(std::string_view datasheet, std::string_view guid,
                                   CTagExpressionPtr& tag);
  // The same, of a tag whose inputs ReadTagInputs (or TagInputsFromSnapshot)
  // has just loaded: they are not read again.
  [[nodiscard]] bool CalcLoadedTagNumber(std::string_view datasheet, std::string_view guid,
                                         CTagExpression& tag);
  void StoreTagNumber(CTagExpressionPtr& tag, std::string_view datasheet, std::string_view guid);
  [[nodiscard]] bool CloseCounterGap(std::string_view datasheet, std::string_view guid,
                                     ole::SafeArray& batch, bool& found);

  // Whether a component's tag is typed in (false for not exactly one row),
  // and ReadTagInputs answered from the row snapshot, with `counter` in
  // place of the stored one when given (false, with nothing changed, when
  // the snapshot cannot answer).
  [[nodiscard]] bool TagOverride(std::string_view datasheet, std::string_view guid);
  [[nodiscard]] bool TagInputsFromSnapshot(std::string_view datasheet, std::string_view guid,
                                           CTagExpressionPtr& tag, const std::int32_t* counter);
  // Takes a new counter for a component and writes it to its row; false
  // after the warning when none can be taken.
  [[nodiscard]] bool TakeCounter(std::string_view datasheet, std::string_view guid,
                                 CTagExpression& tag);
};

}  // namespace ledgery
