// The row snapshot of CLedgery: a write of component data reads the
// component's row whole, once, and answers from it the several reads its tag
// work makes (the override flag, the tag inputs, the completeness). It stands
// for the stored row only while nothing has been written since: every
// statement run through Execute, and every rollback, counts as a write, and
// the operations that take a snapshot drop it when they end, so it never
// answers for a row that may have changed.
#include <limits>

#include "LedgeryDLL/Database/CLedgery.h"

namespace ledgery {
namespace {

// Column names match as the engine matches them: the letter case of ASCII
// letters ignored, every other character exact.
bool SameColumn(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (lower(x) != lower(y)) return false;
  }
  return true;
}

}  // namespace

bool CLedgery::SnapshotRow(std::string_view datasheet, std::string_view guid) {
  DropSnapshot();
  try {
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT * FROM ").Name(datasheet).Add(" WHERE _RecordID = ").Value(guid));
    if (GetRecordCount(*rows) != 1) return false;
    dao::Fields& fields = rows->Fields();
    snapshot_.columns.reserve(static_cast<std::size_t>(fields.Count()));
    for (std::int32_t i = 0; i < fields.Count(); ++i) {
      dao::Field& field = fields.Item(i);
      snapshot_.columns.push_back({field.Name(), field.Value(), true, field.KeepsText()});
    }
  } catch (const ole::AutomationError&) {
    // The reads it stands for run one by one and report what fails.
    DropSnapshot();
    return false;
  }
  snapshot_.datasheet = datasheet;
  snapshot_.guid = guid;
  snapshot_.writes = writes_;
  snapshot_.valid = true;
  return true;
}

bool CLedgery::SnapshotCurrent(std::string_view datasheet, std::string_view guid) const {
  return snapshot_.valid && snapshot_.writes == writes_ && snapshot_.datasheet == datasheet &&
         snapshot_.guid == guid;
}

const ole::Variant* CLedgery::SnapshotValue(std::string_view datasheet, std::string_view guid,
                                            std::string_view column, bool exact) const {
  if (!SnapshotCurrent(datasheet, guid)) return nullptr;
  for (const SnapshotColumn& entry : snapshot_.columns)
    if (SameColumn(entry.name, column)) return exact && !entry.exact ? nullptr : &entry.value;
  return nullptr;
}

void CLedgery::SnapshotWritten(std::string_view datasheet, std::string_view guid,
                               const std::vector<std::pair<std::string, std::string>>& written) {
  // Only a snapshot that was current right before this one write goes on.
  if (!snapshot_.valid || snapshot_.writes + 1 != writes_ || snapshot_.datasheet != datasheet ||
      snapshot_.guid != guid) {
    DropSnapshot();
    return;
  }
  for (const auto& [column, text] : written) {
    bool found = false;
    for (SnapshotColumn& entry : snapshot_.columns) {
      if (!SameColumn(entry.name, column)) continue;
      // A text written to a column of any type reads back empty exactly when
      // it is empty; it reads back as written in a column of text affinity.
      entry.value = ole::Variant(text);
      entry.exact = entry.keepsText;
      found = true;
    }
    if (!found) {
      DropSnapshot();
      return;
    }
  }
  snapshot_.writes = writes_;
}

void CLedgery::DropSnapshot() noexcept {
  snapshot_.valid = false;
  snapshot_.columns.clear();
}

CLedgery::SnapshotScope::~SnapshotScope() { ledgery_.DropSnapshot(); }

bool CLedgery::TagInputsFromSnapshot(std::string_view datasheet, std::string_view guid,
                                     CTagExpressionPtr& tag, const std::int32_t* counter) {
  if (!SnapshotCurrent(datasheet, guid)) return false;
  try {
    // Everything is worked out before the expression is touched, so a read
    // that cannot be answered here leaves nothing behind for the long way.
    const cDatasheetInfoPtr info = DatasheetInfo(datasheet);
    CTagExpressionPtr expression = info->TagExpression();
    if (!expression) return false;
    const std::vector<std::string>& fields = expression->UniqueFieldNames();
    ole::SafeArray values;
    if (!fields.empty()) {
      if (fields.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) return false;
      const cFieldsPtr& definitions = info->colFieldInfo();
      values = ole::SafeArray::Matrix(0, 0, 0, static_cast<std::int32_t>(fields.size()) - 1, ole::vtString);
      for (std::size_t j = 0; j < fields.size(); ++j) {
        const ole::Variant* stored = SnapshotValue(datasheet, guid, fields[j]);
        const cFieldInfoPtr field = definitions->Find(fields[j]);
        if (stored == nullptr || !field) return false;
        values.Set(0, static_cast<std::int32_t>(j), ToDisplayUnit(stored->ToText(), *field));
      }
    }
    std::int32_t next = 0;
    if (counter != nullptr) {
      next = *counter;
    } else {
      const ole::Variant* stored = SnapshotValue(datasheet, guid, "_Counter");
      if (stored == nullptr || stored->IsNull() || stored->IsEmpty()) return false;
      next = ole::Variant(stored->ToString()).ToInt32();
    }
    tag = std::move(expression);
    tag->SetGUID(guid);
    if (!fields.empty()) {
      currentDatasheet_ = info;
      tag->SetFieldValues(ole::Variant(std::move(values)));
    }
    tag->SetCounterValue(next);
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

}  // namespace ledgery
