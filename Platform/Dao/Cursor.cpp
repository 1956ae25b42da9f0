#include "Cursor.h"

#include <sqlite3.h>

#include "Connection.h"
#include "EngineError.h"

namespace dao {
namespace {

// Row buffers the ended cursors left: a few, so that the next cursors read
// into storage that is already there. The system runs on the host's one
// thread, so one list serves every connection. It is a plain static, not a
// thread_local: the data layer lives in libraries the host loads at run time,
// whose thread-local storage the leak checker can read as garbage at exit
// and crash on.
constexpr std::size_t kSpareRows = 4;
// A text kept in a spare buffer holds its storage only up to this size, so a
// large value read once is not kept for good.
constexpr std::size_t kSpareTextCapacity = 4096;

}  // namespace

// One count for every cursor (a plain static for the reason above), so a
// spare buffer's slots never carry the stamp of a row its next cursor reads.
std::uint64_t Cursor::NextStamp() {
  static std::uint64_t last = 0;
  return ++last;
}

std::vector<Cursor::Row>& Cursor::SpareRows() {
  static std::vector<Row> spare;
  return spare;
}

Cursor::Row Cursor::TakeRow(std::size_t columns) {
  std::vector<Row>& spare = SpareRows();
  Row row;
  if (!spare.empty()) {
    // Its slots were made under stamps given before now.
    row = std::move(spare.back());
    spare.pop_back();
  }
  row.resize(columns);
  return row;
}

void Cursor::LeaveRow(Row& row, bool large) noexcept {
  std::vector<Row>& spare = SpareRows();
  if (row.empty() || spare.size() >= kSpareRows) return;
  if (large) {
    for (Slot& slot : row) {
      const std::string* text = slot.value.StringIf();
      if (text != nullptr && text->capacity() > kSpareTextCapacity) slot.value = ole::Variant();
    }
  }
  try {
    spare.push_back(std::move(row));
  } catch (...) {
    // No room for the list: the buffer goes with its cursor.
  }
}

Cursor::Cursor(std::shared_ptr<Connection> connection, const Sql& query, std::string_view source)
    : connection_(connection), query_(query), source_(source) {
  // The query may run again when the caller's strings are long gone.
  query_.HoldValues();
  // Found through the caller's own statement, which so learns where its
  // compiled form is kept for the next time it runs.
  Run(query);
}

Cursor::Cursor(std::shared_ptr<Connection> connection, Sql&& query, std::string_view source)
    : connection_(connection), query_(std::move(query)), source_(source) {
  query_.HoldValues();
  Run(query_);
}

Cursor::~Cursor() {
  Release();
  LeaveRow(row_, largeText_);
  LeaveRow(front_, largeText_);
}

void Cursor::Run(const Sql& query) {
  const std::shared_ptr<Connection> connection = connection_.lock();
  if (!connection) ole::Raise(err::kObjectClosed, source_, "The recordset's database is closed.");
  Release();
  StatementLease statement = connection->TakeQuery(query, source_);
  try {
    statement->Bind(query_.Bound());
  } catch (...) {
    connection->GiveBack(query_, std::move(statement));
    throw;
  }
  heldFrom_ = 0;
  position_ = 0;
  hasFront_ = false;
  Moved();
  statement_ = std::move(statement);
  connection->Reading(this);
  Step(true);
  empty_ = !statement_;
}

void Cursor::Step(bool first) {
  bool row = false;
  try {
    row = statement_->Step();
    // A kept statement is compiled again at its first step when the schema
    // changed since (a column added or dropped): its columns are the ones
    // it has now.
    if (first) {
      if (!columns_) {
        columns_ = statement_->Columns();
        row_ = TakeRow(columns_->size());
      }
      held_ = RowSet(columns_);
    }
  } catch (...) {
    Release();
    throw;
  }
  if (!row) {
    heldFrom_ = position_;  // the end: nothing more to hold
    Release();
  }
}

void Cursor::Release() noexcept {
  if (!statement_) return;
  statement_->Reset();
  if (const auto connection = connection_.lock()) {
    connection->DoneReading(this);
    connection->GiveBack(query_, std::move(statement_));
  }
  statement_ = StatementLease();
}

const ole::Variant& Cursor::MakeValue(std::size_t column) const {
  Slot& slot = row_[column];
  if (statement_)
    RowSet::ReadColumn(statement_->Handle(), static_cast<int>(column), (*columns_)[column].kind,
                       slot.value);
  else
    held_.Read(position_ - heldFrom_, column, slot.value);
  slot.madeAt = stamp_;
  NoteLarge(slot.value);
  return slot.value;
}

void Cursor::NoteLarge(const ole::Variant& value) const {
  if (const std::string* text = value.StringIf(); text != nullptr && text->capacity() > kSpareTextCapacity)
    largeText_ = true;
}

std::optional<std::string_view> Cursor::TextIf(int column) const {
  const auto c = static_cast<std::size_t>(column);
  const ole::Variant* made = hasFront_ && position_ == frontAt_ ? &front_[c].value
                             : row_[c].madeAt == stamp_         ? &row_[c].value
                                                                : nullptr;
  if (made) {
    if (const std::string* text = made->StringIf()) return std::string_view(*text);
    return std::nullopt;
  }
  if (statement_) return RowSet::TextOf(statement_->Handle(), column);
  return held_.TextIf(position_ - heldFrom_, c);
}

void Cursor::MakeRow() const {
  if (!statement_) {
    for (std::size_t c = 0; c < row_.size(); ++c)
      if (row_[c].madeAt != stamp_) MakeValue(c);
    return;
  }
  // The usual case, a row read whole from the statement: one pass, with the
  // buffer, the stamp and the note of a large text held in locals, as the
  // calls into SQLite would otherwise have them read again column by column.
  sqlite3_stmt* stmt = statement_->Handle();
  const std::vector<ColumnInfo>& columns = *columns_;
  Slot* const slots = row_.data();
  const std::size_t count = row_.size();
  const std::uint64_t stamp = stamp_;
  bool large = false;
  for (std::size_t c = 0; c < count; ++c) {
    Slot& slot = slots[c];
    if (slot.madeAt == stamp) continue;
    // Text, the usual value, read in place; the rest as RowSet reads them.
    sqlite3_value* value = sqlite3_column_value(stmt, static_cast<int>(c));
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      slot.value.AssignText(
          std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value))));
    } else {
      RowSet::ReadColumn(stmt, static_cast<int>(c), columns[c].kind, slot.value);
    }
    slot.madeAt = stamp;
    if (const std::string* held = slot.value.StringIf())
      large = large || held->capacity() > kSpareTextCapacity;
  }
  if (large) largeText_ = true;
}

