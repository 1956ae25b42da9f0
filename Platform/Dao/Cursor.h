// Cursor: the rows of one query, read from SQLite as the cursor moves
// forward, with no copy. Before any other statement runs on the same
// connection, the connection asks every cursor still reading to hold the rest
// of its rows in memory and let its statement go (Hold), so the caller can
// change or drop what it is reading, commit or roll back, while it walks the
// rows: nothing it does disturbs the walk and no statement of the cursor keeps
// a lock.
//
// The current row's values become Variants once, as they are first read, and
// stay where they are until the cursor moves: Value() hands out a reference.
// Holding keeps the current row as those values and only the rows after it
// in a row set, so a result of one row (a look-up by key) is never copied
// twice, and counting it (Last) holds nothing more.
//
// A cursor reads its values into row buffers that cursors pass on to one
// another (a few kept, their texts' storage with them), so
// look-up after look-up allocates nothing for the values it reads.
//
// Moving back to the first row after the cursor moved on runs the query again
// (its rows as they are then, as the engine's dynaset shows them); Last holds
// every row from the current one on, so the usual count (Last, then First)
// reads the rows once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Automation/Variant.h"
#include "RowSet.h"
#include "Sql.h"
#include "StatementLease.h"

namespace dao {

class Connection;

class Cursor {
 public:
  // Runs the query and stands on its first row (raises for a failing query).
  // The cursor keeps its own copy of the query and its values.
  Cursor(std::shared_ptr<Connection> connection, const Sql& query, std::string_view source);
  // The same, keeping the caller's statement itself rather than a copy.
  Cursor(std::shared_ptr<Connection> connection, Sql&& query, std::string_view source);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  const ColumnList& Columns() const { return columns_; }
  bool Empty() const { return empty_; }  // the query's last run gave no row
  bool AtEnd() const { return !statement_ && position_ >= HeldEnd(); }  // no current row
  // The value of a column of the current row (which must exist); good until
  // the cursor moves or runs again.
  const ole::Variant& Value(int column) const {
    const auto c = static_cast<std::size_t>(column);
    if (hasFront_ && position_ == frontAt_) return front_[c].value;
    const Slot& slot = row_[c];
    return slot.madeAt == stamp_ ? slot.value : MakeValue(c);
  }
  // The same, or null when there is no current row.
  const ole::Variant* ValueIf(int column) const {
    const auto c = static_cast<std::size_t>(column);
    if (hasFront_ && position_ == frontAt_) return &front_[c].value;
    if (AtEnd()) return nullptr;
    const Slot& slot = row_[c];
    return slot.madeAt == stamp_ ? &slot.value : &MakeValue(c);
  }
  // The text or blob a column of the current row (which must exist) holds,
  // read where it is held, with no Variant made; nothing for another value
  // (a number, Null). A text read from the statement is good until the
  // cursor moves, runs again or holds its rows (another statement runs on
  // the connection).
  std::optional<std::string_view> TextIf(int column) const;

  void Next();   // to the next row (the current one must exist)
  void First();  // to the first row (AtEnd when there is none)
  void Last();   // to the last row, holding the rows on the way
  std::size_t Position() const { return position_; }  // index of the current row
  // Rows of the result as the latest Last counted them.
  std::size_t Count() const { return count_; }

  // Keeps the rows from the current one on and lets the statement go.
  void Hold();
  // Lets the statement go without reading further: the cursor ends here.
  void Release() noexcept;

 private:
  std::size_t HeldEnd() const { return heldFrom_ + held_.RowCount(); }  // index past the held rows
  // Index of the first row the cursor has without its statement.
  std::size_t FirstKept() const { return hasFront_ ? frontAt_ : heldFrom_; }
  // (Again) from the first row; the kept statement is found through `query`
  // (the caller's, on the first run).
  void Run(const Sql& query);
  // The statement to its next row (its first, after a run); at the end it
  // is let go.
  void Step(bool first = false);
  // The current row has changed: values made for the one before are stale.
  // The stamp is new, so a row buffer an ended cursor left holds no slot
  // made under it.
  void Moved() { stamp_ = NextStamp(); }
  static std::uint64_t NextStamp();
  // A value of the current row, made in `row_`.
  const ole::Variant& MakeValue(std::size_t column) const;
  // Every value of the row the statement stands on, made in `row_`.
  void MakeRow() const;
  // Notes a value made in a row buffer whose text storage LeaveRow must not keep.
  void NoteLarge(const ole::Variant& value) const;

  // One column's value in a row buffer.
  struct Slot {
    ole::Variant value;
    std::uint64_t madeAt = 0;  // the stamp of the row it was made for; 0: none
  };
  // Cursors pass row buffers on to one another, so a slot's stamp comes from
  // the one count of every cursor, never reused.
  using Row = std::vector<Slot>;
  // The row buffers ended cursors left.
  static std::vector<Row>& SpareRows();
  // A row buffer of `columns` slots, none made under a stamp still to come:
  // one that an ended cursor left, or a new one.
  static Row TakeRow(std::size_t columns);
  // Leaves a row buffer for the next cursor; `large` when a slot may hold a
  // text whose storage is not worth keeping.
  static void LeaveRow(Row& row, bool large) noexcept;

  std::weak_ptr<Connection> connection_;  // where the query runs
  Sql query_;                             // the query and copies of its values
  std::string_view source_;               // "Dao.X" of the owner, for errors
  ColumnList columns_;                    // the result's columns, as its first run read them
  StatementLease statement_;              // while reading: stands on the current row
  RowSet held_;                           // rows kept from heldFrom_ on, once not reading
  std::size_t heldFrom_ = 0;              // index of held_'s first row
  std::size_t position_ = 0;              // index of the current row
  std::size_t count_ = 0;                 // rows, as the latest Last counted them
  bool empty_ = false;                    // the last run gave no row

  // The row the cursor stood on when it let its statement go, as values:
  // the row just before held_'s first.
  Row front_;
  std::size_t frontAt_ = 0;  // its index
  bool hasFront_ = false;    // front_ holds that row

  // The current row's values, each made when first read; one slot per
  // column once the first run has read the columns.
  mutable Row row_;
  std::uint64_t stamp_ = NextStamp();  // changes whenever the current row does
  // A value made in row_ or front_ held a text of more storage than a spare
  // buffer keeps.
  mutable bool largeText_ = false;
};

}  // namespace dao
