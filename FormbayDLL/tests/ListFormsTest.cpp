// New List on the project "Plant" made from the default project: the
// dialog's tree and field list through a person's actions, the checks of
// OK, and the list forms it makes: their heading field shapes, shape data,
// glue and pages, saved and opened again and compared with golden dumps,
// in inches and millimetres and under a comma-decimal locale; the default
// project's own list forms read the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Automation/Locale.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CEventSink.h"
#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Common/DialogFactory.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Lists/CCreateList.h"
#include "FormbayFixture.h"
#include "Forms/Controls/TreeView.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "GlueDump.h"
#include "GoldenFile.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "TestSupport/CoreHost.h"

namespace formbay::test {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using forms::CheckBox;
using forms::CommandButton;
using forms::Form;
using forms::ListBox;
using forms::TextBox;
using forms::TreeNode;
using forms::TreeView;

// The fields of the default project's datasheets, in the project's order.
constexpr const char* kEquipment =
    "Area,Capacity,Description,Design Pressure,Design Temperature,Equipment Type,Manufacturer,Material,Tag";
// Shares Design Pressure, Design Temperature and Tag with the equipment, which is what the tests
// of shared fields rest on.
constexpr const char* kPipelines =
    "Design Pressure,Design Temperature,Flow Rate,Fluid,Insulation,Nominal Size,Pipe Class,Tag";
// Shares Area and Tag with the equipment, but Tag alone with the pipelines.
constexpr const char* kValves = "Area,Body Material,Fail Open,Operator,Pressure Class,Size,Tag,Valve Type";

// A field list with the named entries checked ("*" after them).
std::string Marked(const std::string& list, const Texts& checked) {
  // Splits at commas, so a field name must not contain one. Names are compared whole and with
  // their case; a checked name that the list lacks changes nothing. For example "Area,Size,Tag"
  // with Size checked becomes "Area,Size*,Tag".
  std::string out;
  std::istringstream in(list);
  for (std::string entry; std::getline(in, entry, ',');) {
    if (!out.empty()) out += ",";
    out += entry;
    if (std::find(checked.begin(), checked.end(), entry) != checked.end()) out += "*";
  }
  return out;
}

// Heading texts contain a line break before the unit; written out as \r\n they stay on one line of
// the dump and can be compared as plain text.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Rounds to thousandths so that the small errors of unit conversion do not show up as differences:
// 2.4500001 is written as 2.45.
std::string Number(double value) {
  std::ostringstream out;
  out << std::round(value * 1000) / 1000;
  return out.str();
}

// A list form's pages as text: every shape with its text, shape data, end
// point formulas and positions in inches, width, and the glue of the page.
std::string Dump(tavlo::TavloDocument& document) {
  std::ostringstream out;
  const auto pages = document.Pages();
  // Pages, like the shapes below, are counted from 1.
  for (std::int32_t p = 1; p <= pages->Count(); ++p) {
    const auto page = pages->Item(ole::Variant(p));
    // Asking for the value in inches makes the sizes comparable whatever unit the document itself
    // is measured in.
    out << "page " << page->Name() << " " << Number(page->OwnSheet()->CellByName("PageWidth")->ValueIn(ole::Variant("in"))) << " x "
        << Number(page->OwnSheet()->CellByName("PageHeight")->ValueIn(ole::Variant("in"))) << "\n";
    const auto shapes = page->Shapes();
    for (std::int32_t n = 1; n <= shapes->Count(); ++n) {
      tavlo::TavloShape& shape = *shapes->Item(ole::Variant(n));
      ledgery::CShapeParser data;
      // The field name, shape type and datasheet list are not properties of the shape; they are
      // parsed out of its Data3 text.
      data.SetData3(shape.Data3());
      out << "  " << shape.Number() << " \"" << Escaped(shape.Text()) << "\" type " << data.ShapeType()
          << " field \"" << data.FieldName() << "\" datasheets [";
      const ole::SafeArray list = data.DatasheetList();
      // A shape without datasheets has no array to take bounds from, and is written with empty
      // brackets.
      if (list.IsAllocated())
        for (std::int32_t i = list.LBound(); i <= list.UBound(); ++i)
          out << (i > list.LBound() ? "," : "") << list.At(i).ToText();
      out << "]\n    ends";
      // The formula is written next to the position because the two can fail apart: a heading may
      // stand in the right place and yet have lost the formula that keeps it there.
      for (const char* cell : {"BeginX", "BeginY", "EndX", "EndY"})
        out << " " << cell << "=" << shape.CellByName(cell)->Formula() << " ("
            << Number(shape.CellByName(cell)->ValueIn(ole::Variant("in"))) << ")";
      out << "\n    height " << Number(shape.CellByName("Height")->ValueIn(ole::Variant("in")))
          << " textwidth \"" << shape.CellByName("User.TextWidth")->Formula() << "\"\n";
    }
    out << GlueDump(*page);
  }
  return out.str();
}

// Runs New List against the dialog itself. A test hands its actions to NewList or MakeList, which
// register them with the driver before the command opens the dialog; the static helpers act on the
// controls as a person would, and what the dialog did is left in caption and stayedOpen.
class ListFormsTest : public ListeningFormbayFixture {
 protected:
  void SetUp() override {
    ListeningFormbayFixture::SetUp();
    // The library's dialogs are wanted here, because the actions work on their real tree, list and
    // buttons.
    Context().Factory = LibraryDialogFactory(ContextRef());
  }