void Cursor::Next() {
  ++position_;
  Moved();
  if (statement_) Step();
}

void Cursor::First() {
  const bool readingFirst = statement_ && position_ == 0;
  const bool keepingFirst = !statement_ && FirstKept() == 0;
  if (readingFirst || keepingFirst) {
    if (position_ != 0) Moved();
    position_ = 0;
    return;
  }
  Run(query_);
}

void Cursor::Last() {
  if (!statement_ && FirstKept() >= HeldEnd())
    Run(query_);  // walked past every row: read them again
  Hold();
  count_ = HeldEnd();
  if (count_ != 0 && position_ != count_ - 1) {
    position_ = count_ - 1;
    Moved();
  }
}

void Cursor::Hold() {
  if (!statement_) return;
  RowSet rest(columns_);
  sqlite3_stmt* stmt = statement_->Handle();
  try {
    MakeRow();
    while (statement_->Step()) rest.AppendRow(stmt);
  } catch (...) {
    Release();
    throw;
  }
  // The current row stays where its values are, so what Value() handed out
  // stays good; only the rows after it are copied.
  front_.swap(row_);
  frontAt_ = position_;
  hasFront_ = true;
  held_ = std::move(rest);
  heldFrom_ = position_ + 1;
  // row_ now holds another row's values, or none yet.
  Moved();
  if (row_.size() != front_.size()) {
    LeaveRow(row_, largeText_);
    row_ = TakeRow(front_.size());
  }
  Release();
}

}  // namespace dao
