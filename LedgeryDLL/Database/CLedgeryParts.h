// CLedgeryParts: the parts the database object is the facade of, made and
// released with it: the engine's parts, the open project's shared state, the
// groups of members the object forwards to, and the two views of the object
// the parts are given: what the tag registry asks of the component rows
// (IComponentStatus) and what the field-value writer asks of the object it
// writes for (IFieldWriteContext). Each view answers through the groups.
#pragma once

#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Database/Completeness.h"
#include "LedgeryDLL/Database/ComponentLists.h"
#include "LedgeryDLL/Database/ComponentRecords.h"
#include "LedgeryDLL/Database/DatabaseConnection.h"
#include "LedgeryDLL/Database/DatabaseSession.h"
#include "LedgeryDLL/Database/DatasheetDefinitions.h"
#include "LedgeryDLL/Database/DatasheetMoves.h"
#include "LedgeryDLL/Database/DocumentSnapshots.h"
#include "LedgeryDLL/Database/FieldValueWriter.h"
#include "LedgeryDLL/Database/FieldValues.h"
#include "LedgeryDLL/Database/IComponentStatus.h"
#include "LedgeryDLL/Database/IFieldWriteContext.h"
#include "LedgeryDLL/Database/ProjectFiles.h"
#include "LedgeryDLL/Database/RowSnapshot.h"
#include "LedgeryDLL/Database/SubstitutionTables.h"
#include "LedgeryDLL/Database/TabOrder.h"
#include "LedgeryDLL/Database/TagFormats.h"
#include "LedgeryDLL/Database/TagService.h"
#include "LedgeryDLL/Database/UnitCatalog.h"
#include "LedgeryDLL/Database/UnitConverter.h"
#include "LedgeryDLL/Database/ValueInheritance.h"

namespace ledgery {

class CLedgeryParts final : private IComponentStatus, private IFieldWriteContext {
 public:
  // `cascadeMode` is the database object's flag, read at each write.
  CLedgeryParts(LedgeryContext& context, const bool& cascadeMode);
  ~CLedgeryParts();
  CLedgeryParts(const CLedgeryParts&) = delete;
  CLedgeryParts& operator=(const CLedgeryParts&) = delete;

 private:
  // IComponentStatus
  std::int32_t CompletenessStatus(std::string_view datasheet, std::string_view guid) override;
  void WriteStatus(std::string_view datasheet, std::string_view guid, std::int32_t status) override;
  void AnnounceStatus(std::string_view datasheet, std::string_view guid, std::string_view tag,
                      std::int32_t status) override;
  // IFieldWriteContext
  cDatasheetInfoPtr DatasheetInfo(std::string_view datasheet) const override;
  bool TagOverride(std::string_view datasheet, std::string_view guid) override;
  bool ReadTagInputs(std::string_view datasheet, std::string_view guid,
                     CTagExpressionPtr& tag) override;
  bool TagInputsFromSnapshot(std::string_view datasheet, std::string_view guid,
                             CTagExpressionPtr& tag, const std::int32_t* counter) override;
  void StoreTagNumber(CTagExpressionPtr& tag, std::string_view datasheet,
                      std::string_view guid) override;
  void WriteNested(std::string_view datasheet, GroupedValues& components) override;
  bool CascadeMode() const override;

  // What each group reaches by name.
  MemberParts Members();

  const bool& cascadeMode_;

 public:
  // The library's context, owned by the database object.
  LedgeryContext& context;
  DatabaseConnection connection;
  UnitConverter units;
  RowSnapshot rowSnapshot;
  DocumentSnapshots documentSnapshots;
  TagService tags;
  FieldValueWriter writer;
  // The open project's state: the datasheet definitions by name, and the
  // column values of deleted rows by GUID, kept for undo.
  std::shared_ptr<cKeyedCollection<cDatasheetInfo>> datasheetInfos;
  ole::CollectionPtr deletedRecords;
  // The groups of members.
  DatasheetDefinitions definitions;
  FieldValues fieldValues;
  TagFormats tagFormats;
  Completeness completeness;
  ComponentRecords records;
  DatasheetMoves moves;
  ComponentLists lists;
  ValueInheritance inheritance;
  SubstitutionTables substitutions;
  TabOrder tabOrder;
  UnitCatalog unitCatalog;
  DatabaseSession session;
  ProjectFiles files;
};

}  // namespace ledgery
