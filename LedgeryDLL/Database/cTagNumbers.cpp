/*
 * Keeps two linked registries in memory: which components hold a tag, and which counter comes next
 * for a combination of field values. Assigning and unassigning a tag update components_ and
 * holders_ together and settle the conflict status through statuses_. Counters live in counters_,
 * with datasheetKeys_ as an index for clearing a datasheet. Between BeginCounterJournal and
 * EndCounterJournal, a counter's earlier value is noted before it changes, for the whole change
 * and for each open part, so that either can be put back. Registrations are merely listed by the
 * journal, not undone.
 */
#include "LedgeryDLL/Database/cTagNumbers.h"

#include <algorithm>

#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Common/IMessages.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Database/IComponentStatus.h"

namespace ledgery {
namespace {

// The key is split at the first of these, so a datasheet name must not contain the character; a
// field value may.
constexpr char kKeySeparator = '\x05';
constexpr char kTab = '\t';

}  // namespace

std::string cTagNumbers::DatasheetOfKey(std::string_view key) {
  return std::string(key.substr(0, key.find(kKeySeparator)));
}

std::string cTagNumbers::CombinationOfKey(std::string_view key) {
  const std::size_t at = key.find(kKeySeparator);
  return at == std::string_view::npos ? std::string() : std::string(key.substr(at + 1));
}

cTagNumbers::cTagNumbers(IComponentStatus& statuses, IMessages& messages)
    : statuses_(statuses),
      messages_(messages),
      counters_(std::make_shared<ole::Dictionary>(ole::kTextCompare)) {}

// --- tags and statuses -----------------------------------------------------

std::int32_t cTagNumbers::CompletenessStatus(std::string_view datasheet, std::string_view guid) {
  return statuses_.CompletenessStatus(datasheet, guid);
}

// A component that already has a tag must go through UnassignTagNumber first. Nothing here takes
// its GUID off the old tag's holders, and a holder without an entry in components_ makes the
// lookups by at() throw.
std::int32_t cTagNumbers::AssignTagNumber(std::string_view datasheet, std::string_view guid,
                                          std::string_view tag, std::int32_t initialComponentStatus) {
  JournalComponent(datasheet, guid);
  auto entry = components_.find(guid);
  if (entry == components_.end()) entry = components_.try_emplace(std::string(guid)).first;
  Component& component = entry->second;
  component.datasheet.assign(datasheet);
  component.tag.assign(tag);

  std::int32_t status = 0;
  if (tag.empty()) {
    // An empty tag is no tag: nobody holds it, so it puts no component in
    // conflict with another that has none either.
    if (internalUpdatesOnly_) return status;
    status = initialComponentStatus == -1 ? CompletenessStatus(datasheet, guid) : initialComponentStatus;
    statuses_.WriteStatus(datasheet, guid, status);
    return status;
  }
  auto held = holders_.find(tag);
  if (held == holders_.end()) held = holders_.try_emplace(std::string(tag)).first;
  std::vector<std::string>& holders = held->second;
  if (!internalUpdatesOnly_) {
    // With two or more holders the conflict already exists, so the others are not written or
    // announced again.
    if (holders.size() >= 2) {
      status = corva::pidCompStatusTagConflict;
    } else if (holders.size() == 1) {
      // The one other holder becomes a conflict as well, and is announced.
      status = corva::pidCompStatusTagConflict;
      // This reference points into `holders`, so it must be used before the emplace_back below,
      // which may move the list's storage.
      const std::string& otherGuid = holders.front();
      const Component& other = components_.at(otherGuid);
      statuses_.WriteStatus(other.datasheet, otherGuid, corva::pidCompStatusTagConflict);
      statuses_.AnnounceStatus(other.datasheet, otherGuid, tag, corva::pidCompStatusTagConflict);
    } else {
      status = initialComponentStatus == -1 ? CompletenessStatus(datasheet, guid) : initialComponentStatus;
    }
  }
  // The GUID joins after the count above, which therefore covers the other holders alone.
  holders.emplace_back(guid);
  if (!internalUpdatesOnly_) statuses_.WriteStatus(datasheet, guid, status);
  return status;
}

// The holder lists need no change, as they hold GUIDs; the new datasheet is where later statuses
// of the component are written.
bool cTagNumbers::MoveToDatasheet(std::string_view guid, std::string_view datasheet) {
  const auto entry = components_.find(guid);
  if (entry == components_.end()) return false;
  entry->second.datasheet = datasheet;
  return true;
}

// The datasheet argument is ignored: the registered one counts, which MoveToDatasheet may have
// changed.
void cTagNumbers::UnassignTagNumber(std::string_view, std::string_view guid) {
  const auto entry = components_.find(guid);
  if (entry == components_.end())
    ole::Raise(ole::rt::kInvalidCall, "cTagNumbers::UnassignTagNumber",
               "The component " + std::string(guid) + " has no registered tag.");
  // The tag is taken out before the entry is erased, because the holder list is looked up by it
  // afterwards.
  const std::string tag = std::move(entry->second.tag);
  JournalComponent(entry->second.datasheet, entry->first);
  components_.erase(entry);

  const auto held = holders_.find(tag);
  // A component with an empty tag ends here, since it was never entered in holders_.
  if (held == holders_.end()) return;
  std::vector<std::string>& holders = held->second;
  std::erase(holders, guid);
  // When nobody is left, the empty list stays under the tag, and the next assignment treats it as
  // a free tag.
  if (holders.size() != 1) return;
  // The conflict is over for the one holder left.
  const std::string& lastGuid = holders.front();
  const Component& last = components_.at(lastGuid);
  const std::int32_t status = CompletenessStatus(last.datasheet, lastGuid);
  statuses_.WriteStatus(last.datasheet, lastGuid, status);
  statuses_.AnnounceStatus(last.datasheet, lastGuid, tag, status);
}

// --- counters --------------------------------------------------------------

std::string cTagNumbers::CounterKey(const CTagExpression& tag) {
  // Datasheet "Pumps" with the values "A" and "10" gives "Pumps", character 5, tab, "A", tab,
  // "10", tab. The tabs keep "1", "12" apart from "11", "2".
  std::string key = tag.Datasheet();
  key += kKeySeparator;
  key += kTab;
  for (const std::string& field : tag.CounterFieldNames()) {
    key += tag.GetFieldValue(field);
    key += kTab;
  }
  return key;
}

// Keeping the larger value avoids handing out a number twice: 8 merged with 5 stays 8.
void cTagNumbers::MergeCounter(ole::Dictionary& counters, const std::string& key, std::int32_t next) {
  const ole::Variant* present = counters.Find(ole::Variant(key));
  if (present != nullptr && present->ToInt32() >= next) return;
  counters.Set(ole::Variant(key), ole::Variant(next));
}

void cTagNumbers::IndexKey(const std::string& key) {
  std::vector<std::string>& keys = datasheetKeys_[DatasheetOfKey(key)];
  const auto same = [&key](const std::string& k) { return ole::EqualsNoCase(k, key); };
  if (std::none_of(keys.begin(), keys.end(), same)) keys.push_back(key);
}

void cTagNumbers::LoadCounters(const ole::DictionaryPtr& counters) {
  // A map that ignores case is adopted, not copied, so the caller's pointer and the registry share
  // one dictionary from here on.
  if (counters && counters->Mode() == ole::kTextCompare) {
    counters_ = counters;
  } else {
    counters_ = std::make_shared<ole::Dictionary>(ole::kTextCompare);
    if (counters)
      for (const ole::Dictionary::Entry& entry : *counters)
        MergeCounter(*counters_, entry.key.ToString(), entry.item.ToInt32());
  }
  for (const ole::Dictionary::Entry& entry : *counters_) IndexKey(entry.key.ToString());
}

void cTagNumbers::AddCounter(const std::string& key, std::int32_t next) {
  // Journaled before the key exists, so that putting back removes it.
  Journal(key);
  counters_->Add(ole::Variant(key), ole::Variant(next));
  IndexKey(key);
}

bool cTagNumbers::LookupCounter(const std::string& key, std::int32_t& next) const {
  const ole::Variant* value = counters_->Find(ole::Variant(key));
  if (value == nullptr) return false;
  next = value->ToInt32();
  return true;
}

void cTagNumbers::StoreCounter(const std::string& key, std::int32_t next) {
  // Found once: the journal keeps the counter as it stands, then it changes.
  ole::Variant* counter = counters_->Find(ole::Variant(key));
  // An unknown combination is logged and never created here; AddCounter does that.
  if (counter == nullptr) {
    messages_.Log(corva::KSLogTypeError, "Attempting to assign NextCounter to unknown combination",
            "Datasheet = " + DatasheetOfKey(key) + "\r\nCVCombination = " + CombinationOfKey(key));
    return;
  }
  Journal(key, counter);
  *counter = ole::Variant(next);
}

// For a known combination at 7, an increment answers 7 and stores 8. A new one with start 1
// answers 1 and, when created, is stored at 2, whether or not incrementCounter is set.
std::int32_t cTagNumbers::GetNextCounterValue(const CTagExpression& tag, bool createIfNotExist,
                                              bool incrementCounter) {
  const std::string key = CounterKey(tag);
  std::int32_t next = 0;
  if (LookupCounter(key, next)) {
    if (incrementCounter) {
      StoreCounter(key, next + 1);
      KeepTaken(tag.GUID(), key, next);
    }
    return next;
  }
  const std::int32_t start = tag.CounterStartValue();
  if (createIfNotExist) {
    AddCounter(key, start + 1);
    if (incrementCounter) KeepTaken(tag.GUID(), key, start);
  }
  return start;
}

void cTagNumbers::KeepTaken(const std::string& guid, const std::string& key, std::int32_t counter) {
  if (!journaling_ || guid.empty()) return;
  const auto earlier = takenInChange_.find(guid);
  if (earlier != takenInChange_.end() && !ole::EqualsNoCase(earlier->second.key, key)) {
    // Nobody took a later counter of the combination left: its next counter
    // is the one the component gives back.
    std::int32_t next = 0;
    // A component took 7, leaving the next counter at 8, and now takes from another combination: 8
    // is still 7 + 1, so 7 goes back. Had another component taken 8, the next would be 9 and stay.
    if (LookupCounter(earlier->second.key, next) && next == earlier->second.counter + 1)
      StoreCounter(earlier->second.key, earlier->second.counter);
  }
  takenInChange_[guid] = Taken{key, counter};
  // Noted in every open part, so that taking back an outer part also covers what was taken in an
  // inner one.
  for (JournalLevel& part : parts_) part.takers.push_back(guid);
}

void cTagNumbers::DecrementNextCounterValue(const CTagExpression& tag) {
  const std::string key = CounterKey(tag);
  std::int32_t next = -1;
  // For an unknown combination `next` keeps its -1, and StoreCounter then just logs.
  LookupCounter(key, next);
  StoreCounter(key, next - 1);
}

void cTagNumbers::ClearDatasheetCounters(std::string_view datasheet) {
  const auto entry = datasheetKeys_.find(datasheet);
  if (entry == datasheetKeys_.end()) {
    messages_.Log(corva::KSLogTypeWaypoint, "Attempting to clear datasheet counters for unknown or unused datasheet",
            "Datasheet = " + std::string(datasheet));
    return;
  }
  for (const std::string& key : entry->second) {
    // The index can name keys whose counter is gone, because PutBack removes a counter without
    // touching the index.
    if (!counters_->Exists(ole::Variant(key))) continue;
    Journal(key);
    counters_->Remove(ole::Variant(key));
  }
  // The datasheet stays in the index with an empty list, so clearing it again is not logged as
  // unknown.
  entry->second.clear();
}

// --- the counter journal ---------------------------------------------------

void cTagNumbers::Journal(const std::string& key) {
  if (journaling_) Journal(key, counters_->Find(ole::Variant(key)));
}

void cTagNumbers::Journal(const std::string& key, const ole::Variant* counter) {
  if (!journaling_) return;
  JournalEntry entry{key, counter != nullptr, counter != nullptr ? counter->ToInt32() : 0};
  // Each level keeps its own first value: a counter at 5 when the change began and 6 when the part
  // began, then raised to 7, is kept as 6 in the part and 5 in journal_.
  for (JournalLevel& part : parts_)
    if (part.keys.IsNew(key, part.entries)) part.entries.push_back(entry);
  if (journalKeys_.IsNew(key, journal_)) journal_.push_back(std::move(entry));
}

void cTagNumbers::JournalComponent(std::string_view datasheet, std::string_view guid) {
  if (!journaling_) return;
  for (JournalLevel& part : parts_)
    if (part.guids.IsNew(guid, part.components)) part.components.emplace_back(datasheet, guid);
  if (journalGuids_.IsNew(guid, journalComponents_)) journalComponents_.emplace_back(datasheet, guid);
}

void cTagNumbers::PutBack(const std::vector<JournalEntry>& entries) {
  for (const JournalEntry& entry : entries) {
    const ole::Variant key(entry.key);
    if (entry.existed) {
      counters_->Set(key, ole::Variant(entry.next));
      // ClearDatasheetCounters may have emptied the index, so the key is entered again; IndexKey
      // skips one already there.
      IndexKey(entry.key);
    } else if (counters_->Exists(key)) {
      counters_->Remove(key);
    }
  }
}

void cTagNumbers::BeginPartJournal() { parts_.emplace_back(); }

std::vector<std::pair<std::string, std::string>> cTagNumbers::EndPartJournal(bool keepChanges) {
  if (parts_.empty()) return {};
  JournalLevel part = std::move(parts_.back());
  parts_.pop_back();
  if (!keepChanges) {
    // The change's own journal keeps its entries, so ChangedCounters still names these keys, and
    // NextCounter answers false for one the part had created.
    PutBack(part.entries);
    // What the part's components took is taken back with it; what they
    // took before it is no longer known, so nothing of theirs goes back.
    for (const std::string& guid : part.takers) takenInChange_.erase(guid);
  }
  return std::move(part.components);
}

// Journals do not nest at this level: beginning again drops what an unfinished one had kept. Parts
// are for nesting.
void cTagNumbers::BeginCounterJournal() {
  journal_.clear();
  parts_.clear();
  journalKeys_.Clear();
  journalComponents_.clear();
  journalGuids_.Clear();
  takenInChange_.clear();
  journaling_ = true;
}

std::vector<std::string> cTagNumbers::ChangedCounters() const {
  std::vector<std::string> keys;
  keys.reserve(journal_.size());
  for (const JournalEntry& entry : journal_) keys.push_back(entry.key);
  return keys;
}

// ChangedCounters and JournaledComponents must be read before this call, which empties both.
void cTagNumbers::EndCounterJournal(bool keepChanges) {
  journaling_ = false;
  if (!keepChanges) PutBack(journal_);
  journal_.clear();
  parts_.clear();
  journalKeys_.Clear();
  journalComponents_.clear();
  journalGuids_.Clear();
  takenInChange_.clear();
}

}  // namespace ledgery
