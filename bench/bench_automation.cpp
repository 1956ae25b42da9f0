// Look-up by key in Collection and Dictionary at 10, 1,000 and 100,000
// entries, against std::unordered_map measured in the same run.
//
// Each case looks up keys of its table in a shuffled order, one look-up per
// iteration, the look-ups independent of each other (the cost a caller pays
// when it looks up many keys in a row, caches and all).
//
// Counters of each case:
//   ns_per_lookup     cost of one look-up by key
//   vs_unordered_map  that cost over std::unordered_map's at the same size
//   vs_1000_entries   that cost over the same table's at 1,000 entries; the
//                     look-up stays O(1) while this is under 3 at 100,000
//                     entries (the label says which)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Automation/Collection.h"
#include "Automation/Dictionary.h"

namespace {

constexpr std::int64_t kReferenceSize = 1000;
constexpr double kFlatLimit = 3.0;

// Keys shaped like the tags the system keys its tables by, in the order they
// are added, and the probes that look them up: the keys shuffled, repeated up
// to at least 4,096 so that small tables are probed in a varied order too.
struct Keys {
  std::vector<std::string> keys;
  std::vector<std::string> probes;

  explicit Keys(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "P-%06lld-Tag", static_cast<long long>(i));
      keys.emplace_back(key);
    }
    std::mt19937 random(12345);
    while (probes.size() < 4096 || probes.size() < keys.size()) {
      std::vector<std::string> round = keys;
      std::shuffle(round.begin(), round.end(), random);
      probes.insert(probes.end(), round.begin(), round.end());
    }
  }
};

// A table filled with the keys of Keys(n), item i under key i, and the
// probes in the form its look-up takes.
template <class Container, class Probe>
struct Filled {
  Container table;
  std::vector<Probe> probes;

  template <class Add>
  Filled(std::int64_t n, Add add) {
    Keys k(n);
    for (std::size_t i = 0; i < k.keys.size(); ++i)
      add(table, k.keys[i], ole::Variant(static_cast<std::int32_t>(i)));
    probes.assign(k.probes.begin(), k.probes.end());
  }
  std::size_t Probes() const { return probes.size(); }
};

// Collection with keys compared ignoring case, as most of the system's are.
struct CollectionTable : Filled<ole::Collection, std::string> {
  explicit CollectionTable(std::int64_t n)
      : Filled(n, [](ole::Collection& c, const std::string& key, ole::Variant item) {
          c.Add(std::move(item), key);
        }) {}
  const ole::Variant& Lookup(std::size_t i) const {
    return table.Item(std::string_view(probes[i]));
  }
};

// Dictionary with binary compare (its default), keyed by texts.
struct DictionaryTable : Filled<ole::Dictionary, ole::Variant> {
  explicit DictionaryTable(std::int64_t n)
      : Filled(n, [](ole::Dictionary& d, const std::string& key, ole::Variant item) {
          d.Add(ole::Variant(key), std::move(item));
        }) {}
  const ole::Variant& Lookup(std::size_t i) const { return table.Item(probes[i]); }
};

// The baseline: the standard hash map from text to the same values.
struct StdMapTable : Filled<std::unordered_map<std::string, ole::Variant>, std::string> {
  explicit StdMapTable(std::int64_t n)
      : Filled(n, [](auto& m, const std::string& key, ole::Variant item) {
          m.emplace(key, std::move(item));
        }) {}
  const ole::Variant& Lookup(std::size_t i) const { return table.find(probes[i])->second; }
};

// Nanoseconds per look-up: the best of five passes of at least 200,000 look-ups.
template <class Table>
double NsPerLookup(const Table& t) {
  const std::size_t count = std::max<std::size_t>(200000, t.Probes());
  double best = 0;
  for (int pass = 0; pass < 5; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0, p = 0; i < count; ++i) {
      benchmark::DoNotOptimize(t.Lookup(p));
      if (++p == t.Probes()) p = 0;
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const double each = spent.count() / static_cast<double>(count);
    if (pass == 0 || each < best) best = each;
  }
  return best;
}

template <class Table>
void BM_LookupByKey(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const Table table(n);
  std::size_t p = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.Lookup(p));
    if (++p == table.Probes()) p = 0;
  }
  state.SetItemsProcessed(state.iterations());

  const double own = NsPerLookup(table);
  const double baseline = NsPerLookup(StdMapTable(n));
  const double reference = n == kReferenceSize ? own : NsPerLookup(Table(kReferenceSize));
  state.counters["ns_per_lookup"] = own;
  state.counters["vs_unordered_map"] = own / baseline;
  state.counters["vs_1000_entries"] = own / reference;
  if (n > kReferenceSize)
    state.SetLabel(own / reference < kFlatLimit ? "O(1): within 3x of the cost at 1,000 entries"
                                                : "GROWS: over 3x the cost at 1,000 entries");
}

BENCHMARK_TEMPLATE(BM_LookupByKey, StdMapTable)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_LookupByKey, CollectionTable)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_LookupByKey, DictionaryTable)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace
