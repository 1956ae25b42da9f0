// RowSnapshot: one component's row read whole, standing for the stored row
// while nothing has been written since. A write of component data reads the
// component's row once and answers from it the several reads its tag work
// makes (the override flag, the tag inputs, the completeness). Every
// statement and every rollback on the connection counts as a write, and the
// operations that take a snapshot drop it when they end (Scope), so it never
// answers for a row that may have changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Automation/Variant.h"

namespace ledgery {

class DatabaseConnection;

class RowSnapshot {
 public:
  explicit RowSnapshot(DatabaseConnection& connection) : connection_(connection) {}
  RowSnapshot(const RowSnapshot&) = delete;
  RowSnapshot& operator=(const RowSnapshot&) = delete;

  // Reads the component's row in one statement; false (no snapshot) when
  // the component has not exactly one row or the read fails: the reads it
  // stands for then run one by one and report what fails.
  [[nodiscard]] bool Take(std::string_view datasheet, std::string_view guid);
  // Takes the snapshot unless the current one is the component's; a row that
  // cannot be read leaves none.
  void Refresh(std::string_view datasheet, std::string_view guid);
  // Whether the snapshot is the component's and nothing was written since.
  bool Current(std::string_view datasheet, std::string_view guid) const;
  // A column's value in the current snapshot of the component; null without
  // one, for a column the row lacks, and (when `exact`) for a column whose
  // stored form is not known exactly.
  const ole::Variant* Value(std::string_view datasheet, std::string_view guid,
                            std::string_view column, bool exact = true) const;
  // Right after one statement that wrote only these texts to these columns of
  // the snapshot's row: the snapshot goes on with them, exactly in a column
  // that keeps text as written, else only as far as being empty or not. Any
  // other case ends it.
  void Written(std::string_view datasheet, std::string_view guid,
               const std::vector<std::pair<std::string, std::string>>& written);
  // Whether every one of these columns is in the current snapshot of the
  // component and reads a text back as written, so that Stage can take them.
  bool CanStage(std::string_view datasheet, std::string_view guid,
                const std::vector<std::string>& columns) const;
  // The texts the component's next statement writes, taken on before it
  // runs, so that the reads of the write in progress see the row as it will
  // be; false, with nothing changed, unless CanStage. The statement that
  // writes them is followed by Written.
  [[nodiscard]] bool Stage(std::string_view datasheet, std::string_view guid,
                           const std::vector<std::pair<std::string, std::string>>& texts);
  // The row a component's INSERT is about to write, `values` to `columns`,
  // taken on before it runs, so that the work of the add sees the row as it
  // will be: a value reads as written in a column that keeps text and as a
  // whole number, known only as empty or not otherwise; the columns the
  // INSERT leaves out are not known. False (no snapshot) when the table's
  // columns cannot be read.
  [[nodiscard]] bool StageNew(std::string_view datasheet, std::string_view guid,
                              const std::vector<std::string>& columns,
                              const std::vector<ole::Variant>& values);
  // Right after one statement that wrote only another component's row: a
  // snapshot current before it stays current.
  void OtherRowWritten(std::string_view datasheet, std::string_view guid);
  void Drop() noexcept;

  // Drops the snapshot when the operation that took it ends.
  class Scope {
   public:
    explicit Scope(RowSnapshot& snapshot) : snapshot_(snapshot) {}
    ~Scope() { snapshot_.Drop(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    RowSnapshot& snapshot_;
  };

 private:
  void Read(std::string_view datasheet, std::string_view guid);

  struct Column {
    std::string name;
    ole::Variant value;
    bool exact = true;       // false: known only as empty or not
    bool keepsText = false;  // a text written to the column reads back as written
  };

  // The columns of a table in its order, and whether each keeps text as
  // written, as read at a count of the connection's definition changes.
  struct Layout {
    std::string table;
    std::uint64_t definitionChanges = 0;
    std::vector<std::pair<std::string, bool>> columns;
  };
  const Layout* LayoutOf(std::string_view datasheet);
  // The index of a column in columns_, kNone when the row lacks it. The
  // columns are mostly asked for in the table's order, so the search starts
  // after the one found last.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t Find(std::string_view column) const;
  // The next column of the snapshot, its value still to be set: an entry
  // that a snapshot before left (its storage reused), or a new one.
  Column& Append(std::string_view name, bool exact, bool keepsText);

  DatabaseConnection& connection_;
  Layout layout_;  // of the table last read or staged
  std::string datasheet_;
  std::string guid_;
  std::uint64_t writes_ = 0;  // the connection's count the snapshot stands at
  bool valid_ = false;
  // The snapshot's columns in the table's order are the first used_; the
  // entries after them are storage kept for the next snapshot.
  std::vector<Column> columns_;
  std::size_t used_ = 0;
  mutable std::size_t nextFind_ = 0;  // where Find starts
};

}  // namespace ledgery
