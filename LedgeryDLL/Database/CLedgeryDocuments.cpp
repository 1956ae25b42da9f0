// Project documents and settings in the database: the KSProjectFiles row of
// each document, the document and page names in the component rows, the
// purge of the project's component data, and the project settings.
#include "LedgeryDLL/Database/CLedgery.h"
#include "System/FileSystem.h"
#include "LedgeryDLL/Database/Transaction.h"
#include "LedgeryDLL/mGlobals.h"

namespace ledgery {
namespace {

// The file name without folder and extension.
std::string BaseName(std::string_view path) {
  // The check turns a null global into an automation error, which the document methods here catch
  // and report as false. For a path ending in Pump.xyz the result is "Pump", the name that a
  // datasheet's table and definition rows go by.
  if (!gFileSystem) ole::Raise(ole::rt::kObjectNotSet, "cLedgery");
  return gFileSystem->GetBaseName(path);
}

}  // namespace

// A new row starts with DocSavedStatus false; DBSaveAsDoc sets it to true on a save. The path goes
// in as RelativeName gives it, the bare name as passed. A database error gives false instead of an
// exception.
bool CLedgery::DBAddDocument(std::string_view bareName, std::string_view fullName,
                             std::int32_t docType) {
  try {
    Execute(dao::Sql("INSERT INTO KSProjectFiles (FullName, BareName, DocType, DocSavedStatus) VALUES (")
                .Values(std::vector<ole::Variant>{ProjectModel().RelativeName(fullName), bareName,
                                                  docType, false})
                .Add(")"));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// A datasheet document loses its table and definition first, and the KSProjectFiles row goes last,
// for every document type. If the drop fails, the exception skips that last statement, so the
// document stays listed.
bool CLedgery::DBRemoveDocument(std::string_view fullName) {
  try {
    IProjectModel& project = ProjectModel();
    const std::string base = BaseName(fullName);
    if (project.GetDocType(fullName) == corva::pidDocTypeDatasheet) {
      // The table, its snapshot and its definition go together, so a failure
      // leaves no definition of a table that is gone.
      Transaction transaction(Ws());
      Execute(dao::Sql("DROP TABLE ").Name(base));
      // Not every table has a snapshot, and dropping a missing one would fail and undo the whole
      // removal.
      if (HasTable(SnapshotName(base))) Execute(dao::Sql("DROP TABLE ").Name(SnapshotName(base)));
      Execute(dao::Sql("DELETE FROM DSInfo WHERE DatasheetName = ").Value(base));
      Execute(dao::Sql("DELETE FROM DSFieldInfo WHERE DatasheetName = ").Value(base));
      transaction.Commit();
      // The model entry goes only after the commit, so a failed drop leaves the model matching the
      // tables that are still there.
      if (datasheetInfos_->Contains(base)) datasheetInfos_->Remove(base);
    }
    Execute(dao::Sql("DELETE FROM KSProjectFiles WHERE FullName = ").Value(project.RelativeName(fullName)));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// Component rows of one document can sit in any datasheet table, so each table is searched by the
// relative document name. The rows go one by one through DeleteRecord rather than in a single
// DELETE, and the first failure ends the work with false.
bool CLedgery::DBRemoveDocRecords(std::string_view fullName) {
  try {
    const std::string document = ProjectModel().RelativeName(fullName);
    std::vector<std::string> names;
    if (!DBGetDatasheetList(names)) return false;
    for (const std::string& name : names) {
      dao::RecordsetPtr rows = Query(
          dao::Sql("SELECT _RecordID FROM ").Name(name).Add(" WHERE _DocumentName = ").Value(document));
      const std::int16_t count = GetRecordCount(*rows);
      for (std::int16_t i = 0; i < count; ++i, rows->MoveNext())
        if (!DeleteRecord(name, rows->Fields(0).Value().ToString())) return false;
    }
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// A datasheet document saved under a new name takes its table, snapshot,
// definition rows and model entry along, in one transaction; so does the
// project-information document, whose datasheet is named by its file (it
// has no snapshot and no DSInfo row).
void CLedgery::RenameDatasheetDocument(const std::string& oldBase, const std::string& newBase,
                                       bool projInfo) {
  Transaction transaction(Ws());
  RenameTable(oldBase, newBase);
  if (!projInfo) {
    // The snapshot is renamed only where one exists, and inside the same transaction, so that it
    // can't be left behind under the old name.
    if (HasTable(SnapshotName(oldBase))) RenameTable(SnapshotName(oldBase), SnapshotName(newBase));
    Execute(dao::Sql("UPDATE DSInfo SET DatasheetName = ")
                .Value(newBase)
                .Add(" WHERE DatasheetName = ")
                .Value(oldBase));
  }
  Execute(dao::Sql("UPDATE DSFieldInfo SET DatasheetName = ")
              .Value(newBase)
              .Add(" WHERE DatasheetName = ")
              .Value(oldBase));
  transaction.Commit();
  // The model follows once the database has committed: the old entry is dropped and a new one is
  // built under the new name. Had an update failed, the model would still carry the old name, as
  // the tables do.
  if (datasheetInfos_->Contains(oldBase)) datasheetInfos_->Remove(oldBase);
  KeepDatasheetInfo(NewDatasheetInfo(newBase, projInfo));
}

// Equal names mean a plain save, which only marks the row as saved. Different names mean a save
// under a new name, which moves the row first and then whatever hangs on the document's type.
bool CLedgery::DBSaveAsDoc(std::string_view oldName, std::string_view newName) {
  try {
    const std::string oldBase = BaseName(oldName);
    const std::string newBase = BaseName(newName);
    // The type is looked up under the old name, before the row and the tables change.
    const std::int32_t type = ProjectModel().GetDocType(oldName);
    if (oldName == newName) {
      Execute(dao::Sql("UPDATE KSProjectFiles SET DocSavedStatus = ")
                  .Value(true)
                  .Add(" WHERE FullName = ")
                  .Value(oldName));
      // The result is dropped on purpose of the cast: a commit that returns false does not turn
      // the save into a failure.
      if (type == corva::pidDocTypeDrawing) (void)DBCommitCurrent(oldName);
      return true;
    }
    Execute(dao::Sql("UPDATE KSProjectFiles SET FullName = ")
                .Value(newName)
                .Add(", BareName = ")
                .Value(newBase)
                .Add(", DocSavedStatus = ")
                .Value(true)
                .Add(" WHERE FullName = ")
                .Value(oldName));
    switch (type) {
      // The component rows get the new document name before the commit that takes both names.
      // Neither result affects the return value.
      case corva::pidDocTypeDrawing:
        (void)DBUpdateDocName(oldName, newName);
        (void)DBCommitSaveAs(oldName, newName);
        break;
      case corva::pidDocTypeDatasheet:
        RenameDatasheetDocument(oldBase, newBase, false);
        if (!gSolutionTerminating) PostRefreshNotices();
        break;
      case corva::pidDocTypeProjectInformation:
        // Saving to another folder under the same file name leaves both base names equal, for
        // example "Info" and "Info", and then there is no table to rename.
        if (oldBase != newBase) RenameDatasheetDocument(oldBase, newBase, true);
        break;
      default:
        break;
    }
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// The list is built aside and moved into place at the end, so an error half-way leaves the
// caller's list as it was. An empty table also leaves it untouched and counts as success.
bool CLedgery::DBGetDocList(std::vector<cDocumentPtr>& documents) {
  try {
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT BareName, FullName, DocType, DocSavedStatus FROM KSProjectFiles"));
    const std::int16_t count = GetRecordCount(*rows);
    if (count == 0) return true;
    std::vector<cDocumentPtr> found;
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
      auto document = std::make_shared<cDocument>();
      // The field positions follow the column order of the SELECT above; change both together.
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

// This empties the datasheet tables but keeps the tables and their definitions, so the project's
// datasheets remain usable afterwards.
bool CLedgery::DBPurgeProject() {
  try {
    std::vector<std::string> names;
    if (!DBGetDatasheetList(names)) return false;
    for (const std::string& name : names) {
      Execute(dao::Sql("DELETE FROM ").Name(name));
      // Purged rows must not come back when a drawing closes unsaved.
      if (HasTable(SnapshotName(name))) Execute(dao::Sql("DELETE FROM ").Name(SnapshotName(name)));
    }
    Execute(dao::Sql("DELETE FROM KSCombinations"));
    // The tag numbers in memory are replaced along with the stored combinations, so none of the
    // deleted components' numbers stay behind in this member.
    tagNumbers_ = std::make_shared<cTagNumbers>();
    Execute(dao::Sql("DELETE FROM KSDuplicateTags"));
    // Only drawings and documents of the not-in-project type leave the list. Datasheet documents
    // keep their rows because their tables still exist.
    Execute(dao::Sql("DELETE FROM KSProjectFiles WHERE DocType IN (")
                .Values(std::vector<ole::Variant>{static_cast<std::int32_t>(corva::pidDocTypeDrawing),
                                                  static_cast<std::int32_t>(corva::pidDocTypeNotInProject)})
                .Add(")"));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

bool CLedgery::DBUpdateDocName(std::string_view oldName, std::string_view newName) {
  try {
    IProjectModel& project = ProjectModel();
    // The rows hold relative document names, so both names are converted before they are compared
    // or written.
    const std::string oldRelative = project.RelativeName(oldName);
    const std::string newRelative = project.RelativeName(newName);
    for (const std::string& name : project.GetDatasheetList())
      Execute(dao::Sql("UPDATE ")
                  .Name(name)
                  .Add(" SET _DocumentName = ")
                  .Value(newRelative)
                  .Add(" WHERE _DocumentName = ")
                  .Value(oldRelative));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

bool CLedgery::DBUpdatePageName(std::string_view documentName, std::string_view oldPage,
                                std::string_view newPage) {
  try {
    IProjectModel& project = ProjectModel();
    const std::string document = project.RelativeName(documentName);
    // The page is matched together with its document, since two drawings can each have a page of
    // the same name, such as "Page-1".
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

bool CLedgery::DBWriteProjectSettings(bool intelligentTagsOn, bool reuseTags,
                                      bool changeDisplayUnits) {
  IProjectModel& project = ProjectModel();
  // The old settings must be read before WriteProjectSettings replaces them, as the decision below
  // compares old with new. There is no try block here: a database error reaches the caller.
  const bool tagsWereOn = project.IntelligentTagsOn();
  const bool reusedBefore = project.ReuseTags();
  Execute(dao::Sql("UPDATE KSProjectProperties SET IntelligentTagsOn = ")
              .Value(intelligentTagsOn)
              .Add(", ReuseTags = ")
              .Value(reuseTags)
              .Add(", ChangeDisplayUnits = ")
              .Value(changeDisplayUnits));
  project.WriteProjectSettings(intelligentTagsOn, reuseTags, changeDisplayUnits);
  // Tags are recalculated after the new settings are in place, and only if tags are on now.
  // Switching tags from off to on does it, and so does switching reuse from off to on; switching
  // reuse from on to off does not.
  if (intelligentTagsOn && (!tagsWereOn || (!reusedBefore && reuseTags))) (void)RecalcAllTags();
  return true;
}

}  // namespace ledgery
