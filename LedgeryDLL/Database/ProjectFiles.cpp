// Project documents and settings in the database: the KSProjectFiles row of
// each document, the document and page names in the component rows, the
// purge of the project's component data, and the project settings.
#include "LedgeryDLL/Database/ProjectFiles.h"

#include <algorithm>

#include "Automation/Text.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Database/ComponentRecords.h"
#include "LedgeryDLL/Database/DataTransaction.h"
#include "LedgeryDLL/Database/DatabaseSession.h"
#include "LedgeryDLL/Database/DatasheetDefinitions.h"
#include "LedgeryDLL/Database/DocumentSnapshots.h"
#include "LedgeryDLL/Database/TagFormats.h"
#include "LedgeryDLL/Database/TagService.h"
#include "LedgeryDLL/Database/Transaction.h"
#include "System/FileSystem.h"

namespace ledgery {

// Records a document that has not been saved yet: DocSavedStatus starts as false and DBSaveAsDoc
// sets it to true. The full name is stored relative to the project. An automation error becomes a
// false result; other exceptions pass through.
bool ProjectFiles::DBAddDocument(std::string_view bareName, std::string_view fullName,
                                 std::int32_t docType) {
  try {
    Execute(dao::Sql(
                "INSERT INTO KSProjectFiles (FullName, BareName, DocType, DocSavedStatus) VALUES (")
                .Values(std::vector<ole::Variant>{context_.Project().RelativeName(fullName),
                                                  bareName, docType, false})
                .Add(")"));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

bool ProjectFiles::DBRemoveDocument(std::string_view fullName) {
  try {
    IProjectModel& project = context_.Project();
    const std::string base = context_.FileSystem().GetBaseName(fullName);
    // Only a datasheet document owns a table, named by the file's base name. For the other types
    // just the KSProjectFiles row below is deleted.
    if (project.GetDocType(fullName) == corva::pidDocTypeDatasheet) {
      // The table, its snapshot and its definition go together, so a failure
      // leaves no definition of a table that is gone.
      Transaction transaction(connection_);
      Execute(dao::Sql("DROP TABLE ").Name(base));
      documentSnapshots_.Drop(base);
      Execute(dao::Sql("DELETE FROM DSInfo WHERE DatasheetName = ").Value(base));
      Execute(dao::Sql("DELETE FROM DSFieldInfo WHERE DatasheetName = ").Value(base));
      transaction.Commit();
      // The cached definition goes only after the commit: if a statement above raises, the table
      // is still there and so is its definition. Contains comes first because the datasheet need
      // not be in the cache.
      if (datasheetInfos_->Contains(base)) datasheetInfos_->Remove(base);
    }
    Execute(dao::Sql("DELETE FROM KSProjectFiles WHERE FullName = ").Value(project.RelativeName(fullName)));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

bool ProjectFiles::DBRemoveDocRecords(std::string_view fullName) {
  try {
    // Component rows carry the project-relative document name, so the search must use that form
    // and not the full name.
    const std::string document = context_.Project().RelativeName(fullName);
    std::vector<std::string> names;
    if (!parts_.session.DBGetDatasheetList(names)) return false;
    // One change: a component whose deletion fails leaves every row of the
    // document, the counters and the registry as they were, and nothing of
    // it is announced.
    DataTransaction transaction(tags_);
    for (const std::string& name : names) {
      // The GUIDs are collected and the recordset closed before the first deletion, because
      // DeleteRecord changes the very table being read.
      std::vector<std::string> guids;
      dao::RecordsetPtr rows = Query(
          dao::Sql("SELECT _RecordID FROM ").Name(name).Add(" WHERE _DocumentName = ").Value(document));
      const std::int16_t count = GetRecordCount(*rows);
      for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) guids.push_back(rows->Fields(0).Value().ToString());
      rows->Close();
      // Components go one by one through DeleteRecord, not in a single DELETE, so that the
      // counters and the registry follow each of them.
      for (const std::string& guid : guids) parts_.records.DeleteRecord(name, guid);
    }
    transaction.Commit();
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// A datasheet document saved under a new name takes its table, snapshot and
// definition rows along; so does the project-information document, whose
// datasheet is named by its file (it has no snapshot and no DSInfo row).
void ProjectFiles::RenameDatasheetTables(const std::string& oldBase, const std::string& newBase, bool projInfo) {
  connection_.RenameTable(oldBase, newBase);
  if (!projInfo) {
    documentSnapshots_.Rename(oldBase, newBase);
    Execute(dao::Sql("UPDATE DSInfo SET DatasheetName = ")
                .Value(newBase)
                .Add(" WHERE DatasheetName = ")
                .Value(oldBase));
  }
  // Outside the condition because both kinds of document have field rows under their datasheet's
  // name.
  Execute(dao::Sql("UPDATE DSFieldInfo SET DatasheetName = ")
              .Value(newBase)
              .Add(" WHERE DatasheetName = ")
              .Value(oldBase));
}

// Both names must already be project-relative; nothing is converted here. A drawing's components
// can be spread over several datasheets, so each table gets its own UPDATE, and one without rows
// of the drawing is simply left unchanged.
void ProjectFiles::RenameDocumentRows(const std::vector<std::string>& datasheets, std::string_view oldRelative,
                                      std::string_view newRelative) {
  for (const std::string& name : datasheets)
    Execute(dao::Sql("UPDATE ")
                .Name(name)
                .Add(" SET _DocumentName = ")
                .Value(newRelative)
                .Add(" WHERE _DocumentName = ")
                .Value(oldRelative));
}

// Works in two stages. The first, in one transaction, changes the document's row and whatever is
// named after the document; an error there returns false. The second brings the cached definitions
// and the listeners up to date after the commit; an error there is only logged and the result
// stays true, since the save is stored. The names, the type and tablesRenamed are declared outside
// the first try because the second stage needs them.
bool ProjectFiles::DBSaveAsDoc(std::string_view oldName, std::string_view newName) {
  std::string oldBase;
  std::string newBase;
  std::int32_t type = corva::pidDocTypeUnknown;
  bool tablesRenamed = false;
  try {
    IProjectModel& project = context_.Project();
    oldBase = context_.FileSystem().GetBaseName(oldName);
    newBase = context_.FileSystem().GetBaseName(newName);
    // Read while the document still goes by its old name, before any row is changed.
    type = project.GetDocType(oldName);
    Transaction transaction(connection_);
    // The comparison is exact, so names that differ only in letter case take the rename branch.
    if (oldName == newName) {
      Execute(dao::Sql("UPDATE KSProjectFiles SET DocSavedStatus = ")
                  .Value(true)
                  .Add(" WHERE FullName = ")
                  .Value(oldName));
      // Snapshots can bring a drawing's rows back when it closes unsaved, so a save in place has
      // to renew them; otherwise a later close could return to the state before this save.
      if (type == corva::pidDocTypeDrawing) documentSnapshots_.Keep(project.GetDatasheetList(), oldName, parts_.session.DocumentFile(oldName));
    } else {
      Execute(dao::Sql("UPDATE KSProjectFiles SET FullName = ")
                  .Value(newName)
                  .Add(", BareName = ")
                  .Value(newBase)
                  .Add(", DocSavedStatus = ")
                  .Value(true)
                  .Add(" WHERE FullName = ")
                  .Value(oldName));
      switch (type) {
        case corva::pidDocTypeDrawing: {
          const std::vector<std::string> datasheets = project.GetDatasheetList();
          // Component rows hold relative names, so both names are converted once and the same pair
          // serves the rows and the snapshots.
          const std::string oldRelative = project.RelativeName(oldName);
          const std::string newRelative = project.RelativeName(newName);
          RenameDocumentRows(datasheets, oldRelative, newRelative);
          documentSnapshots_.KeepRenamed(datasheets, oldRelative, newRelative, parts_.session.DocumentFile(newRelative));
          break;
        }
        case corva::pidDocTypeDatasheet: {
          // A new form is registered under the host's name for the unsaved
          // document, which names no datasheet: only its row moves to the file.
          const std::vector<std::string> datasheets = project.GetDatasheetList();
          // Letter case is ignored: an oldBase of "pump" finds the datasheet "Pump". Without a
          // match tablesRenamed stays false, and the definition step after the commit is passed
          // over.
          if (std::any_of(datasheets.begin(), datasheets.end(),
                          [&](const std::string& name) { return ole::EqualsNoCase(name, oldBase); })) {
            RenameDatasheetTables(oldBase, newBase, false);
            tablesRenamed = true;
          }
          break;
        }
        case corva::pidDocTypeProjectInformation:
          // A file saved to another folder under the same file name keeps its base name, so the
          // table and its field rows already fit.
          if (oldBase != newBase) {
            RenameDatasheetTables(oldBase, newBase, true);
            tablesRenamed = true;
          }
          break;
        default:
          break;
      }
    }
    transaction.Commit();
  } catch (const ole::AutomationError&) {
    return false;
  }
  // The save is recorded: the definitions follow the renamed tables.
  try {
    if (tablesRenamed) {
      // The cache is keyed by datasheet name, so the entry under the old name is removed and one
      // for the new name is built. This waits for the commit, as a rename that was rolled back
      // must leave the cache alone. Only the datasheet and project-information cases set
      // tablesRenamed, so the type comparison is enough to tell the two apart.
      if (datasheetInfos_->Contains(oldBase)) datasheetInfos_->Remove(oldBase);
      parts_.definitions.KeepDatasheetInfo(parts_.definitions.NewDatasheetInfo(newBase, type == corva::pidDocTypeProjectInformation));
    }
    // Sent for a new form as well, where no table was renamed, and after the cache is updated, so
    // that a listener does not meet the old definition. Nothing is posted while the solution is
    // terminating.
    if (oldName != newName && type == corva::pidDocTypeDatasheet && !context_.SolutionTerminating())
      parts_.session.PostRefreshNotices();
  } catch (const ole::AutomationError& e) {
    LogAfterCommit("DBSaveAsDoc", e);
  }
  return true;
}

bool ProjectFiles::DBGetDocList(std::vector<cDocumentPtr>& documents) {
  try {
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT BareName, FullName, DocType, DocSavedStatus FROM KSProjectFiles"));
    const std::int16_t count = GetRecordCount(*rows);
    // With no rows the call succeeds and `documents` keeps what the caller passed in; it is not
    // cleared.
    if (count == 0) return true;
    // Filled apart and moved over at the end, so an error halfway through the rows leaves the
    // caller's list untouched.
    std::vector<cDocumentPtr> found;
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
      auto document = std::make_shared<cDocument>();
      // Fields are read by position, so these indexes must follow the column order of the SELECT
      // above.
      document->SetBareName(rows->Fields(0).Value().ToString());
      document->SetFullName(rows->Fields(1).Value().ToString());
      document->SetDocType(rows->Fields(2).Value().ToInt32());
      document->SetSaved(rows->Fields(3).Value().ToBool());
      found.push_back(std::move(document));
    }
    documents = std::move(found);
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

bool ProjectFiles::DBPurgeProject() {
  try {
    std::vector<std::string> names;
    if (!parts_.session.DBGetDatasheetList(names)) return false;
    for (const std::string& name : names) {
      Execute(dao::Sql("DELETE FROM ").Name(name));
      // Purged rows must not come back when a drawing closes unsaved.
      documentSnapshots_.Clear(name);
    }
    Execute(dao::Sql("DELETE FROM KSCombinations"));
    tags_.Clear();
    Execute(dao::Sql("DELETE FROM KSDuplicateTags"));
    // Rows of other types, such as datasheets and project information, stay: their tables were
    // emptied but still exist, and the documents still belong to the project.
    Execute(dao::Sql("DELETE FROM KSProjectFiles WHERE DocType IN (")
                .Values(std::vector<ole::Variant>{static_cast<std::int32_t>(corva::pidDocTypeDrawing),
                                                  static_cast<std::int32_t>(corva::pidDocTypeNotInProject)})
                .Add(")"));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// Changes the name in the component rows only; the document's KSProjectFiles row is not touched
// here, unlike in DBSaveAsDoc.
bool ProjectFiles::DBUpdateDocName(std::string_view oldName, std::string_view newName) {
  try {
    IProjectModel& project = context_.Project();
    RenameDocumentRows(project.GetDatasheetList(), project.RelativeName(oldName), project.RelativeName(newName));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

bool ProjectFiles::DBUpdatePageName(std::string_view documentName, std::string_view oldPage,
                                    std::string_view newPage) {
  try {
    IProjectModel& project = context_.Project();
    const std::string document = project.RelativeName(documentName);
    // The document is part of the condition because page names repeat between drawings: renaming
    // "Page-1" in one drawing must not touch the "Page-1" of another.
    for (const std::string& name : project.GetDatasheetList())
      Execute(dao::Sql("UPDATE ")
                  .Name(name)
                  .Add(" SET _PageName = ")
                  .Value(newPage)
                  .Add(" WHERE _PageName = ")
                  .Value(oldPage)
                  .Add(" AND _DocumentName = ")
                  .Value(document));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

bool ProjectFiles::DBWriteProjectSettings(bool intelligentTagsOn, bool reuseTags,
                                          bool changeDisplayUnits) {
  IProjectModel& project = context_.Project();
  // Both old values are read first, because WriteProjectSettings below replaces them and the
  // decision about renumbering compares old with new.
  const bool tagsWereOn = project.IntelligentTagsOn();
  const bool reusedBefore = project.ReuseTags();
  // Stands outside any try, so a failed update raises to the caller instead of returning false,
  // and the project object still has its old settings.
  Execute(dao::Sql("UPDATE KSProjectProperties SET IntelligentTagsOn = ")
              .Value(intelligentTagsOn)
              .Add(", ReuseTags = ")
              .Value(reuseTags)
              .Add(", ChangeDisplayUnits = ")
              .Value(changeDisplayUnits));
  project.WriteProjectSettings(intelligentTagsOn, reuseTags, changeDisplayUnits);
  // Renumbering is needed only when tags are on now and were either off before or have just begun
  // to be reused. With tags on throughout, reuse going from false to true makes the bracket false
  // and the renumbering runs; going from true to false returns here.
  if (!intelligentTagsOn || (tagsWereOn && (reusedBefore || !reuseTags))) return true;
  // The settings are stored: a renumbering that fails does not take them back.
  try {
    return parts_.tagFormats.RecalcAllTags();
  } catch (const ole::AutomationError& e) {
    LogAfterCommit("DBWriteProjectSettings", e);
    // False here, as when RecalcAllTags itself answers false, speaks of the tags only: the new
    // settings remain in the database and in the project object.
    return false;
  }
}

}  // namespace ledgery
