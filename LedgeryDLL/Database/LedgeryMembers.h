// LedgeryMembers: the ground every group of the database object's members
// stands on (CLedgery forwards to the groups, each a class of its own): the
// parts by name, the statements on the open database, the cached definition
// of a datasheet and the way a member reports its failure.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

#include "Automation/Collection.h"
#include "CorvaDLL/ICoreProject.h"
#include "Dao/Database.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Data/cDatasheetInfo.h"
#include "LedgeryDLL/Data/cKeyedCollection.h"
#include "LedgeryDLL/Database/MemberTypes.h"

namespace ledgery {

class ComponentRecords;
class DatabaseConnection;
class DatabaseSession;
class DatasheetDefinitions;
class DocumentSnapshots;
class FieldValues;
class FieldValueWriter;
class LedgeryContext;
class RowSnapshot;
class TagFormats;
class TagService;
class UnitConverter;

// The parts of the database object a group reaches by name: the library's
// context, the engine's parts, the open project's state and the groups the
// others call. The database object's parts (CLedgeryParts) hand them.
struct MemberParts {
  LedgeryContext& context;
  DatabaseConnection& connection;
  UnitConverter& units;
  RowSnapshot& rowSnapshot;
  DocumentSnapshots& documentSnapshots;
  TagService& tags;
  FieldValueWriter& writer;
  std::shared_ptr<cKeyedCollection<cDatasheetInfo>>& datasheetInfos;
  ole::CollectionPtr& deletedRecords;
  DatasheetDefinitions& definitions;
  FieldValues& fieldValues;
  TagFormats& tagFormats;
  ComponentRecords& records;
  DatabaseSession& session;
};

class LedgeryMembers {
 public:
  explicit LedgeryMembers(const MemberParts& parts);
  LedgeryMembers(const LedgeryMembers&) = delete;
  LedgeryMembers& operator=(const LedgeryMembers&) = delete;

  // The definition of a datasheet; raises when the database is not open or
  // the datasheet has none.
  cDatasheetInfoPtr DatasheetInfo(std::string_view datasheet) const;
  // The row count of a query, 16-bit: more than 32,767 rows overflow.
  static std::int16_t GetRecordCount(dao::Recordset& rows);
  // Adds the texts of the first column of `count` rows to `names`, each
  // keyed by itself (a text twice, letter case ignored, raises 457).
  static ole::CollectionPtr NamesOf(dao::Recordset& rows, std::int16_t count,
                                    ole::CollectionPtr names);

 protected:
  ~LedgeryMembers() = default;

  dao::Database& Db() const;
  void Execute(const dao::Sql& statement);
  dao::RecordsetPtr Query(const dao::Sql& statement);
  bool HasTable(std::string_view name);
  // The project object of the database object; none before Initialize.
  IProjectModelPtr Project() const;
  corva::ICoreProjectPtr CoreProject() const;
  // A member's failure: logs the row's text (the separator and the detail
  // after it) with the cause, and raises 0x80040000 + row with the source
  // "cLedgery::" + member and the text followed by the cause (LogAndRaiseWithCause).
  [[noreturn]] void RaiseMemberError(std::int32_t row, std::string_view member,
                                     std::string_view detail, const std::exception& cause,
                                     std::string_view separator = " ") const;
  // A failure after the change it follows was committed: logged with its
  // cause; the member reports the change as done.
  void LogAfterCommit(std::string_view member, const std::exception& cause) const;

  MemberParts parts_;
  // The library's context and the parts by name, as the members use them.
  LedgeryContext& context_;
  DatabaseConnection& connection_;
  UnitConverter& units_;
  RowSnapshot& rowSnapshot_;
  DocumentSnapshots& documentSnapshots_;
  TagService& tags_;
  FieldValueWriter& writer_;
  // The open project's definitions by datasheet name, and the column values
  // of deleted rows by GUID, kept for undo.
  std::shared_ptr<cKeyedCollection<cDatasheetInfo>>& datasheetInfos_;
  ole::CollectionPtr& deletedRecords_;
};

}  // namespace ledgery
