// The snapshot tables of CLedgery: "_Saved" + a datasheet's name, a copy of
// its table holding each document's rows as of that document's last save.
#include <algorithm>

#include "Automation/Text.h"
#include "LedgeryDLL/Database/CLedgery.h"

namespace ledgery {

std::string CLedgery::SnapshotName(std::string_view datasheet) {
  return "_Saved" + std::string(datasheet);
}

// The copy takes the table's definition (key, types, letter case rules) and rows.
void CLedgery::MakeSnapshot(std::string_view datasheet) {
  Execute(dao::Sql("SELECT * INTO ").Name(SnapshotName(datasheet)).Add(" FROM ").Name(datasheet));
}

std::vector<std::string> CLedgery::SharedColumns(std::string_view table, std::string_view other) {
  dao::TableDefPtr first = Db().TableDefs(table);
  dao::TableDefPtr second = Db().TableDefs(other);
  std::vector<std::string> otherNames;
  for (std::int32_t i = 0; i < second->Fields().Count(); ++i)
    otherNames.push_back(second->Fields().Item(i).Name());
  std::vector<std::string> columns;
  for (std::int32_t i = 0; i < first->Fields().Count(); ++i) {
    const std::string& name = first->Fields().Item(i).Name();
    const auto same = [&name](const std::string& n) { return ole::EqualsNoCase(n, name); };
    if (std::any_of(otherNames.begin(), otherNames.end(), same)) columns.push_back(name);
  }
  return columns;
}

bool CLedgery::HasColumn(std::string_view table, std::string_view column) {
  dao::TableDefPtr definition = Db().TableDefs(table);
  for (std::int32_t i = 0; i < definition->Fields().Count(); ++i)
    if (ole::EqualsNoCase(definition->Fields().Item(i).Name(), column)) return true;
  return false;
}

void CLedgery::CopyDocumentRows(std::string_view from, std::string_view to,
                                std::string_view document) {
  const std::vector<std::string> columns = SharedColumns(to, from);
  Execute(dao::Sql("INSERT INTO ")
              .Name(to)
              .Add(" (")
              .Names(columns)
              .Add(") SELECT ")
              .Names(columns)
              .Add(" FROM ")
              .Name(from)
              .Add(" WHERE _DocumentName = ")
              .Value(std::string(document)));
}

void CLedgery::ReplaceDocumentRows(std::string_view from, std::string_view to,
                                   std::string_view document) {
  Execute(dao::Sql("DELETE FROM ").Name(to).Add(" WHERE _DocumentName = ").Value(std::string(document)));
  CopyDocumentRows(from, to, document);
}

void CLedgery::RenameTable(std::string_view from, std::string_view to) {
  if (ole::EqualsNoCase(from, to) && from != to) {
    // The engine takes names that differ only in letter case for the same
    // name, so such a rename goes through a name of its own.
    const std::string between = "_Renaming" + std::string(to);
    RenameTable(from, between);
    RenameTable(between, to);
    return;
  }
  if (from == to) return;
  Execute(dao::Sql("ALTER TABLE ").Name(from).Add(" RENAME TO ").Name(to));
}

}  // namespace ledgery
