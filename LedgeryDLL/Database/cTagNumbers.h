// cTagNumbers: the tag-number registry of the open project, in memory.
// It knows which components carry which tag, so that a tag held by more
// than one component puts every holder at status 2 (tag conflict) and the
// mark comes off when one holder is left; and it keeps the next counter of
// every counter combination (a datasheet and the values of its tag format's
// counter fields).
//
// The registry never reads the database: the tag service (TagService) loads
// the counters into it at open and writes them back at close. The statuses
// of the rows are kept through the IComponentStatus it is given, and its log
// entries go to the IMessages it is given; both outlive it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Automation/Dictionary.h"
#include "Automation/Text.h"

namespace ledgery {

class CTagExpression;
class IComponentStatus;
class IMessages;

class cTagNumbers {
 public:
  cTagNumbers(IComponentStatus& statuses, IMessages& messages);

  // While true, AssignTagNumber only records tags: no status is worked
  // out, written or announced (the registry is being filled at open).
  bool InternalUpdatesOnly() const { return internalUpdatesOnly_; }
  void SetInternalUpdatesOnly(bool only) { internalUpdatesOnly_ = only; }

  // Counter key (datasheet, character 5, value combination) -> next counter.
  // Keys compare without regard to letter case, before and after a load, so
  // the same data always numbers the same way.
  const ole::DictionaryPtr& CountersDictionary() const { return counters_; }
  // Adopts the counters read at open and indexes them by datasheet. A map
  // whose keys compare exactly is copied into one that ignores case; keys
  // that then meet keep the larger next counter.
  void LoadCounters(const ole::DictionaryPtr& counters);

  // Registers a component's tag and settles the statuses; answers the
  // component's status (0 while InternalUpdatesOnly). An initial status of
  // -1 asks for the completeness of the component's required fields. An
  // empty tag is no tag and never a conflict.
  std::int32_t AssignTagNumber(std::string_view datasheet, std::string_view guid, std::string_view tag,
                               std::int32_t initialComponentStatus);
  // A registered component now lives in another datasheet (it keeps its
  // tag); false when the GUID is not registered.
  bool MoveToDatasheet(std::string_view guid, std::string_view datasheet);
  // Removes a component's registration; a single holder left of its tag
  // gets its completeness status back. An unknown GUID raises.
  void UnassignTagNumber(std::string_view datasheet, std::string_view guid);

  // The counter a component with the expression's current field values
  // gets: the combination's next value, or the counter start for a new
  // combination (created when asked); incremented when asked. A component
  // (the expression's GUID) that took a counter of another combination
  // earlier in the same change has left it: that counter goes back when it
  // is still the combination's last.
  std::int32_t GetNextCounterValue(const CTagExpression& tag, bool createIfNotExist,
                                   bool incrementCounter);
  // Lowers the next counter of the expression's combination by one.
  void DecrementNextCounterValue(const CTagExpression& tag);
  // Forgets every counter of a datasheet.
  void ClearDatasheetCounters(std::string_view datasheet);

  // Merges a counter read from storage: a key already present keeps the
  // larger next counter.
  static void MergeCounter(ole::Dictionary& counters, const std::string& key, std::int32_t next);

  // The counter journal of a change of component data: from Begin on, every
  // counter that is made, changed or cleared keeps its earlier value, so
  // that the change's counters can be stored with it (ChangedCounters) or
  // put back when it fails (End with false).
  void BeginCounterJournal();
  // The keys changed since the journal began, in the order first changed.
  std::vector<std::string> ChangedCounters() const;
  // The next counter of a key; false when the registry has none.
  bool NextCounter(const std::string& key, std::int32_t& next) const { return LookupCounter(key, next); }
  // Ends the journal; without keepChanges every journaled counter goes back.
  void EndCounterJournal(bool keepChanges);
  // The components (datasheet, GUID) registered or unregistered since the
  // journal began, each once.
  const std::vector<std::pair<std::string, std::string>>& JournaledComponents() const {
    return journalComponents_;
  }
  // A part of the change that can be taken back on its own: from
  // BeginPartJournal on, the counters and registrations changed are also kept
  // apart, until EndPartJournal. Without keepChanges that puts back the
  // part's counters; it answers the components (datasheet, GUID) the part
  // registered or unregistered, each once. Parts nest.
  void BeginPartJournal();
  std::vector<std::pair<std::string, std::string>> EndPartJournal(bool keepChanges);
  // Whether a component's tag is registered.
  bool IsRegistered(std::string_view guid) const { return components_.find(guid) != components_.end(); }