  // Finds a node by its texts. A category and its datasheet can share a name, as in Valves/Valves,
  // so the datasheet is looked for among the category's children; without one the category node
  // itself is returned. A name that is not in the tree throws, so that a mistyped case fails
  // instead of checking nothing.
  static TreeNode& Node(Form& f, const std::string& category, const std::string& datasheet = {}) {
    for (TreeNode* root : f.Get<TreeView>("TreeView1").Nodes().Roots()) {
      if (root->Text() != category) continue;
      if (datasheet.empty()) return *root;
      for (TreeNode* child : root->ChildNodes())
        if (child->Text() == datasheet) return *child;
    }
    throw std::runtime_error("no node " + category + "/" + datasheet);
  }
  // Turns the check mark over: calling it a second time for the same node unchecks it, and the
  // tests use it for both. The tree gets the focus first, as it would from a click.
  static void Check(Form& f, const std::string& category, const std::string& datasheet = {}) {
    auto& tree = f.Get<TreeView>("TreeView1");
    tree.SetFocus();
    tree.UserCheck(Node(f, category, datasheet));
  }
  // Turns a field's check mark over and stops at the first match. The comparison minds case, so
  // "Capacity" and "CAPACITY" are two different entries, and a field that is not offered throws.
  static void CheckField(Form& f, const std::string& field) {
    auto& list = f.Get<ListBox>("lstFields");
    for (std::int16_t i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == field) {
        list.UserCheckItem(i);
        return;
      }
    throw std::runtime_error("no field " + field);
  }
  // Makes a field the current line, the one the move buttons act on, and leaves its check mark as
  // it is. A field that is not offered is passed over without an error, unlike in CheckField.
  static void Current(Form& f, const std::string& field) {
    auto& list = f.Get<ListBox>("lstFields");
    for (std::int16_t i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == field) list.UserClickItem(i);
  }
  // The offered fields, a checked one followed by "*".
  static std::string Offered(Form& f) {
    // Gives the list in its present order, so that moves show as well as check marks, in the same
    // form as Marked.
    const auto& list = f.Get<ListBox>("lstFields");
    std::string text;
    for (std::int16_t i = 0; i < list.ListCount(); ++i)
      text += (i ? "," : "") + list.List(i) + (list.Selected(i) ? "*" : "");
    return text;
  }
  // Runs New List, as the dispatcher runs its command, with the actions on
  // the dialog; OK when `ok`; a dialog still open afterwards is cancelled.
  void NewList(const std::function<void(Form&)>& act, bool ok = true) {
    // Registered before the command is given, since the dialog is shown while the command runs.
    // The actions take place inside that run, and caption and stayedOpen can be read once NewList
    // returns.
    driver->OnForm("dlgCreateList", [&](Form& f) {
      caption = f.Caption();
      act(f);
      if (ok) f.Get<CommandButton>("cmdOK").UserClick();
      // An accepted OK closes the form, so one that is still visible has refused. It must then be
      // cancelled, or the dialog would stay open and the command would not end. With `ok` false
      // the dialog is left by the same way.
      stayedOpen = f.Visible();
      if (stayedOpen) f.Get<CommandButton>("cmdCancel").UserClick();
    });
    handler->DoCommand(corva::KSCmd_NewList, nullptr, corva::KS_DoNow);
    // Works off what the command left in the queues, so that the caller sees the finished state.
    RunQueues();
  }
  // New List of the name with the datasheets and fields checked in order.
  void MakeList(const std::string& name, const std::vector<std::pair<std::string, std::string>>& datasheets,
                const Texts& fields, const std::string& basedOn = "None") {
    // The order matters: checking a datasheet refills the field list and drops its check marks, so
    // the fields come after the last datasheet. The order of the datasheets matters too, as it
    // decides the label and unit of a shared field.
    NewList([&](Form& f) {
      f.Get<TextBox>("txtFilename").UserReplace(name);
      // "None" is already chosen in a new dialog and needs no pick.
      if (basedOn != "None") f.Get<forms::ComboBox>("cmbBasedOn").UserPick(basedOn);
      for (const auto& [category, datasheet] : datasheets) Check(f, category, datasheet);
      for (const std::string& field : fields) CheckField(f, field);
    });
  }
  std::string ListFile(const std::string& name) { return Folder() + "Lists/" + name + ".kxt"; }
  // The list form saved and opened again, as a dump.
  std::string Reopened(const std::string& name) {
    // Closing the document before opening it again makes the dump describe what was written to the
    // file and not what was still in memory.
    const auto made = host->CurrentDocument();
    made->Save();
    made->Close();
    const auto document = host->Documents()->OpenWithFlags(ListFile(name), 0);
    const std::string dump = Dump(*document);
    document->Close();
    return dump;
  }

