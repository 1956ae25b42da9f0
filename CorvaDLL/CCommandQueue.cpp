/*
 * Holds waiting commands in order and merges repeats that share command number and comparison
 * identifier. entries_ holds the slots, while mergeable_ and unmerged_ index the live ones, so a
 * change to one needs the matching change to the others.
 */
#include "CCommandQueue.h"

#include <functional>

#include "Automation/AutomationError.h"

namespace corva {
namespace {
constexpr const char* kNeverMerges = "0";
}

std::size_t CCommandQueue::KeyHash::operator()(const Key& key) const {
  return std::hash<std::string>()(key.comparisonId) * 31u + static_cast<std::size_t>(key.cmdNum);
}

void CCommandQueue::AddItem(const KSCommand& command, const ICommandDataPtr& data) {
  std::string id = data ? data->ComparisonID() : kNeverMerges;
  // Numbers stay fixed while the front moves: with front_ at 5 and three entries the new slot gets
  // 8, and keeps it when front_ becomes 6.
  const std::uint64_t sequence = front_ + entries_.size();
  if (id == kNeverMerges) {
    if (live_ >= kMaxEntries) ole::Raise(ole::rt::kOverflow, "CCommandQueue::AddItem");
    entries_.push_back(Slot{&command, nullptr, data});
    ++live_;
    ++unmerged_[command.CmdNum];
    return;
  }
  Key key{command.CmdNum, std::move(id)};
  auto found = mergeable_.find(key);
  if (found != mergeable_.end()) {
    // The repeated command runs at its last place; the earlier one leaves a gap.
    Slot& earlier = At(found->second);
    earlier.live = false;
    earlier.data.reset();
    // The index entry moves on to the new slot, so live_ stays the same and a full queue still
    // accepts a repeat.
    found->second = sequence;
  } else {
    if (live_ >= kMaxEntries) ole::Raise(ole::rt::kOverflow, "CCommandQueue::AddItem");
    found = mergeable_.emplace(std::move(key), sequence).first;
    ++live_;
  }
  // The slot points at the key inside mergeable_ and at the caller's command row, so both must
  // stay in place while it is live.
  entries_.push_back(Slot{&command, &found->first, data});
}

bool CCommandQueue::GetNextItem(KSCommand& command, ICommandDataPtr& data) {
  while (!entries_.empty() && !entries_.front().live) {
    entries_.pop_front();
    ++front_;
  }
  if (entries_.empty()) return false;
  Slot& first = entries_.front();
  if (first.key == nullptr) {
    const auto count = unmerged_.find(first.command->CmdNum);
    if (--count->second == 0) unmerged_.erase(count);
  } else {
    // The key leaves the index before the command runs, so a repeat sent meanwhile is queued anew.
    mergeable_.erase(mergeable_.find(*first.key));
  }
  command = *first.command;
  data = std::move(first.data);
  entries_.pop_front();
  ++front_;
  --live_;
  return true;
}

bool CCommandQueue::IsCommandQueued(std::int32_t cmdNum, const std::string& comparisonId) const {
  if (comparisonId == kNeverMerges) return unmerged_.count(cmdNum) != 0;
  return mergeable_.count(Key{cmdNum, comparisonId}) != 0;
}

void CCommandQueue::FlushQueue() {
  mergeable_.clear();
  unmerged_.clear();
  front_ += entries_.size();
  entries_.clear();
  live_ = 0;
}

}  // namespace corva
