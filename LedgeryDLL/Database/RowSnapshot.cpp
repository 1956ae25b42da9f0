#include "LedgeryDLL/Database/RowSnapshot.h"

#include <cstring>

#include "LedgeryDLL/Database/DatabaseConnection.h"

namespace ledgery {
namespace {

// Column names match as the engine matches them: the letter case of ASCII
// letters ignored, every other character exact.
bool SameColumn(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // the usual case: the name as the table has it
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

bool RowSnapshot::Take(std::string_view datasheet, std::string_view guid) {
  Read(datasheet, guid);
  return valid_;
}

void RowSnapshot::Refresh(std::string_view datasheet, std::string_view guid) {
  if (!Current(datasheet, guid)) Read(datasheet, guid);
}

void RowSnapshot::Read(std::string_view datasheet, std::string_view guid) {
  Drop();
  try {
    dao::RecordsetPtr rows = connection_.Query(
        dao::Sql("SELECT * FROM ").Name(datasheet).Add(" WHERE _RecordID = ").Value(guid));
    // The key is the table's primary key: a row or none, so no count is
    // worked out (that would walk the result to its end).
    if (rows->Eof()) return;
    dao::Fields& fields = rows->Fields();
    for (std::int32_t i = 0; i < fields.Count(); ++i) {
      dao::Field& field = fields.Item(i);
      Column& column = Append(field.Name(), true, field.KeepsText());
      if (const auto text = field.TextIf())
        column.value.AssignText(*text);
      else
        column.value = field.Value();
    }
    // A row read whole gives its table's columns as well, unless they are
    // known since the table's last change of definition.
    if (layout_.definitionChanges != connection_.DefinitionChanges() || layout_.table != datasheet ||
        layout_.columns.size() != used_) {
      Layout read{std::string(datasheet), connection_.DefinitionChanges(), {}};
      read.columns.reserve(used_);
      for (std::size_t i = 0; i < used_; ++i)
        read.columns.emplace_back(columns_[i].name, columns_[i].keepsText);
      layout_ = std::move(read);
    }
  } catch (const ole::AutomationError&) {
    // The reads it stands for run one by one and report what fails.
    Drop();
    return;
  }
  datasheet_ = datasheet;
  guid_ = guid;
  writes_ = connection_.Writes();
  valid_ = true;
}

bool RowSnapshot::Current(std::string_view datasheet, std::string_view guid) const {
  return valid_ && writes_ == connection_.Writes() && datasheet_ == datasheet && guid_ == guid;
}

std::size_t RowSnapshot::Find(std::string_view column) const {
  const std::size_t count = used_;
  if (count == 0) return kNone;
  // The name mostly comes as the table has it: that is looked for first,
  // then one that differs only in letter case (a table's names differ in
  // more than that, so both find the same column).
  const std::size_t start = nextFind_ < count ? nextFind_ : 0;
  for (std::size_t n = 0, i = start; n < count; ++n, i = i + 1 == count ? 0 : i + 1) {
    const std::string& name = columns_[i].name;
    if (name.size() != column.size() || std::memcmp(name.data(), column.data(), column.size()) != 0)
      continue;
    nextFind_ = i + 1;
    return i;
  }
  for (std::size_t i = 0; i < count; ++i)
    if (SameColumn(columns_[i].name, column)) {
      nextFind_ = i + 1;
      return i;
    }
  return kNone;
}

const ole::Variant* RowSnapshot::Value(std::string_view datasheet, std::string_view guid,
                                       std::string_view column, bool exact) const {
  if (!Current(datasheet, guid)) return nullptr;
  const std::size_t i = Find(column);
  if (i == kNone) return nullptr;
  const Column& entry = columns_[i];
  return exact && !entry.exact ? nullptr : &entry.value;
}

void RowSnapshot::Written(std::string_view datasheet, std::string_view guid,
                          const std::vector<std::pair<std::string, std::string>>& written) {
  // Only a snapshot that was current right before this one write goes on.
  if (!valid_ || writes_ + 1 != connection_.Writes() || datasheet_ != datasheet || guid_ != guid) {
    Drop();
    return;
  }
  for (const auto& [column, text] : written) {
    const std::size_t i = Find(column);
    if (i == kNone) {
      Drop();
      return;
    }
    // A text written to a column of any type reads back empty exactly when
    // it is empty; it reads back as written in a column of text affinity.
    Column& entry = columns_[i];
    entry.value.AssignText(text);
    entry.exact = entry.keepsText;
  }
  writes_ = connection_.Writes();
}

bool RowSnapshot::CanStage(std::string_view datasheet, std::string_view guid,
                           const std::vector<std::string>& columns) const {
  if (!Current(datasheet, guid)) return false;
  for (const std::string& column : columns) {
    const std::size_t i = Find(column);
    if (i == kNone || !columns_[i].keepsText) return false;
  }
  return true;
}

bool RowSnapshot::Stage(std::string_view datasheet, std::string_view guid,
                        const std::vector<std::pair<std::string, std::string>>& texts) {
  if (!Current(datasheet, guid)) return false;
  for (const auto& entry : texts) {
    const std::size_t i = Find(entry.first);
    if (i == kNone || !columns_[i].keepsText) return false;
  }
  for (const auto& [column, text] : texts) columns_[Find(column)].value.AssignText(text);
  return true;
}

const RowSnapshot::Layout* RowSnapshot::LayoutOf(std::string_view datasheet) {
  if (layout_.definitionChanges == connection_.DefinitionChanges() && layout_.table == datasheet &&
      !layout_.columns.empty())
    return &layout_;
  layout_ = Layout{};
  try {
    dao::TableDefPtr table = connection_.Db().TableDefs(datasheet);
    Layout read{std::string(datasheet), connection_.DefinitionChanges(), {}};
    for (std::int32_t i = 0; i < table->Fields().Count(); ++i) {
      const dao::Field& field = table->Fields().Item(i);
      read.columns.emplace_back(field.Name(), field.KeepsText());
    }
    layout_ = std::move(read);
  } catch (const ole::AutomationError&) {
    return nullptr;
  }
  return &layout_;
}

bool RowSnapshot::StageNew(std::string_view datasheet, std::string_view guid,
                           const std::vector<std::string>& columns,
                           const std::vector<ole::Variant>& values) {
  Drop();
  const Layout* layout = LayoutOf(datasheet);
  if (layout == nullptr || columns.size() != values.size()) return false;
  // The new row's columns come mostly in the table's order: the search for
  // each starts after the one found last.
  std::size_t next = 0;
  for (const auto& [name, keepsText] : layout->columns) {
    for (std::size_t n = 0; n < columns.size(); ++n) {
      const std::size_t i = (next + n) % columns.size();
      if (!SameColumn(name, columns[i])) continue;
      const ole::Variant& value = values[i];
      const bool whole = value.Type() == ole::vtLong || value.Type() == ole::vtInteger;
      Column& column = Append(name, (keepsText && value.IsString()) || whole, keepsText);
      if (const std::string* text = value.StringIf())
        column.value.AssignText(*text);
      else
        column.value.AssignText(value.ToText());
      next = i + 1;
      break;
    }
  }
  datasheet_ = datasheet;
  guid_ = guid;
  writes_ = connection_.Writes();
  valid_ = true;
  return true;
}

void RowSnapshot::OtherRowWritten(std::string_view datasheet, std::string_view guid) {
  if (!valid_ || writes_ + 1 != connection_.Writes()) return;
  if (SameColumn(datasheet_, datasheet) && SameColumn(guid_, guid)) return;
  writes_ = connection_.Writes();
}

RowSnapshot::Column& RowSnapshot::Append(std::string_view name, bool exact, bool keepsText) {
  if (used_ == columns_.size()) columns_.emplace_back();
  Column& column = columns_[used_++];
  column.name.assign(name);
  column.exact = exact;
  column.keepsText = keepsText;
  return column;
}

void RowSnapshot::Drop() noexcept {
  valid_ = false;
  used_ = 0;
  nextFind_ = 0;
}

}  // namespace ledgery
