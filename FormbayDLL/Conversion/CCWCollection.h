// CCWCollection: the keyed list behind the conversion model's four
// collections. Records are reached by key or by 1-based position; each Add
// takes the next key from a 16-bit counter of its own instance ("SH0001",
// ..., "SH10000") that Clear and Remove never set back, so one instance
// never hands a key out twice. An absent key raises invalid argument (5),
// a position out of range subscript out of range (9), as the platform's
// collection does; the 32,768th Add of an instance overflows (6) and adds
// nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Automation/AutomationError.h"

namespace formbay {

// What every record of the model has: an ID set once, by the collection
// that made it; later assignments are ignored.
class CCWRecord {
 public:
  const std::string& ID() const { return id_; }
  void SetID(std::string id) {
    if (!idSet_) {
      id_ = std::move(id);
      idSet_ = true;
    }
  }

 private:
  std::string id_;
  bool idSet_ = false;
};

template <class Record>
class CCWCollection {
 public:
  explicit CCWCollection(std::string_view prefix) : prefix_(prefix) {}

  std::int16_t Count() const { return static_cast<std::int16_t>(records_.size()); }

  // A new record under the next key: at the end when `before` is 0, else in
  // front of the record at that position.
  std::shared_ptr<Record> Add(std::int16_t before = 0) {
    std::string key = NewID();
    std::size_t at = records_.size();
    if (before != 0) at = Offset(before);
    auto record = std::make_shared<Record>();
    record->SetID(key);
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(at), record);
    return record;
  }

  const std::shared_ptr<Record>& Item(std::int32_t position) const { return records_[Offset(position)]; }
  const std::shared_ptr<Record>& Item(std::string_view key) const { return records_[OffsetOf(key)]; }
  const std::shared_ptr<Record>& Item(const char* key) const { return Item(std::string_view(key)); }
  const std::shared_ptr<Record>& Item(const std::string& key) const { return Item(std::string_view(key)); }

  void Remove(std::int32_t position) { Erase(Offset(position)); }
  void Remove(std::string_view key) { Erase(OffsetOf(key)); }
  void Remove(const char* key) { Remove(std::string_view(key)); }
  void Remove(const std::string& key) { Remove(std::string_view(key)); }

  // Empties the list; the counter keeps its value.
  void Clear() { records_.clear(); }

  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }

 private:
  std::string NewID() {
    if (counter_ == std::numeric_limits<std::int16_t>::max()) ole::Raise(ole::rt::kOverflow);
    ++counter_;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(counter_));
    return prefix_ + digits;
  }
  std::size_t Offset(std::int32_t position) const {
    if (position < 1 || position > static_cast<std::int32_t>(records_.size())) ole::Raise(ole::rt::kSubscript);
    return static_cast<std::size_t>(position - 1);
  }
  std::size_t OffsetOf(std::string_view key) const {
    for (std::size_t i = 0; i < records_.size(); ++i)
      if (records_[i]->ID() == key) return i;
    ole::Raise(ole::rt::kInvalidCall);
  }
  void Erase(std::size_t at) { records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(at)); }

  std::string prefix_;
  std::int16_t counter_ = 0;
  std::vector<std::shared_ptr<Record>> records_;
};

}  // namespace formbay