  // Splits a counter key into datasheet and value combination.
  static std::string DatasheetOfKey(std::string_view key);
  static std::string CombinationOfKey(std::string_view key);

 private:
  // A registered component, by its GUID.
  struct Component {
    std::string datasheet;
    std::string tag;
  };

  static std::string CounterKey(const CTagExpression& tag);
  void IndexKey(const std::string& key);
  void AddCounter(const std::string& key, std::int32_t next);
  bool LookupCounter(const std::string& key, std::int32_t& next) const;
  void StoreCounter(const std::string& key, std::int32_t next);
  std::int32_t CompletenessStatus(std::string_view datasheet, std::string_view guid);
  void Journal(const std::string& key);
  // The same, of the counter the key stands at (null: it has none).
  void Journal(const std::string& key, const ole::Variant* counter);
  void JournalComponent(std::string_view datasheet, std::string_view guid);
  // A counter taken by a component in the change in progress; the one it
  // took before in the change goes back when it left that combination.
  void KeepTaken(const std::string& guid, const std::string& key, std::int32_t counter);

  struct JournalEntry {
    std::string key;
    bool existed = false;
    std::int32_t next = 0;
  };
  // Texts met since a journal began, each once, in the order first met (Hash
  // and Equal say which are the same). A change mostly meets a handful: they
  // are searched in the list, and only a longer list is indexed.
  template <class Item, class Hash, class Equal>
  class OnceList {
   public:
    // Whether the text is new; the caller then appends its item.
    bool IsNew(std::string_view text, const std::vector<Item>& items) {
      if (!index_.empty()) return index_.insert(std::string(text)).second;
      for (const Item& item : items)
        if (Equal()(TextOf(item), text)) return false;
      if (items.size() + 1 >= kIndexed)
        for (const Item& item : items) index_.emplace(TextOf(item));
      if (!index_.empty()) index_.insert(std::string(text));
      return true;
    }
    void Clear() noexcept { index_.clear(); }

   private:
    static constexpr std::size_t kIndexed = 16;
    static std::string_view TextOf(const JournalEntry& entry) { return entry.key; }
    static std::string_view TextOf(const std::pair<std::string, std::string>& component) {
      return component.second;
    }
    std::unordered_set<std::string, Hash, Equal> index_;
  };
  struct ExactHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  struct ExactEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
  };
  using KeyList = OnceList<JournalEntry, ole::NoCaseHash, ole::NoCaseEqual>;
  using ComponentList = OnceList<std::pair<std::string, std::string>, ExactHash, ExactEqual>;
  // The first earlier value of each key changed, and the components
  // registered or unregistered, since a journal (the change's or a part's)
  // began.
  struct JournalLevel {
    std::vector<JournalEntry> entries;
    KeyList keys;
    std::vector<std::pair<std::string, std::string>> components;
    ComponentList guids;
    std::vector<std::string> takers;  // GUIDs that took a counter in the part
  };
  // The counter a component took in the change in progress.
  struct Taken {
    std::string key;
    std::int32_t counter = 0;
  };
  void PutBack(const std::vector<JournalEntry>& entries);

  IComponentStatus& statuses_;
  IMessages& messages_;
  // tag (exact) -> GUIDs
  std::unordered_map<std::string, std::vector<std::string>, ExactHash, ExactEqual> holders_;
  std::unordered_map<std::string, Component, ExactHash, ExactEqual> components_;  // by GUID (exact)
  ole::DictionaryPtr counters_;
  std::map<std::string, std::vector<std::string>, ole::NoCaseLess> datasheetKeys_;
  bool internalUpdatesOnly_ = false;
  bool journaling_ = false;
  std::vector<JournalEntry> journal_;  // first earlier value of each key changed
  KeyList journalKeys_;
  std::vector<std::pair<std::string, std::string>> journalComponents_;
  ComponentList journalGuids_;
  std::vector<JournalLevel> parts_;  // open parts, the innermost last
  std::unordered_map<std::string, Taken> takenInChange_;  // by GUID (exact)
};

}  // namespace ledgery
