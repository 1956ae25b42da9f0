// CCommandQueue: one of the dispatcher's two queues (private to the core).
// Entries keep their order of arrival, except that a new entry whose
// comparison identifier is not "0" replaces a waiting entry of the same
// command with the same identifier and goes to the end. An index by
// (command, identifier) makes adding, merging and IsCommandQueued O(1);
// the order is that of a plain list. Entries lie in one deque in arrival
// order; a merged-away entry stays behind as a gap until the front passes
// it, so nothing moves and the queue's memory stays contiguous. An entry
// refers to its row of the command table (which outlives the queue, as both
// belong to the dispatcher, and is never written after it is built) and to
// its merging key in the index, so that nothing of either is copied per
// entry.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

#include "ICommandData.h"
#include "KSCommand.h"

namespace corva {

class CCommandQueue {
 public:
  static constexpr std::int32_t kMaxEntries = 32767;  // the count is 16-bit

  std::int16_t Count() const { return static_cast<std::int16_t>(live_); }

  // Appends a command, its row of the command table, which must outlive the
  // entry; merges as described above. Raises overflow when the queue would
  // hold more than 32767 entries.
  void AddItem(const KSCommand& command, const ICommandDataPtr& data);
  // Takes the first entry out, a copy of its row into `command`; false on an
  // empty queue.
  [[nodiscard]] bool GetNextItem(KSCommand& command, ICommandDataPtr& data);
  // Whether an entry of that command with exactly that identifier waits ("0" included).
  [[nodiscard]] bool IsCommandQueued(std::int32_t cmdNum, const std::string& comparisonId) const;
  void FlushQueue();

 private:
  struct Key {
    std::int32_t cmdNum;
    std::string comparisonId;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  // One waiting command: its row, its merging key (null for "0"), its data.
  struct Slot {
    const KSCommand* command = nullptr;
    const Key* key = nullptr;
    ICommandDataPtr data;
    bool live = true;  // false: merged into a later entry
  };

  // The slot of the entry with that arrival number.
  Slot& At(std::uint64_t sequence) { return entries_[static_cast<std::size_t>(sequence - front_)]; }

  std::deque<Slot> entries_;
  std::uint64_t front_ = 0;  // arrival number of entries_.front()
  std::int32_t live_ = 0;    // entries that still wait
  // The one waiting entry of each (command, identifier other than "0"), by
  // arrival number: merging keeps it unique.
  std::unordered_map<Key, std::uint64_t, KeyHash> mergeable_;
  // How many entries of each (command, "0") wait.
  std::unordered_map<std::int32_t, std::int32_t> unmerged_;
};

}  // namespace corva
