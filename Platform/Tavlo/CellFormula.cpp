#include "Tavlo/CellFormula.h"

#include <memory>
#include <optional>
#include <unordered_map>

#include "Automation/Variant.h"

#include "Tavlo/Formula/Formula.h"

namespace tavlo {

// One text and the cells holding it. The table finds the entry of a text;
// an entry leaves it when the last cell lets go of it.
struct CellFormula::Entry {
  std::string text;
  std::size_t holders = 0;
  mutable std::unique_ptr<const Formula> parsed;  // made on first use
  mutable std::optional<ole::Variant> constant;   // the value, once worked out, of a formula reading no cell
};

namespace {

using Table = std::unordered_map<std::string_view, CellFormula::Entry*>;

// Kept for the whole run: cells of shapes that outlive static destruction
// still let go of their entries.
Table& Entries() {
  static Table* table = new Table();
  return *table;
}

const Formula& EmptyFormula() {
  static const Formula* empty = new Formula(Formula::Stored(""));
  return *empty;
}

// A formula that reads no cell asks nothing of its sheet.
class NoCells : public FormulaResolver {
 public:
  ole::Variant CellValue(const CellRef&) override { return ole::Variant(); }
};

}  // namespace

CellFormula::CellFormula(std::string_view text) {
  if (text.empty()) return;
  Table& table = Entries();
  if (const auto it = table.find(text); it != table.end()) {
    entry_ = it->second;
  } else {
    entry_ = new Entry{std::string(text), 0, nullptr, std::nullopt};
    table.emplace(std::string_view(entry_->text), entry_);
  }
  ++entry_->holders;
}

CellFormula::CellFormula(const CellFormula& other) noexcept : entry_(other.entry_) {
  if (entry_) ++entry_->holders;
}

CellFormula& CellFormula::operator=(const CellFormula& other) noexcept {
  if (other.entry_) ++other.entry_->holders;
  Release();
  entry_ = other.entry_;
  return *this;
}

CellFormula& CellFormula::operator=(CellFormula&& other) noexcept {
  if (this == &other) return *this;
  Release();
  entry_ = other.entry_;
  other.entry_ = nullptr;
  return *this;
}

void CellFormula::Release() noexcept {
  if (!entry_) return;
  if (--entry_->holders == 0) {
    Entries().erase(std::string_view(entry_->text));
    delete entry_;
  }
  entry_ = nullptr;
}

const std::string& CellFormula::Text() const {
  static const std::string empty;
  return entry_ ? entry_->text : empty;
}

const Formula& CellFormula::Parsed() const {
  if (!entry_) return EmptyFormula();
  if (!entry_->parsed) entry_->parsed = std::make_unique<const Formula>(Formula::Stored(entry_->text));
  return *entry_->parsed;
}

const ole::Variant* CellFormula::ConstantValue() const {
  static const ole::Variant empty;
  if (!entry_) return &empty;
  const Formula& formula = Parsed();
  if (!formula.IsConstant()) return nullptr;
  if (!entry_->constant) {
    ole::Variant value;
    if (formula.IsEvaluated() && !formula.IsEmpty()) {
      try {
        NoCells none;
        value = formula.Evaluate(none);
      } catch (const ole::AutomationError&) {
        value = ole::Variant();
      }
    }
    entry_->constant = std::move(value);
  }
  return &*entry_->constant;
}

std::size_t CellFormula::DistinctTexts() { return Entries().size(); }

}  // namespace tavlo
