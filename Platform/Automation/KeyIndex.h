// KeyIndex<Value>: the hash index behind Collection and Dictionary, from a
// text key to a small value (an entry's pointer or position in its list).
// Keys compare exactly or ignoring ASCII letter case (the one rule of
// Text.h), fixed when the index is made.
//
// Open addressing with linear probing over one flat array: a look-up reads
// the slot its hash names and, almost always, finds the key there or in the
// next slot of the same run. A node-based map reads a bucket, a list link and
// a node, one after the other; with fewer dependent reads the cost of a
// look-up stays flat as a table grows from a thousand keys to a hundred
// thousand. Removal shifts the rest of the run back, so no tombstones pile up.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ole {

template <class Value>
class KeyIndex {
 public:
  explicit KeyIndex(bool ignoreCase = false) : ignoreCase_(ignoreCase) {}

  bool IgnoresCase() const { return ignoreCase_; }
  std::size_t Size() const { return size_; }

  // The value stored under a key, or nullptr. The pointer lasts until the
  // next Insert or Erase.
  const Value* Find(std::string_view key) const {
    if (size_ == 0) return nullptr;
    const std::uint64_t hash = Hash(key);
    for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      const Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.hash == hash && Same(s.key, key)) return &s.value;
    }
  }

  // Stores a value under a key not taken yet; false (nothing stored) when taken.
  bool Insert(std::string_view key, Value value) {
    if (Find(key) != nullptr) return false;
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    Place(Slot{Hash(key), true, std::string(key), std::move(value)});
    ++size_;
    return true;
  }

  // Removes a key; false when it is not there.
  bool Erase(std::string_view key) {
    if (size_ == 0) return false;
    const std::uint64_t hash = Hash(key);
    std::size_t i = hash & Mask();
    for (;; i = (i + 1) & Mask()) {
      if (!slots_[i].used) return false;
      if (slots_[i].hash == hash && Same(slots_[i].key, key)) break;
    }
    // Pull back every later slot of the run that may live at i.
    for (std::size_t j = (i + 1) & Mask(); slots_[j].used; j = (j + 1) & Mask()) {
      const std::size_t home = slots_[j].hash & Mask();
      if (((j - home) & Mask()) >= ((j - i) & Mask())) {
        slots_[i] = std::move(slots_[j]);
        i = j;
      }
    }
    slots_[i] = Slot{};
    --size_;
    return true;
  }

  void Clear() {
    slots_.clear();
    size_ = 0;
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;  // Hash(key)
    bool used = false;       // false: the slot is free
    std::string key;         // as given
    Value value{};
  };

  static constexpr std::uint64_t kOnes = 0x0101010101010101ull;

  // Eight bytes at once with their ASCII capitals made small.
  static std::uint64_t FoldWord(std::uint64_t w) {
    const std::uint64_t low7 = w & (0x7F * kOnes);
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t capital = atLeastA & ~pastZ & ~w & (0x80 * kOnes);
    return w | (capital >> 2);
  }

  // Up to eight bytes as one word, read with fixed-size loads (two that may
  // overlap, or single bytes for the shortest tails); the same bytes always
  // give the same word, which is all hashing and comparing need.
  std::uint64_t Word(const char* p, std::size_t n) const {
    std::uint64_t w = 0;
    if (n == 8) {
      std::memcpy(&w, p, 8);
    } else if (n >= 4) {
      std::uint32_t lo, hi;
      std::memcpy(&lo, p, 4);
      std::memcpy(&hi, p + n - 4, 4);
      w = lo | (static_cast<std::uint64_t>(hi) << 32);
    } else if (n > 0) {
      w = static_cast<unsigned char>(p[0]) |
          (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) |
          (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16);
    }
    return ignoreCase_ ? FoldWord(w) : w;
  }

  std::uint64_t Hash(std::string_view key) const {
    std::uint64_t h = key.size() * 0x9E3779B97F4A7C15ull;
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) h = (h ^ Word(key.data() + i, 8)) * 0xFF51AFD7ED558CCDull;
    if (i < key.size()) h = (h ^ Word(key.data() + i, key.size() - i)) * 0xFF51AFD7ED558CCDull;
    // Final mix so that the low bits, which pick the slot, depend on every byte.
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    return h;
  }

  bool Same(std::string_view stored, std::string_view key) const {
    if (stored.size() != key.size()) return false;
    if (!ignoreCase_) return stored == key;
    for (std::size_t i = 0; i < key.size(); i += 8) {
      const std::size_t n = key.size() - i < 8 ? key.size() - i : 8;
      if (Word(stored.data() + i, n) != Word(key.data() + i, n)) return false;
    }
    return true;
  }

  std::size_t Mask() const { return slots_.size() - 1; }

  void Place(Slot slot) {
    std::size_t i = slot.hash & Mask();
    while (slots_[i].used) i = (i + 1) & Mask();
    slots_[i] = std::move(slot);
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.clear();
    slots_.resize(old.empty() ? 16 : old.size() * 2);
    for (Slot& s : old)
      if (s.used) Place(std::move(s));
  }

  std::vector<Slot> slots_;  // a power of two in size, at most three quarters used
  std::size_t size_ = 0;     // keys stored
  bool ignoreCase_;
};

}  // namespace ole
