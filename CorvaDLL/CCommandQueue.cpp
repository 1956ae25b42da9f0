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
  if (id == kNeverMerges) {
    if (static_cast<std::int32_t>(entries_.size()) >= kMaxEntries) {
      ole::Raise(ole::rt::kOverflow, "CCommandQueue::AddItem");
    }
    entries_.push_back(StoredCommand{command, std::move(id), data});
    ++unmerged_[command.CmdNum];
    return;
  }
  Key key{command.CmdNum, id};
  const auto found = mergeable_.find(key);
  if (found != mergeable_.end()) {
    entries_.erase(found->second);  // the repeated command runs at its last place
    mergeable_.erase(found);
  } else if (static_cast<std::int32_t>(entries_.size()) >= kMaxEntries) {
    ole::Raise(ole::rt::kOverflow, "CCommandQueue::AddItem");
  }
  entries_.push_back(StoredCommand{command, std::move(id), data});
  mergeable_.emplace(std::move(key), std::prev(entries_.end()));
}

bool CCommandQueue::GetNextItem(KSCommand& command, ICommandDataPtr& data) {
  if (entries_.empty()) return false;
  StoredCommand& first = entries_.front();
  if (first.ComparisonID == kNeverMerges) {
    const auto count = unmerged_.find(first.Command.CmdNum);
    if (--count->second == 0) unmerged_.erase(count);
  } else {
    mergeable_.erase(Key{first.Command.CmdNum, first.ComparisonID});
  }
  command = std::move(first.Command);
  data = std::move(first.Data);
  entries_.pop_front();
  return true;
}

bool CCommandQueue::IsCommandQueued(std::int32_t cmdNum, const std::string& comparisonId) const {
  if (comparisonId == kNeverMerges) return unmerged_.count(cmdNum) != 0;
  return mergeable_.count(Key{cmdNum, comparisonId}) != 0;
}

void CCommandQueue::FlushQueue() {
  mergeable_.clear();
  unmerged_.clear();
  entries_.clear();
}

}  // namespace corva
