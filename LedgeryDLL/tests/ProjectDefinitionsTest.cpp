// The project's model of its datasheet definitions and the project
// database, kept in step: after every change, refused or done, the model
// holds exactly the categories, datasheets and field definitions the
// database holds, and a project opened again finds the same.
#include <algorithm>
#include <functional>
#include <set>

#include "Automation/Collection.h"
#include "Dao/Sql.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Project/cProjectDefinitions.h"
#include "TestSupport/ProjectFixture.h"

namespace ledgery::test {
namespace {

namespace fs = std::filesystem;

// Writes a field as one line of text, so that the model and the database can be compared as plain
// sets and a failure shows which attribute differs. A field Flow of Pump labelled "Flow rate"
// starts as "field Pump/Flow label=Flow rate". An attribute missing here goes unnoticed by
// ExpectInStep, so a new one belongs both here and in Stored.
std::string FieldText(std::string_view datasheet, const cFieldInfo& f) {
  auto flag = [](bool b) { return b ? "1" : "0"; };
  return "field " + std::string(datasheet) + "/" + f.FieldName() + " label=" + f.Label() +
         " tab=" + flag(f.TabStop()) + " required=" + flag(f.RequiredField()) +
         " tag=" + flag(f.TagMember()) + " quick=" + flag(f.QuickData()) +
         " control=" + std::to_string(f.ControlType()) + " units=" + f.UnitType() + "/" +
         f.StoredUnit() + "/" + f.DisplayUnit() + " default=" + f.DefaultValue();
}

// Runs on an opened project and compares two independent readings of its definitions: Model walks
// the project's objects, and Stored queries the file through raw.
class ProjectDefinitionsTest : public testsupport::OpenedProjectFixture {
 protected:
  // What the model holds, one line per category, datasheet and field.
  std::set<std::string> Model() const {
    // A set has no order and holds equal lines once, so the order of fields and datasheets has to
    // be tested separately.
    std::set<std::string> lines;
    for (const cCategoryPtr& category : *project->Definitions().CategoryModel()) {
      lines.insert("category " + category->CategoryName());
      for (const cDatasheetInfoPtr& datasheet : *category->Datasheets()) {
        lines.insert("datasheet " + category->CategoryName() + "/" + datasheet->DatasheetName());
        for (const cFieldInfoPtr& field : *datasheet->Fields())
          lines.insert(FieldText(datasheet->DatasheetName(), *field));
      }
    }
    return lines;
  }

  // What the database holds, in the same form.
  std::set<std::string> Stored() {
    std::set<std::string> lines;
    // DSInfo has a row for each datasheet and may have a placeholder row without a datasheet name
    // for a category, so a category can occur several times.
    for (const auto& row : raw->Rows("SELECT DISTINCT Category FROM DSInfo"))
      lines.insert("category " + row[0]);
    for (const auto& row :
         raw->Rows("SELECT Category, DatasheetName FROM DSInfo WHERE DatasheetName IS NOT NULL"))
      lines.insert("datasheet " + row[0] + "/" + row[1]);
    // Field rows whose datasheet is not in DSInfo are left out, because the model reaches fields
    // through categories and datasheets alone. The null names of placeholder rows do no harm
    // inside IN, as they match nothing.
    for (const auto& row : raw->Rows("SELECT DatasheetName, FieldName, Label, TabStop, "
                                     "RequiredField, TagMember, Quickdata, ControlType, "
                                     "UnitType, StoredUnit, DisplayUnit, DefaultValue FROM "
                                     "DSFieldInfo WHERE DatasheetName IN "
                                     "(SELECT DatasheetName FROM DSInfo)")) {
      cFieldInfo f;
      f.SetFieldName(row[1]);
      f.SetLabel(row[2]);
      // Any text but "0" counts as set, so a flag stored as 1 and one stored as -1 read alike.
      f.SetTabStop(row[3] != "0");
      f.SetRequiredField(row[4] != "0");
      f.SetTagMember(row[5] != "0");
      f.SetQuickData(row[6] != "0");
      f.SetControlType(static_cast<dsFieldTypes>(std::stoi(row[7])));
      f.SetUnitType(row[8]);
      f.SetStoredUnit(row[9]);
      f.SetDisplayUnit(row[10]);
      // raw shows a null as "<null>", while the model keeps an empty text for a field without a
      // default.
      f.SetDefaultValue(row[11] == "<null>" ? "" : row[11]);
      lines.insert(FieldText(row[0], f));
    }
    return lines;
  }