  // Title of the dialog last shown, kept because its message boxes must carry the same title.
  std::string caption;
  // True when the dialog was still open after the actions and, if asked for, OK; after MakeList
  // that means OK was refused.
  bool stayedOpen = false;
};

TEST_F(ListFormsTest, TheFieldListFollowsTheTreeAndTheButtons) {
  using Step = std::function<void(Form&)>;
  struct Case {
    const char* name;
    std::vector<std::pair<Step, std::string>> steps;  // an action and the field list after it
  };
  // Each of these returns a step to be run later, so it captures by value: the names passed in are
  // gone by the time the dialog opens.
  const auto check = [](std::string category, std::string datasheet = {}) -> Step {
    return [=](Form& f) { Check(f, category, datasheet); };
  };
  const auto field = [](std::string name) -> Step { return [=](Form& f) { CheckField(f, name); }; };
  const auto click = [](std::string button) -> Step {
    return [=](Form& f) { f.Get<CommandButton>(button).UserClick(); };
  };
  const auto current = [](std::string name) -> Step { return [=](Form& f) { Current(f, name); }; };
  // A click turns the box over, so the same step switches to the checked fields and back again.
  const auto selectedOnly = [](Form& f) { f.Get<CheckBox>("chkSelFields").UserClick(); };
  // What the equipment adds to a list that already holds the valves' fields, so Area and Tag are
  // missing. It begins with a comma because it is appended to another list.
  const std::string equipmentOnly =
      ",Capacity,Description,Design Pressure,Design Temperature,Equipment Type,Manufacturer,Material";
  // What the pipelines add after the equipment. After the valves, which lack them, Design Pressure
  // and Design Temperature have to be put in front.
  const std::string pipelinesOnly = ",Flow Rate,Fluid,Insulation,Nominal Size,Pipe Class";
  // What the valves add after the pipelines; Area is in it because the pipelines have no such
  // field.
  const std::string valvesOnly = ",Area,Body Material,Fail Open,Operator,Pressure Class,Size,Valve Type";
  const std::string sizeChecked = Marked(kValves, {"Size"});
  // Each step names the whole list expected after it. In the first case nine equipment fields grow
  // by five from the pipelines, and unchecking the equipment leaves the pipelines' own eight,
  // shared ones included. In the snapshot case, Area unchecked in the short list comes back
  // checked, because the full list is restored as it was. In the last moves Size goes from sixth
  // place to fifth and fourth and back to fifth, and keeps its check mark.
  const Case cases[] = {
      {"a shared field offered once, kept while one of its datasheets stays checked",
       {{check("Equipment", "Equipment"), kEquipment},
        {check("Pipelines", "Pipelines"), std::string(kEquipment) + pipelinesOnly},
        {check("Equipment", "Equipment"), kPipelines},
        {check("Pipelines", "Pipelines"), ""}}},
      {"every refill drops the check marks",
       {{check("Valves", "Valves"), kValves},
        {field("Size"), sizeChecked},
        {check("Pipelines", "Pipelines"),
         std::string(kValves) + ",Design Pressure,Design Temperature" + pipelinesOnly}}},
      {"checking a category offers its datasheets' fields only, until the next uncheck",
       {{check("Valves", "Valves"), kValves},
        {check("Equipment"), kEquipment},
        {check("Equipment", "Equipment"), kValves},
        {check("Equipment", "Equipment"), std::string(kValves) + equipmentOnly}}},
      {"a category checked after one of its datasheets offers that datasheet's fields",
       {{check("Equipment", "Equipment"), kEquipment},
        {check("Equipment"), kEquipment},
        {field("Capacity"), Marked(kEquipment, {"Capacity"})},
        {check("Valves", "Valves"),
         std::string(kEquipment) +
             ",Body Material,Fail Open,Operator,Pressure Class,Size,Valve Type"},
        {check("Valves"), kValves}}},
      {"unchecking a category takes its datasheets' fields away",
       {{check("Pipelines"), kPipelines},
        {check("Valves", "Valves"), std::string(kPipelines) + valvesOnly},
        {check("Pipelines"), kValves}}},
      {"show selected only and back restores the snapshot",
       {{check("Valves", "Valves"), kValves},
        {field("Area"), Marked(kValves, {"Area"})},
        {field("Size"), Marked(kValves, {"Area", "Size"})},
        {selectedOnly, "Area*,Size*"},
        {field("Area"), "Area,Size*"},
        {selectedOnly, Marked(kValves, {"Area", "Size"})}}},
      {"show selected only with nothing checked",
       {{check("Valves", "Valves"), kValves}, {selectedOnly, ""}, {selectedOnly, kValves}}},
      {"select all and deselect all",
       {{check("Valves", "Valves"), kValves},
        {click("cmdSelectAll"),
         Marked(kValves, Texts{"Area", "Body Material", "Fail Open", "Operator", "Pressure Class",
                               "Size", "Tag", "Valve Type"})},
        {click("cmdUnSelectAll"), kValves}}},
      {"move up and down, nothing at the edges",
       {{check("Valves", "Valves"), kValves},
        {current("Area"), kValves},
        {click("cmdMoveUp"), kValves},
        {current("Valve Type"), kValves},
        {click("cmdMoveDown"), kValves},
        {field("Size"), sizeChecked},
        {current("Size"), sizeChecked},
        {click("cmdMoveUp"),
         "Area,Body Material,Fail Open,Operator,Size*,Pressure Class,Tag,Valve Type"},
        {click("cmdMoveUp"),
         "Area,Body Material,Fail Open,Size*,Operator,Pressure Class,Tag,Valve Type"},
        {click("cmdMoveDown"),
         "Area,Body Material,Fail Open,Operator,Size*,Pressure Class,Tag,Valve Type"}}},
      {"a category without datasheets only refills the list",
       {{check("Valves", "Valves"), kValves},
        {field("Size"), sizeChecked},
        {check("Spare"), kValves}}},
  };
  // Moving the Instruments datasheet to Spare and back again leaves Spare as a category with no
  // datasheets, which the last case checks.
  ASSERT_TRUE(project->UpdateCategory("Instruments", "Spare"));
  ASSERT_TRUE(project->UpdateCategory("Instruments", "Instruments"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a new dialog that is cancelled at the end, so no list form is made and no
    // check mark carries over to the next case.
    NewList(
        [&](Form& f) {
          for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            c.steps[i].first(f);
            // Compared after each step, not just at the end, since a later refill could hide a
            // wrong list in between.
            EXPECT_EQ(Offered(f), c.steps[i].second);
          }
        },
        false);
  }
}

TEST_F(ListFormsTest, TheTreeShowsEveryCategoryExpandedAndShadesAPartlyCheckedOne) {
  NewList(
      [&](Form& f) {
        auto& tree = f.Get<TreeView>("TreeView1");
        Texts keys;
        for (TreeNode* node : tree.Nodes().InDisplayOrder()) keys.push_back(node->Key() + "=" + node->Text());
        // The keys number the categories in display order and the datasheets within their
        // category, so "Datasheet0 Cat3" is the first datasheet of the fourth category.
        EXPECT_EQ(keys, (Texts{"Cat0=Equipment", "Datasheet0 Cat0=Equipment", "Cat1=Instruments",
                               "Datasheet0 Cat1=Instruments", "Cat2=Pipelines", "Datasheet0 Cat2=Pipelines",
                               "Cat3=Valves", "Datasheet0 Cat3=Valves"}));
        TreeNode& valves = Node(f, "Valves");
        EXPECT_TRUE(valves.Expanded());
        tree.SetFocus();
        tree.UserCollapse(valves);
        // The dialog does not let a person fold a category: it is open again right after the
        // attempt.
        EXPECT_TRUE(valves.Expanded());
        // Folded from code this time, so that the double-click has something to open; otherwise
        // the next check would pass on the state left by the step before.
        valves.Expanded(false);
        tree.UserDblClick();
        EXPECT_TRUE(valves.Expanded());

        Check(f, "Valves");
        // Checking the category has checked its datasheet along with it.
        EXPECT_TRUE(Node(f, "Valves", "Valves").Checked());
        Check(f, "Valves", "Valves");
        EXPECT_TRUE(valves.Checked());
        // With its one datasheet unchecked the category stays checked, and light grey marks it as
        // partly chosen. Checking the datasheet again brings back white.
        EXPECT_EQ(valves.BackColor(), forms::kColorLightGrey);
        Check(f, "Valves", "Valves");
        EXPECT_EQ(valves.BackColor(), forms::kColorWhite);
        // A datasheet of an unchecked category leaves the category's background alone.
        Check(f, "Pipelines", "Pipelines");
        Check(f, "Pipelines", "Pipelines");
        // Compared with a category that was not touched instead of a fixed colour, because the
        // point is that the background was left as it was.
        EXPECT_EQ(Node(f, "Pipelines").BackColor(), Node(f, "Equipment").BackColor());
        // MakeList relies on this first entry when it leaves the box alone.
        EXPECT_EQ(f.Get<forms::ComboBox>("cmbBasedOn").List(0), "None");
      },
      false);
}

// The label normally comes first, with the unit in brackets on a second line. A unit of "None"
// gives no second line. A label of "None" gives way to the field name when the unit is "None" too,
// but with a real unit it stands, as in "None" over "(m3/h)".
TEST(ListHeadings, HeadingTextRule) {
  struct Case {
    std::string label, unit, field, text;
  } const cases[] = {
      {"Design Pressure", "bar", "Design Pressure", "Design Pressure\r\n(bar)"},
      {"Type", "None", "Equipment Type", "Type"},
      {"None", "None", "Description", "Description"},
      {"None", "m3/h", "Capacity", "None\r\n(m3/h)"},
  };
  // The rule needs nothing but a dialogs part on an empty context, so these tests run without a
  // host or a project.
  const auto context = std::make_shared<DialogsContext>();
  const DialogsPart part(context);
  for (const Case& c : cases) EXPECT_EQ(CCreateList::HeadingText(part, c.label, c.unit, c.field), c.text) << c.field;
}

// Widths are added up until the next heading would pass 70% of the page width, 7 on a page 10
// wide. For 4, 4, 3, 0.5, 3.1 the second 4 would make 8 and opens page 2; 4 and 3 make exactly 7
// and stay together; 0.5 would make 7.5 and opens page 3, where 3.1 joins it. A heading wider than
// 7 opens a page only if another stands before it, so there is no empty first page.
TEST(ListHeadings, PagingAtSeventyPercentOfThePageWidth) {
  using Pages = std::vector<std::int16_t>;
  struct Case {
    const char* name;
    std::vector<double> widths;
    double pageWidth;
    Pages pages;
  } const cases[] = {
      {"exactly 70% fits", {1.5, 1.5, 1.5, 2.45}, 10, {1, 1, 1, 1}},
      {"one more heading starts page 2", {1.5, 1.5, 1.5, 2.45, 0.5}, 10, {1, 1, 1, 1, 2}},
      {"the running width starts again on page 2", {4, 4, 3, 0.5, 3.1}, 10, {1, 2, 2, 3, 3}},
      {"a single over-wide heading stays", {9}, 10, {1}},
      {"an over-wide heading after others starts its own page and stays", {1, 9, 1}, 10, {1, 2, 3}},
      {"no headings", {}, 10, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CCreateList::PagesOf(c.widths, c.pageWidth), c.pages) << c.name;
}

// Cases that differ only in the locale share one golden file: the decimal comma of the user's
// settings must not reach the formulas, the shape data or the saved file.
TEST_F(ListFormsTest, AListFormMadeSavedAndOpenedAgainMatchesItsGoldenDump) {
  struct Case {
    const char* golden;
    // The host language decides the measuring unit of the new form: 1031 goes with the millimetre
    // dump, 1033 with those in inches.
    std::int32_t language;
    bool commaLocale;
    std::vector<std::pair<std::string, std::string>> datasheets;
    Texts fields;
  } const cases[] = {
      // A field only from Equipment, one only from Pipelines, one from both
      // (label and unit from Pipelines, the last), and Tag, which gets no value heading.
      {"two-datasheets.txt", 1033, false, {{"Equipment", "Equipment"}, {"Pipelines", "Pipelines"}},
       {"Capacity", "Tag", "Flow Rate", "Design Pressure"}},
      {"two-datasheets.txt", 1033, true, {{"Equipment", "Equipment"}, {"Pipelines", "Pipelines"}},
       {"Capacity", "Tag", "Flow Rate", "Design Pressure"}},
      {"millimetres.txt", 1031, false, {{"Valves", "Valves"}}, {"Size", "Valve Type"}},
      {"millimetres.txt", 1031, true, {{"Valves", "Valves"}}, {"Size", "Valve Type"}},
      // Six headings of 1 in. on a page 8.5 in. wide: five fit into 5.95 in.
      {"two-pages.txt", 1033, false, {{"Equipment", "Equipment"}},
       {"Area", "Equipment Type", "Description", "Design Pressure", "Design Temperature", "Capacity", "Material"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.golden) + (c.commaLocale ? " comma" : ""));
    ole::Locale comma = ole::Locale::Current();
    comma.decimalSeparator = ",";
    comma.thousandSeparator = ".";
    // With the comma taken by decimals the list separator has to be another character, so the
    // three are changed together.
    comma.listSeparator = ";";
    // The scope lasts to the end of the loop body, so the form is made, saved and read back under
    // the comma locale, and the next case starts from the usual one.
    std::optional<ole::LocaleScope> locale;
    if (c.commaLocale) locale.emplace(comma);
    host->SetLanguage(c.language);
    ForgetMessages();
    // A fresh name for each case, since OK refuses a name that another document of the project
    // has.
    const std::string name = "List " + std::to_string(++n);
    MakeList(name, c.datasheets, c.fields);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(Messages(), Texts{});
    // The form is registered in the project as a list by the command itself, before the test saves
    // anything.
    EXPECT_EQ(project->GetDocType(ListFile(name)), corva::pidDocTypeList);
    const std::string dump = Reopened(name);
    // The dump is passed along as well as compared, which lets the same call write the golden file
    // when regenerating is asked for.
    EXPECT_EQ(dump, test::Golden(dump, "listforms/" + std::string(c.golden)))
        << "regenerate with FORMBAY_UPDATE_GOLDEN=1";
  }
}

TEST_F(ListFormsTest, TheValueHeadingsComeFromTheChosenFieldsOfTheCheckedDatasheets) {
  // The pipelines' "Design Pressure" gets a label of its own, and they get
  // a field "CAPACITY", a name the equipment has but for its case.
  const auto pressure = project->GetFieldInfo("Pipelines", {"Design Pressure"}).front()->Duplicate();
  // The copy is changed and then handed to UpdateFieldInfo, so just the pipelines get the new
  // label and the equipment's field of the same name keeps its own.
  pressure->SetLabel("Line Pressure");
  ASSERT_TRUE(project->UpdateFieldInfo("Pipelines", "Design Pressure", pressure));
  // Starts as a copy of Flow Rate to have a complete field to add, and is then given the new name
  // and label.
  const auto capacity = project->GetFieldInfo("Pipelines", {"Flow Rate"}).front()->Duplicate();
  capacity->SetFieldName("CAPACITY");
  capacity->SetLabel("Line Capacity");
  ASSERT_TRUE(project->AddField("Pipelines", "CAPACITY", capacity));
  // The first two cases choose the same field from the same two datasheets in opposite order. With
  // the pipelines last the heading reads "Line Pressure", with the equipment last "Design
  // Pressure", and the datasheet list turns round with them. An empty datasheet name in a case
  // checks the category itself.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> datasheets;  // checked in this order
    Texts fields;
    Texts headings;  // text, field and datasheet list of each value heading
  } const cases[] = {
      {"the label and unit of the last datasheet that has the field",
       {{"Equipment", "Equipment"}, {"Pipelines", "Pipelines"}},
       {"Design Pressure"},
       {"Line Pressure\\r\\n(bar) | Design Pressure | Equipment,Pipelines"}},
      {"the datasheets in the order they were checked",
       {{"Pipelines", "Pipelines"}, {"Equipment", "Equipment"}},
       {"Design Pressure"},
       {"Design Pressure\\r\\n(bar) | Design Pressure | Pipelines,Equipment"}},
      // The project finds "CAPACITY" for "Capacity": the pipelines, last, give the label.
      {"names equal but for case give one heading, for the first",
       {{"Equipment", "Equipment"}, {"Pipelines", "Pipelines"}},
       {"Capacity", "CAPACITY"},
       {"Line Capacity\\r\\n(m3/h) | Capacity | Equipment,Pipelines"}},
      {"a category checked after one of its datasheets keeps that datasheet's field",
       {{"Equipment", "Equipment"}, {"Equipment", ""}},
       {"Design Pressure"},
       {"Design Pressure\\r\\n(bar) | Design Pressure | Equipment"}},
      {"every heading carries the datasheets of all headings, Tag gets none",
       {{"Valves", "Valves"}, {"Instruments", "Instruments"}},
       {"Tag", "Size", "Service"},
       {"Size\\r\\n(mm) | Size | Valves,Instruments", "Service | Service | Valves,Instruments"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages from the case before are dropped, so that the check after MakeList speaks for this
    // form alone.
    ForgetMessages();
    MakeList("Headings " + std::to_string(++n), c.datasheets, c.fields);
    EXPECT_EQ(Messages(), Texts{});
    // Taken from the open documents by file name, so the headings are read as the command placed
    // them, without saving first.
    const auto document = host->Documents()->Item(ole::Variant("Headings " + std::to_string(n) + ".kxt"));
    const auto page = document->Pages()->Item(ole::Variant(1));
    Texts headings;
    for (std::int32_t i = 1; i <= page->Shapes()->Count(); ++i) {
      tavlo::TavloShape& shape = *page->Shapes()->Item(ole::Variant(i));
      ledgery::CShapeParser data;
      data.SetData3(shape.Data3());
      // The Tag heading is placed even when Tag was not chosen; it is no value heading and would
      // stand in each expected list.
      if (data.FieldName() == "Tag") continue;
      std::string datasheets;
      const ole::SafeArray list = data.DatasheetList();
      for (std::int32_t k = list.LBound(); k <= list.UBound(); ++k)
        datasheets += (k > list.LBound() ? "," : "") + list.At(k).ToText();
      headings.push_back(Escaped(shape.Text()) + " | " + data.FieldName() + " | " + datasheets);
    }
    EXPECT_EQ(headings, c.headings);
    document->Close();
  }
}

TEST_F(ListFormsTest, OkRefusesANameOrAChoiceItCannotMakeAndMakesNothing) {
  // The name is checked against the project without regard to case or the .kxt extension, so
  // "valve list.kxt" collides with "Valve List". Tag chosen alone counts as no choice, because it
  // gives no value heading.
  struct Case {
    std::string name;
    Texts fields;
    std::string message;
    std::int32_t icon;
  } const cases[] = {
      {"", {"Size"}, "Please enter a name in the Name field.", corva::kMbInformation},
      {"Lists/../Valves", {"Size"}, "You have entered an invalid filename.", corva::kMbExclamation},
      {"Valve List", {"Size"}, "Another document already uses this name.  Please choose another.",
       corva::kMbExclamation},
      {"valve list.kxt", {"Size"}, "Another document already uses this name.  Please choose another.",
       corva::kMbExclamation},
      {"Tags", {"Tag"}, "No field has been selected.", corva::kMbInformation},
      {"Nothing", {}, "No field has been selected.", corva::kMbInformation},
  };
  // Counted before the first attempt; the number must be the same after each refusal, which shows
  // that no half-made form was left open.
  const std::size_t documents = static_cast<std::size_t>(host->Documents()->Count());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "/" + c.message);
    ForgetMessages();
    MakeList(c.name, {{"Valves", "Valves"}}, c.fields);
    // A refusal keeps the dialog open, so the user can correct the entry and press OK again.
    EXPECT_TRUE(stayedOpen);
    const auto boxes = MessageBoxes();
    // An assertion, because the checks below read the first box and need it to exist.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, c.message);
    // The icon sits in the second hex digit of a message box style; masking keeps the choice of
    // buttons out of the comparison.
    EXPECT_EQ(boxes[0].style & 0xF0, c.icon);
    EXPECT_EQ(boxes[0].title, caption);
    EXPECT_EQ(static_cast<std::size_t>(host->Documents()->Count()), documents);
  }
  // The list forms of the default project and no others: a refused OK registers nothing either.
  EXPECT_EQ(project->GetDocListByType(corva::pidDocTypeList),
            (Texts{"Equipment List", "Instrument Index", "Line List", "Valve List"}));
  EXPECT_FALSE(fs::exists(ListFile("Tags")));
  EXPECT_FALSE(fs::exists(ListFile("Nothing")));
}

TEST_F(ListFormsTest, TheTemplateDocksTheListStencilAndTheSavedFormBringsItWhenOpenedAgain) {
  const std::string stencil = (Solution() / "Stencils" / "List.kxs").string();
  MakeList("Docked", {{"Valves", "Valves"}}, {"Size"});
  EXPECT_EQ(Messages(), Texts{});
  EXPECT_EQ(host->CurrentWindow()->DockedStencilNames().ToStrings(), Texts{stencil});
  EXPECT_GT(host->CurrentDocument()->Pages()->Item(ole::Variant(1))->Shapes()->Count(), 0);
  // Counted while both the form and its stencil are open, to compare with the number after opening
  // the form again.
  const std::int32_t open = host->Documents()->Count();
  host->CurrentDocument()->Save();
  host->CurrentDocument()->Close();
  // The stencil is closed too; if it stayed open, its being there afterwards would not prove that
  // the form brought it.
  host->Documents()->Item(ole::Variant(stencil))->Close();
  (void)host->Documents()->OpenWithFlags(ListFile("Docked"), 0);
  EXPECT_EQ(host->CurrentWindow()->DockedStencilNames().ToStrings(), Texts{stencil});
  // One file was opened, yet the count is back to where both were open, so the stencil came with
  // the form.
  EXPECT_EQ(host->Documents()->Count(), open);
}

TEST_F(ListFormsTest, AMissingTemplateOrStencilIsToldAndAMadeFormStaysRegistered) {
  const fs::path stencil = Solution() / "Stencils" / "List.kxs";
  const fs::path aside = home.Path() / "List.kxs";
  // Moved aside and not deleted, because the second half of the test needs it back in place.
  fs::rename(stencil, aside);
  // Nor is it where the template was saved from: the template docks a stencil that is gone.
  const fs::path listTemplate = DefaultProject() / "New List.kxt";
  std::string text;
  {
    // Read and written in binary, so that nothing but the path changes in the template.
    std::ifstream in(listTemplate, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
  }
  const std::size_t at = text.find("<stencil path=\"");
  // Without this the position would be npos and the replacement below would work on a place that
  // has nothing to do with a path.
  ASSERT_NE(at, std::string::npos) << "New List.kxt docks no stencil";
  const std::size_t from = at + std::string("<stencil path=\"").size();
  // Replaces the text up to the closing quote, whatever its length, with a path in a folder that
  // does not exist.
  text.replace(from, text.find('"', from) - from, (home.Path() / "gone" / "List.kxs").string());
  // The stream is a temporary, closed at the end of the statement, so the new template is
  // completely on disk before the command reads it.
  std::ofstream(listTemplate, std::ios::binary | std::ios::trunc) << text;
  ForgetMessages();
  MakeList("No Stencil", {{"Valves", "Valves"}}, {"Size"});
  EXPECT_EQ(Messages(), Texts{"The List.kxs stencil is not included in your KS directory"});
  // The missing stencil is found out after the document was made: the form is registered and open
  // but has no headings on its page.
  EXPECT_EQ(project->GetDocType(ListFile("No Stencil")), corva::pidDocTypeList);
  EXPECT_EQ(host->CurrentDocument()->Pages()->Item(ole::Variant(1))->Shapes()->Count(), 0);
  // The empty form is closed and taken out of the project before the next half begins.
  host->CurrentDocument()->Close();
  EXPECT_TRUE(project->RemoveDocument(ListFile("No Stencil")));
  // Goes back before the template is moved, as both use the same place aside, and so that the
  // missing template is the one thing wrong in what follows.
  fs::rename(aside, stencil);

  fs::rename(listTemplate, aside);
  ForgetMessages();
  MakeList("No Template", {{"Valves", "Valves"}}, {"Size"});
  EXPECT_EQ(Messages(), Texts{"Could not find Based On file: " + project->DefaultProjectPath() + "New List.kxt"});
  // Here the command stops before making anything: no file and no entry in the project, unlike
  // with the missing stencil.
  EXPECT_EQ(project->GetDocType(ListFile("No Template")), corva::pidDocTypeUnknown);
  EXPECT_FALSE(fs::exists(ListFile("No Template")));
  fs::rename(aside, listTemplate);
}

TEST_F(ListFormsTest, ASheetFormatGivesTheFirstPageItsShapesBeforeTheHeadings) {
  MakeList("Formatted", {{"Valves", "Valves"}}, {"Size"}, "Title Block");
  EXPECT_EQ(Messages(), Texts{});
  const auto page = host->CurrentDocument()->Pages()->Item(ole::Variant(1));
  Texts texts;
  for (std::int32_t n = 1; n <= page->Shapes()->Count(); ++n)
    texts.push_back(Escaped(page->Shapes()->Item(ole::Variant(n))->Text()));
  // Guards the iterator arithmetic below, which needs two texts at least.
  ASSERT_GE(texts.size(), 2u);
  // The format's own shapes come first and their number does not matter here; the headings are the
  // last two, Tag before the chosen field.
  EXPECT_EQ((Texts{texts.end() - 2, texts.end()}), (Texts{"Tag", "Size\\r\\n(mm)"}));
}

TEST_F(ListFormsTest, TheCommandRunsInTheDispatchersScopeSoItsPagesAreNoCommands) {
  driver->OnForm("dlgCreateList", [&](Form& f) {
    f.Get<TextBox>("txtFilename").UserReplace("Scoped");
    Check(f, "Equipment", "Equipment");
    // All nine equipment fields are chosen to make the headings overflow, so that the command has
    // to add a second page.
    f.Get<CommandButton>("cmdSelectAll").UserClick();
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  // Emptied just before the command, so that what is found afterwards was sent because of it.
  recorder->received.clear();
  handler->DoCommand(corva::KSCmd_NewList, nullptr, corva::KS_DoNow);
  RunQueues();
  // Makes sure that a page really was added; with one page the loop below would prove nothing.
  EXPECT_EQ(host->CurrentDocument()->Pages()->Count(), 2);
  for (const auto& received : recorder->received) EXPECT_NE(received.command, corva::KSCmd_PageAdded);
  // The same page added outside the command is told.
  (void)host->CurrentDocument()->Pages()->Add();
  RunQueues();
  // The counter-check: a page added by hand must be told, or the loop above would pass simply
  // because the recorder hears of no page at all.
  bool told = false;
  for (const auto& received : recorder->received) told = told || received.command == corva::KSCmd_PageAdded;
  EXPECT_TRUE(told);
}

// The master's own shape data reads as a list field without a field, so
// that the heading copies list generation drops on further pages are
// chained; it offers every cell the headings and the list cells use.
TEST_F(ListFormsTest, TheListStencilsMasterReadsAsAListFieldAndOffersTheCellsOfHeadingsAndCells) {
  const auto stencil = host->Documents()->OpenWithFlags("List.kxs", 0);
  const auto master = stencil->Masters()->ItemByName("Field shape");
  ASSERT_TRUE(master);
  const auto drawing = NewDrawing();
  const auto page = drawing->Pages()->Item(ole::Variant(1));
  const auto shape = page->Place(master, 3, 3);
  ledgery::CShapeParser data;
  data.SetData3(shape->Data3());
  EXPECT_EQ(data.ShapeType(), ledgery::pidTypeListField);
  EXPECT_EQ(data.FieldName(), "");
  // The shape must have a begin and an end point, since headings are placed and glued by those.
  EXPECT_TRUE(shape->IsOneDimensional());
  for (const char* cell : {"BeginX", "BeginY", "EndX", "EndY", "Width", "Height", "Connections.X1",
                           "Connections.X2", "User.TextWidth", "Char.Style"})
    EXPECT_TRUE(shape->HasCell(cell)) << cell;
  EXPECT_TRUE(shape->HasCellAt(242, 2, 0));
  // Stood upright, the next heading glued to its connection points stands
  // right beside it.
  shape->CellByName("BeginX")->SetFormula("2 in.");
  // The begin point at 5 and the end point at 5.5 over the same x stand the shape upright, half an
  // inch high, with its base along the bottom.
  shape->CellByName("BeginY")->SetFormula("5 in.");
  shape->CellByName("EndX")->SetFormula("2 in.");
  shape->CellByName("EndY")->SetFormula("5.5 in.");
  const auto next = page->Place(master, 3, 3);
  // The end point goes to the first connection point and the begin point to the second, so the
  // next heading takes its position and its height from the one before it.
  next->CellByName("EndX")->AttachTo(shape->CellByName("Connections.X1"));
  next->CellByName("BeginX")->AttachTo(shape->CellByName("Connections.X2"));
  const ole::Variant inches("in");
  // The connection points lie on the right side, one inch from the line through the ends, so x
  // goes from 2 to 3 while both heights stay the same.
  EXPECT_DOUBLE_EQ(next->CellByName("BeginX")->ValueIn(inches), 3);
  EXPECT_DOUBLE_EQ(next->CellByName("BeginY")->ValueIn(inches), 5);
  EXPECT_DOUBLE_EQ(next->CellByName("EndX")->ValueIn(inches), 3);
  EXPECT_DOUBLE_EQ(next->CellByName("EndY")->ValueIn(inches), 5.5);
}

TEST_F(ListFormsTest, TheDefaultProjectsListFormsHoldHeadingsAsNewListPlacesThem) {
  // Opened where the project says the list form is and dumped without saving, so the project's own
  // file stays as it was.
  const auto document = host->Documents()->OpenWithFlags(project->GetFullName("Valve List", corva::pidDocTypeList), 0);
  const std::string dump = Dump(*document);
  EXPECT_EQ(dump, test::Golden(dump, "listforms/default-valve-list.txt"))
      << "regenerate with FORMBAY_UPDATE_GOLDEN=1";
}

}  // namespace
}  // namespace formbay::test
