/*
 * Turns ordered cell entries into the address and formula arrays of a bulk write, and makes new
 * tables from existing ones by edits. Build fetches texts and named rows through its two callbacks
 * and puts the texts into the formulas with ReplaceQuotedTexts. Neither Derive nor Build changes
 * the table it is called on. An unknown cell, an unclosed quote or a wrong number of texts raises
 * std::logic_error.
 */
#include "FormbayDLL/Conversion/CellTable.h"

#include <stdexcept>

#include "Tavlo/Formula/Formula.h"

namespace formbay {
namespace {

std::string Describe(const CellKey& key) {
  return "(" + std::to_string(key.section) + ", " + std::string(key.row) + ", " +
         std::to_string(key.cell) + ")";
}

// Where each quoted text of a formula begins and ends (end past its closing quote).
struct QuotedRun {
  std::size_t begin;
  std::size_t end;
  std::string text;
};

// Inside a text a doubled quote stands for one quote character. In ="a""b" the run begins at 1,
// ends at 7 and holds a"b.
std::vector<QuotedRun> QuotedRuns(std::string_view formula) {
  std::vector<QuotedRun> runs;
  for (std::size_t i = 0; i < formula.size(); ++i) {
    if (formula[i] != '"') continue;
    QuotedRun run{i, i, {}};
    std::size_t j = i + 1;
    for (; j < formula.size(); ++j) {
      if (formula[j] != '"') {
        run.text += formula[j];
      } else if (j + 1 < formula.size() && formula[j + 1] == '"') {
        run.text += '"';
        ++j;
      } else {
        break;
      }
    }
    if (j >= formula.size()) throw std::logic_error("unclosed text in formula " + std::string(formula));
    run.end = j + 1;
    // Continues from the closing quote, which the loop's own increment then steps past, so it is
    // not taken for the start of another text.
    i = j;
    runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace

std::vector<std::string> QuotedTexts(std::string_view formula) {
  std::vector<std::string> texts;
  for (QuotedRun& run : QuotedRuns(formula)) texts.push_back(std::move(run.text));
  return texts;
}

std::string ReplaceQuotedTexts(std::string_view formula, const std::vector<std::string>& texts) {
  const std::vector<QuotedRun> runs = QuotedRuns(formula);
  if (runs.size() != texts.size())
    throw std::logic_error("formula " + std::string(formula) + " does not hold " +
                           std::to_string(texts.size()) + " texts");
  std::string result;
  std::size_t at = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Copies what lies between the runs unchanged. For IF(A,"x","y") the pieces are IF(A, then the
    // first text, a comma, the second text and the closing bracket.
    result += formula.substr(at, runs[i].begin - at);
    result += tavlo::QuoteText(texts[i]);
    at = runs[i].end;
  }
  result += formula.substr(at);
  return result;
}

CellTable::CellTable(std::string_view name, std::vector<CellEntry> entries)
    : name_(name), entries_(std::move(entries)) {}

std::size_t CellTable::IndexOf(const CellKey& key) const {
  // A linear search that returns the first match, so a cell entered twice would be reachable only
  // at its first place.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const CellEntry& e = entries_[i];
    if (e.section == key.section && e.row == key.row && e.cell == key.cell) return i;
  }
  throw std::logic_error("the table " + name_ + " has no cell " + Describe(key));
}

CellTable CellTable::Derive(std::string_view name, std::initializer_list<CellEdit> edits) const {
  CellTable derived(name, entries_);
  for (const CellEdit& edit : edits) {
    std::vector<CellEntry>& list = derived.entries_;
    // Looked up in the derived table, so an edit sees the earlier ones: it may name a cell they
    // put in, but not one they took out.
    const std::size_t from = derived.IndexOf(edit.from);
    switch (edit.kind) {
      case CellEdit::kReplace: {
        const std::size_t through = derived.IndexOf(edit.through);
        if (through < from) throw std::logic_error("a replaced range runs backwards in " + derived.name_);
        // The range includes its last entry: from 2 through 4 erases three entries, and the new
        // ones start at index 2.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(from),
                   list.begin() + static_cast<std::ptrdiff_t>(through + 1));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(from), edit.entries.begin(), edit.entries.end());
        break;
      }
      case CellEdit::kInsertAfter:
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(from + 1), edit.entries.begin(), edit.entries.end());
        break;
      case CellEdit::kInsertBefore:
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(from), edit.entries.begin(), edit.entries.end());
        break;
    }
  }
  return derived;
}

CellArrays CellTable::Build(const std::function<std::int16_t(std::string_view)>& rowOf,
                            const std::function<std::string(std::int16_t)>& text) const {
  const auto n = static_cast<std::int32_t>(entries_.size());
  // The texts first: a missing one raises before any array is filled.
  std::vector<std::string> formulas;
  formulas.reserve(entries_.size());
  for (const CellEntry& e : entries_) {
    std::vector<std::string> texts;
    // Zeros are dropped, and a formula left without ids is used as written. Otherwise the ids must
    // match its quoted texts in number, so a formula with two quoted texts and one id raises.
    for (std::int16_t id : e.texts)
      if (id != 0) texts.push_back(text(id));
    formulas.push_back(texts.empty() ? std::string(e.formula) : ReplaceQuotedTexts(e.formula, texts));
  }
  CellArrays arrays{ole::SafeArray::Vector(1, 3 * n, ole::vtInteger), ole::SafeArray::Vector(1, n)};
  for (std::int32_t i = 0; i < n; ++i) {
    const CellEntry& e = entries_[static_cast<std::size_t>(i)];
    // An empty row does not count as named, so it reaches stoi, which throws.
    const std::int16_t row = e.NamedRow() ? rowOf(e.row) : static_cast<std::int16_t>(std::stoi(std::string(e.row)));
    // The entry at i = 1 fills addresses 4 to 6 and formula 2, as both arrays start at index 1.
    arrays.addresses.Set(3 * i + 1, ole::Variant(e.section));
    arrays.addresses.Set(3 * i + 2, ole::Variant(row));
    arrays.addresses.Set(3 * i + 3, ole::Variant(e.cell));
    if (e.number)
      arrays.formulas.Set(i + 1, ole::Variant(std::stod(formulas[static_cast<std::size_t>(i)])));
    else
      arrays.formulas.Set(i + 1, ole::Variant(std::move(formulas[static_cast<std::size_t>(i)])));
  }
  return arrays;
}

}  // namespace formbay