  // Used after refused changes as well as accepted ones, since a refusal could leave a trace on
  // one side.
  void ExpectInStep() { EXPECT_EQ(Model(), Stored()); }

  // Leaves the field name unset; AddField and UpdateFieldInfo fill it in from their own argument.
  static cFieldInfoPtr Field(const std::string& label, bool tagMember = false) {
    auto field = std::make_shared<cFieldInfo>();
    field->SetLabel(label);
    field->SetTagMember(tagMember);
    return field;
  }
};

TEST_F(ProjectDefinitionsTest, AnEmptyProjectHasEmptyLists) {
  EXPECT_TRUE(project->GetCategoryList().empty());
  EXPECT_TRUE(project->GetDatasheetList().empty());
  // The lists of an empty project are simply empty, but asking about a name it does not know
  // raises an error.
  ExpectError([&] { project->GetDSByCat("Valves"); }, 2524,
              "Unable to get datasheet list for category. Valves");
  ExpectError([&] { project->GetCategory("Pump"); }, 2525,
              "Unable to get category for datasheet. Pump");
}

TEST_F(ProjectDefinitionsTest, ANewDatasheetHoldsTheTagFieldTheDatabaseStored) {
  project->AddDatasheet("Tank", "Vessels");
  ASSERT_TRUE(project->AddDatasheet("Pump", "Equipment"));
  // A category is made when a datasheet first names it, and the list keeps that order instead of
  // sorting: Vessels comes before Equipment.
  EXPECT_EQ(project->GetCategoryList(), (std::vector<std::string>{"Vessels", "Equipment"}));
  EXPECT_EQ(project->GetCategory("PUMP"), "Equipment");
  // The test never adds this field. It comes with the new datasheet, and the model must hold it
  // with the attributes the database wrote, tab stop off and label "None".
  const auto tag = project->GetFieldInfo("Pump", {"Tag"});
  ASSERT_EQ(tag.size(), 1u);
  EXPECT_FALSE(tag[0]->TabStop());
  EXPECT_EQ(tag[0]->Label(), "None");
  EXPECT_TRUE(raw->HasTable("Pump"));
  ExpectInStep();
}

TEST_F(ProjectDefinitionsTest, ADatasheetNameTakenRefusesTheDatasheet) {
  project->AddDatasheet("Pump", "Equipment");
  // Twice in one category: the model refuses; a new category it named stays.
  ExpectError([&] { project->AddDatasheet("Pump", "Equipment"); }, 2502,
              "Unable to add datasheet to category: Pump, Equipment");
  // In another category: the database refuses, and the model does not take it either.
  ExpectError([&] { project->AddDatasheet("pump", "Rotating"); }, 2502,
              "Unable to add datasheet to category: pump, Rotating");
  EXPECT_EQ(project->GetDatasheetList(), std::vector<std::string>{"Pump"});
  // Rotating was made for the refused "pump" and remains, empty, in the model and in the database
  // alike.
  EXPECT_EQ(project->GetCategoryList(), (std::vector<std::string>{"Equipment", "Rotating"}));
  ExpectInStep();
}

TEST_F(ProjectDefinitionsTest, FieldsAddedChangedAndDeletedReachTheDatabase) {
  project->AddDatasheet("Pump", "Equipment");
  const cFieldInfoPtr flow = Field("Flow rate");
  ASSERT_TRUE(project->AddField("Pump", "Flow", flow));
  // Compares pointers: the model keeps the very object passed in, so changing flow afterwards
  // would change the model.
  EXPECT_EQ(project->GetFieldInfo("Pump", {"Flow"})[0], flow);
  // Names are compared without regard to case, so FLOW collides with Flow.
  ExpectError([&] { project->AddField("Pump", "FLOW", Field("again")); }, 2505,
              "Unable to add field to datasheet. FLOW, Pump");
  ExpectInStep();

  const cFieldInfoPtr changed = Field("Rated flow", true);
  ASSERT_TRUE(project->UpdateFieldInfo("Pump", "Flow", changed));
  // An update never adds: Head is not a field yet, so it is refused.
  ExpectError([&] { project->UpdateFieldInfo("Pump", "Head", Field("Head")); }, 2513,
              "Unable to update field info. Head, Pump");
  ExpectInStep();

  ASSERT_TRUE(project->DeleteField("Pump", "flow"));
  ExpectError([&] { project->DeleteField("Pump", "Flow"); }, 2507,
              "Unable to delete field from datasheet. Flow, Pump");
  // Deleting a field must drop its column from the datasheet's table as well as its definition.
  const std::vector<std::string> columns = raw->Columns("Pump");
  EXPECT_EQ(std::count(columns.begin(), columns.end(), "Flow"), 0);
  ExpectInStep();
}

TEST_F(ProjectDefinitionsTest, AFieldTheDatabaseRefusesStaysOutOfTheModel) {
  project->AddDatasheet("Pump", "Equipment");
  // "_Counter" is no field of the model but a column of every datasheet table.
  ExpectError([&] { project->AddField("Pump", "_Counter", Field("Counter")); }, 2505,
              "Unable to add field to datasheet. _Counter, Pump");
  // Fails if the model took the field before the database refused it and did not give it up again.
  ExpectInStep();
}

TEST_F(ProjectDefinitionsTest, AnUpdatedFieldComesLast) {
  project->AddDatasheet("Pump", "Equipment");
  project->AddField("Pump", "Flow", Field("Flow"));
  project->AddField("Pump", "Head", Field("Head"));
  // The update takes the old record out and puts the new one at the end, so Tag, Flow, Head
  // becomes Tag, Head, Flow. ExpectInStep could not show this, as it compares sets.
  project->UpdateFieldInfo("Pump", "Flow", Field("Flow"));
  std::vector<std::string> order;
  for (const cFieldInfoPtr& field : *project->Definitions()
                                         .CategoryModel()
                                         ->Item("Equipment")
                                         ->Datasheets()
                                         ->Item("Pump")
                                         ->Fields())
    order.push_back(field->FieldName());
  EXPECT_EQ(order, (std::vector<std::string>{"Tag", "Head", "Flow"}));
}

TEST_F(ProjectDefinitionsTest, GetFieldInfoHandsOutTheModelsRecords) {
  project->AddDatasheet("Pump", "Equipment");
  project->AddField("Pump", "Flow", Field("Flow"));
  // The change reaches the model through the shared record but is not written to the database, so
  // this test does not call ExpectInStep. UpdateFieldInfo is the way to store one.
  project->GetFieldInfo("Pump", {"Flow"})[0]->SetTagMember(true);
  EXPECT_TRUE(project->GetFieldInfo("Pump", {"Flow"})[0]->TagMember());
  ExpectError([&] { project->GetFieldInfo("Pump", {}); }, 2521,
              "Unable to get field info from datasheet. Pump");
  // With a datasheet named, a single unknown field fails the whole call, although Flow alone would
  // be found.
  ExpectError(
      [&] {
        project->GetFieldInfo("Pump", {"Flow", "Head"});
      },
      2521, "Unable to get field info from datasheet. Pump");
  ExpectError([&] { project->GetFieldInfo("Valve", {"Flow"}); }, 2521,
              "Unable to get field info from datasheet. Valve");
  // No datasheet named: the first category that defines the field.
  const auto any = project->GetFieldInfo("", {"Head", "Flow"});
  ASSERT_EQ(any.size(), 2u);
  // Without a datasheet an unknown field is no error: its place in the answer is null, so the
  // answer still lines up with the names asked for.
  EXPECT_EQ(any[0], nullptr);
  EXPECT_EQ(any[1]->FieldName(), "Flow");
}

TEST_F(ProjectDefinitionsTest, CopyingADatasheetNeedsItsTargetCategory) {
  project->AddDatasheet("Pump", "Equipment");
  project->AddField("Pump", "Flow", Field("Flow"));
  // Unlike AddDatasheet, the copy does not make a missing category. Fans does not exist yet, so it
  // is refused and nothing is left behind.
  ExpectError([&] { project->CopyBaseDatasheet("Blower", "Pump", "Fans"); }, 2520,
              "Unable to copy datasheet: new, old. Blower, Pump");
  ExpectInStep();
  // Adding Fan makes the category Fans, which is all the same copy needs to succeed.
  project->AddDatasheet("Fan", "Fans");
  ASSERT_TRUE(project->CopyBaseDatasheet("Blower", "Pump", "Fans"));
  // The category is found regardless of case, and the copy goes after the datasheet already there.
  EXPECT_EQ(project->GetDSByCat("fans"), (std::vector<std::string>{"Fan", "Blower"}));
  EXPECT_TRUE(raw->HasTable("Blower"));
  ExpectInStep();
}

TEST_F(ProjectDefinitionsTest, CategoriesGoOnlyWhenTheDatabaseDeletesThem) {
  project->AddDatasheet("Pump", "Equipment");
  // An empty datasheet name makes a category without datasheets.
  project->UpdateCategory("", "Spare");
  project->UpdateCategory("", "Unused");
  auto names = std::make_shared<ole::Collection>();
  // Spare could be deleted by itself and comes first, which shows that Equipment's refusal undoes
  // or prevents the whole batch.
  names->Add(ole::Variant("Spare"));
  names->Add(ole::Variant("Equipment"));
  // Equipment still holds a datasheet: the database deletes none of them.
  ExpectError([&] { project->DeleteCategories(ole::Variant(ole::DispatchPtr(names))); }, 2506,
              "Unable to delete categories.");
  EXPECT_EQ(project->GetCategoryList(), (std::vector<std::string>{"Equipment", "Spare", "Unused"}));
  ExpectInStep();

  auto empty = std::make_shared<ole::Collection>();
  empty->Add(ole::Variant("Spare"));
  // A name that is no category is passed over without failing the call.
  empty->Add(ole::Variant("No such"));
  ASSERT_TRUE(project->DeleteCategories(ole::Variant(ole::DispatchPtr(empty))));
  EXPECT_EQ(project->GetCategoryList(), (std::vector<std::string>{"Equipment", "Unused"}));
  ExpectInStep();
  // The names must come as a collection. A plain text is refused even though Unused exists and is
  // empty.
  ExpectError([&] { project->DeleteCategories(ole::Variant("Unused")); }, 2506,
              "Unable to delete categories.");
}

TEST_F(ProjectDefinitionsTest, MovingADatasheetKeepsCategoriesInStep) {
  project->AddDatasheet("Pump", "Equipment");
  // Equipment gets two datasheets, so that the first move leaves it occupied and the second
  // empties it.
  project->AddDatasheet("Tank", "Equipment");
  project->AddDatasheet("Drum", "Vessels");
  // As in a shipped database: categories held by their datasheets alone.
  raw->Exec("DELETE FROM DSInfo WHERE DatasheetName IS NULL");
  ASSERT_TRUE(project->UpdateCategory("Pump", "Vessels"));
  EXPECT_EQ(project->GetCategory("Pump"), "Vessels");
  ExpectInStep();
  // The last datasheet leaves its category: the database forgets the category, so does the model.
  ASSERT_TRUE(project->UpdateCategory("Tank", "Vessels"));
  // With the placeholder rows gone, Tank's row was the last one in DSInfo to name Equipment. A
  // placeholder would have kept the category.
  EXPECT_EQ(project->GetCategoryList(), std::vector<std::string>{"Vessels"});
  ExpectInStep();
  // Into the category it is in: it goes to the end of that category.
  project->UpdateCategory("Drum", "Vessels");
  // Vessels held Drum, Pump, Tank after the two moves; moving Drum onto its own category puts it
  // last.
  EXPECT_EQ(project->GetDSByCat("Vessels"), (std::vector<std::string>{"Pump", "Tank", "Drum"}));
  ExpectError([&] { project->UpdateCategory("Mixer", "Vessels"); }, 2511,
              "Unable to update category of datasheet. Vessels, Mixer");
  // No datasheet: the category is made, in the model and as a placeholder row.
  ASSERT_TRUE(project->UpdateCategory("", "Spare"));
  // Spare has its own placeholder row, so it lasts without any datasheet, unlike Equipment above.
  EXPECT_EQ(project->GetCategoryList(), (std::vector<std::string>{"Vessels", "Spare"}));
  ExpectInStep();
}

TEST_F(ProjectDefinitionsTest, FieldNamesAreCheckedByTheDatabase) {
  project->AddDatasheet("Pump", "Equipment");
  project->AddField("Pump", "Flow", Field("Flow"));
  // Prepares the answer to the message ValidateFieldName shows for a name already taken.
  driver->OnMessage("already exists", forms::vbOK);
  EXPECT_FALSE(project->ValidateFieldName("Pump", "flow"));
  EXPECT_TRUE(project->ValidateFieldName("Pump", "Head"));
  // Checking a free name must not leave a definition of it behind.
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM DSFieldInfo WHERE FieldName = 'Head'"), "0");
  // VerifyFieldName takes the field first and the datasheet second, the reverse of
  // ValidateFieldName.
  EXPECT_FALSE(project->VerifyFieldName("FLOW", "Pump"));
  EXPECT_TRUE(project->VerifyFieldName("Head", "Pump"));
  // A datasheet that does not exist has no fields to clash with, so the name passes.
  EXPECT_TRUE(project->VerifyFieldName("Flow", "No such datasheet"));
  // The one message came from ValidateFieldName; VerifyFieldName reports a clash through its
  // result alone.
  EXPECT_EQ(Messages().size(), 1u);
  ExpectInStep();
}

TEST_F(ProjectDefinitionsTest, EmptyOrBlankNamesAreRefusedAndNothingIsWritten) {
  project->AddDatasheet("Pump", "Equipment");
  // Both sides are recorded before the refusals and compared after the last one, so a trace left
  // by any of them shows.
  const std::set<std::string> model = Model();
  const std::set<std::string> stored = Stored();
  // Answers the message each time, as ValidateFieldName is called once for each of the three blank
  // names.
  driver->OnMessage("The field name is invalid.", forms::vbOK).Always();
  for (const std::string blank : {"", "   ", " \t "}) {
    // The quotes make an empty name and one of blanks visible in a failure message.
    SCOPED_TRACE("'" + blank + "'");
    // Each refusal says which name is blank, below the member's own text.
    const struct {
      std::function<void()> call;
      std::int32_t row;
      std::string text;
      std::string name;
    } refusals[] = {
        {[&] { project->AddDatasheet(blank, "Equipment"); }, 2502,
         "Unable to add datasheet to category: " + blank + ", Equipment", "datasheet"},
        {[&] { project->AddDatasheet("Tank", blank); }, 2502, "Unable to add datasheet to category: Tank, " + blank,
         "category"},
        {[&] { project->AddField("Pump", blank, Field("Blank")); }, 2505,
         "Unable to add field to datasheet. " + blank + ", Pump", "field"},
        {[&] { project->UpdateCategory("", blank); }, 2511, "Unable to update category of datasheet. " + blank + ", ",
         "category"},
        {[&] { project->UpdateCategory("Pump", blank); }, 2511,
         "Unable to update category of datasheet. " + blank + ", Pump", "category"},
        {[&] { project->CopyBaseDatasheet(blank, "Pump", "Equipment"); }, 2520,
         "Unable to copy datasheet: new, old. " + blank + ", Pump", "datasheet"},
        {[&] { project->CopyBaseDatasheet("Tank", "Pump", blank); }, 2520,
         "Unable to copy datasheet: new, old. Tank, Pump", "category"},
    };
    for (const auto& r : refusals) {
      ExpectError(r.call, r.row, r.text);
      // The call is repeated to read the cause below the member's own text. For "category" it must
      // contain "The category name is empty or holds only blanks." Repeating works because a
      // refused call changes nothing.
      try {
        r.call();
      } catch (const ole::AutomationError& e) {
        EXPECT_NE(testsupport::SplitCause(e.Description()).cause.find("The " + r.name + " name is empty or holds only blanks."),
                  std::string::npos)
            << e.Description();
      }
    }
    EXPECT_FALSE(project->ValidateFieldName("Pump", blank));
  }
  EXPECT_EQ(Model(), model);
  EXPECT_EQ(Stored(), stored);
  // Looks for tables, or other schema entries, whose name is empty or made of spaces.
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM sqlite_master WHERE trim(name) = ''"), "0");
  // Nothing of them comes back with the project.
  Terminate();
  Restart();
  ProjectFile(fs::path(home.Path() / "Plant"), "Plant");
  ASSERT_EQ(Start("OPEN", (home.Path() / "Plant" / "Plant.kxd").string()), "True");
  // This model was read afresh from the file, so it also shows that nothing blank was stored where
  // Stored does not look but loading would find it.
  EXPECT_EQ(Model(), model);
}

TEST_F(ProjectDefinitionsTest, FieldListsComeFromTheDatabase) {
  project->AddDatasheet("Pump", "Equipment");
  project->AddField("Pump", "Flow", Field("Flow", true));
  project->AddField("Pump", "Area", Field("Area"));
  // Sorted by name, whereas the model keeps the order of adding: Tag, Flow, Area.
  EXPECT_EQ(project->GetFieldList(dbAll, "Pump"),
            (std::vector<std::string>{"Area", "Flow", "Tag"}));
  EXPECT_EQ(project->GetFieldList(dbTagMembers, "Pump"), std::vector<std::string>{"Flow"});
  // Tag is missing because the database stores it with its tab stop off, while fields made by
  // Field keep the default, which is on.
  EXPECT_EQ(project->GetFieldList(dbTabStop, "Pump"), (std::vector<std::string>{"Area", "Flow"}));
  // An unknown datasheet gives an empty list here, where GetFieldInfo raises an error.
  EXPECT_TRUE(project->GetFieldList(dbAll, "No such").empty());
}

TEST_F(ProjectDefinitionsTest, AProjectOpenedAgainFindsTheSameDefinitions) {
  project->AddDatasheet("Pump", "Equipment");
  project->AddField("Pump", "Flow", Field("Flow"));
  project->UpdateCategory("", "Spare");
  // Spare exists through its placeholder row alone until this copy goes into it, so the reopened
  // project has to rebuild the category together with a copied datasheet and its fields.
  project->CopyBaseDatasheet("Tank", "Pump", "Spare");
  // Taken before Terminate, while the first session's project is still there to be read.
  const std::set<std::string> before = Model();
  Terminate();
  Restart();
  ProjectFile(fs::path(home.Path() / "Plant"), "Plant");
  ASSERT_EQ(Start("OPEN", (home.Path() / "Plant" / "Plant.kxd").string()), "True");
  EXPECT_EQ(Model(), before);
}

}  // namespace
}  // namespace ledgery::test
