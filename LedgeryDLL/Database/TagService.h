// TagService: the tag numbers of the open project. It keeps the registry of
// tags and the components that carry them (cTagNumbers), takes counters and
// stores them in KSCombinations, closes the gap a component leaves in its
// combination's counters when tags are reused, and keeps the journal of the
// change of component data in progress (DataTransaction.h): the counters a
// change took are stored with it, and when it fails the counters and the
// registrations it changed are put back.
//
// It reads the datasheet tables only for what it is asked; the tag inputs of
// a component (CLedgery::ReadTagInputs) are loaded into the expressions it is
// given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Automation/SafeArray.h"
#include "LedgeryDLL/Database/cTagNumbers.h"

namespace ledgery {

class CTagExpression;
class DatabaseConnection;
class IComponentStatus;
class IMessages;
class LedgeryContext;
class UnitConverter;
class cFields;

class TagService {
 public:
  // The registry it makes keeps the rows' statuses through `statuses` and
  // logs through `messages`; all four outlive the service.
  TagService(DatabaseConnection& connection, const UnitConverter& units, IComponentStatus& statuses,
             LedgeryContext& context);
  TagService(const TagService&) = delete;
  TagService& operator=(const TagService&) = delete;

  // The registry; none before the open and after the close.
  cTagNumbers* Registry() const { return registry_.get(); }

  // --- open and close ---------------------------------------------------------
  // Registers the stored tag of every component of the datasheets and loads
  // the counters of KSCombinations. A failure is logged; what was loaded
  // before it stays.
  void Load(const std::vector<std::string>& datasheets);
  // Writes every counter back to KSCombinations, emptied and refilled in one
  // transaction, so a failure (logged) keeps the counters it held.
  void WriteCounters();
  // A registry without tags or counters (the project's component data purged).
  void Clear();
  // Forgets the registry (the database closes).
  void Release() { registry_.reset(); }

  // --- counters ---------------------------------------------------------------
  // The counter a component loaded into the expression would get now,
  // without taking it; false on any error.
  [[nodiscard]] bool CalcTagCounterTemp(CTagExpression& tag);
  // Takes the next counter of the expression's combination into its
  // CounterValue; the combination's next counter reaches KSCombinations with
  // the change that takes it, or at once outside one (a crash between the
  // two leaves a gap in the numbering, never a counter given twice). False on
  // any error.
  [[nodiscard]] bool CalcTagCounter(CTagExpression& tag);
  // CalcTagCounter for the component, after the warning (2579, with its
  // GUID) when no counter can be taken.
  [[nodiscard]] bool TakeCounter(std::string_view guid, CTagExpression& tag);
  // Writes a component's counter to its row.
  void StoreCounter(std::string_view datasheet, std::string_view guid, std::int32_t counter);
  // Forgets every counter of a datasheet (it is renumbered, tags reused).
  void ClearDatasheetCounters(std::string_view datasheet);

  // --- the registry -----------------------------------------------------------
  // Registers a tag and announces the component's status.
  void Register(std::string_view datasheet, std::string_view guid, std::string_view tag);
  // Registers a tag with an initial status (-1: the component's
  // completeness) and answers the component's status; announces nothing.
  std::int32_t Assign(std::string_view datasheet, std::string_view guid, std::string_view tag,
                      std::int32_t initialStatus);
  // Removes a component's registration, when it has one.
  void Unregister(std::string_view datasheet, std::string_view guid);
  // A component now lives in another datasheet and keeps its tag (and its
  // registration, when it has one).
  void MoveToDatasheet(std::string_view guid, std::string_view datasheet);

  // --- counter gaps -----------------------------------------------------------
  // With tags reused (else nothing to do): the batch that lowers by one the
  // counter of every later component of the component's combination (found:
  // it has rows), and the combination's next counter lowered. `tag` holds the
  // component's tag inputs, read while the component still has its old
  // values; `fields` are its datasheet's field definitions. False on any
  // error.
  [[nodiscard]] bool CloseCounterGap(std::string_view datasheet, std::string_view guid,
                                     const CTagExpression& tag, const cFields& fields,
                                     ole::SafeArray& batch, bool& found);

 private:
  friend class DataTransaction;
  friend class DataSavepoint;

  cTagNumbers& RequireRegistry() const;
  // The counters the change in progress changed, written to KSCombinations
  // inside it.
  void StoreChangedCounters();
  // After a change or a part of it was rolled back, the registry takes again
  // the tags the components have in their rows (none for a row that is gone).
  void RestoreRegistrations(
      const std::vector<std::pair<std::string, std::string>>& components) noexcept;

  DatabaseConnection& connection_;
  const UnitConverter& units_;
  IComponentStatus& statuses_;
  LedgeryContext& context_;
  IMessages& messages_;
  std::shared_ptr<cTagNumbers> registry_;
  // The change of component data in progress (DataTransaction.h).
  int depth_ = 0;        // DataTransactions open, the outermost first
  bool failed_ = false;  // a nested one ended without its commit
};

}  // namespace ledgery
