// Cursor: the rows of one query, read from SQLite as the cursor moves
// forward, with no copy. Before any other statement runs on the same
// connection, the connection asks every cursor still reading to hold the rest
// of its rows in memory and let its statement go (Hold), so the caller can
// change or drop what it is reading, commit or roll back, while it walks the
// rows: nothing it does disturbs the walk and no statement of the cursor keeps
// a lock.
//
// Moving back to the first row after the cursor moved on runs the query again
// (its rows as they are then, as the engine's dynaset shows them); Last holds
// every row from the current one on, so the usual count (Last, then First)
// reads the rows once.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "Automation/Variant.h"
#include "PreparedStatement.h"
#include "RowSet.h"
#include "Sql.h"

namespace dao {

class Connection;

class Cursor {
 public:
  // Runs the query and stands on its first row (raises for a failing query).
  Cursor(std::shared_ptr<Connection> connection, Sql query, std::string_view source);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  const std::vector<ColumnInfo>& Columns() const { return *columns_; }
  bool Empty() const { return empty_; }  // the query's last run gave no row
  bool AtEnd() const;                    // no current row
  // The value of a column of the current row (which must exist).
  ole::Variant Value(int column) const;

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
  void Run();   // (again) from the first row
  // The statement to its next row (its first, after a run); at the end it
  // is let go.
  void Step(bool first = false);

  std::weak_ptr<Connection> connection_;          // where the query runs
  Sql query_;                                     // the query and its values (bound without copy)
  std::string_view source_;                       // "Dao.X" of the owner, for errors
  ColumnList columns_;                            // the result's columns, as its first run read them
  std::unique_ptr<PreparedStatement> statement_;  // while reading: stands on the current row
  RowSet held_;                                   // rows kept from heldFrom_ on, once not reading
  std::size_t heldFrom_ = 0;                      // index of held_'s first row
  std::size_t position_ = 0;                      // index of the current row
  std::size_t count_ = 0;                         // rows, as the latest Last counted them
  bool empty_ = false;                            // the last run gave no row
};

}  // namespace dao
