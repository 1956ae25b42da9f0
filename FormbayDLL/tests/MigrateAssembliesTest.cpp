// The record of a document's old shapes and the assemblies of its pages:
// which shapes are recorded and found together, what an index outside the
// record answers, and the grouping in a hidden page window.
#include <gtest/gtest.h>

#include <functional>

#include "ConversionFixture.h"
#include "FormbayDLL/Conversion/CAssembly.h"
#include "FormbayDLL/Conversion/CMigrateAssemblies.h"
#include "FormbayDLL/Conversion/CMigrateShapes.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloSelection.h"

namespace formbay::test {
namespace {

// The group id is the third item after the first colon: Member("7") gives
// "PID5:1,0,7,Equipment,Equipment:::". The id "0" stands for no group.
std::string Member(const std::string& group) { return "PID5:1,0," + group + ",Equipment,Equipment:::"; }
// The literal is split after the escapes because a hex escape takes in every hex digit that
// follows: "\x061" would be one escape, and the E of "Equipment" is a hex digit too. Adjacent
// literals are joined after the escapes have been read.
const char* const kCurrent = "PID6\x06" "1\x05" "0\x05" "Equipment\x05" "Equipment\x06\x06\x06";

class MigrateAssembliesTest : public ConversionFixture {
 protected:
  // A drawing of the project in the active window, with as many pages as
  // given; on each, one rectangle per group id, named "<page>.<shape>" from 1.
  std::shared_ptr<tavlo::TavloDocument> Drawing(const std::vector<std::vector<std::string>>& pages) {
    // The counter gives each drawing its own name, as a test may make several in turn.
    ActiveDrawing("Assemblies " + std::to_string(++drawings_) + ".kxd");
    const auto document = host->CurrentWindow()->Document();
    for (std::size_t p = 0; p < pages.size(); ++p) {
      // The document already has its first page, so a page is added from the second one on. The
      // list is fetched again afterwards in order to contain it.
      if (p > 0) document->Pages()->Add();
      const auto page = document->PageList()[p];
      for (std::size_t s = 0; s < pages[p].size(); ++s)
        Shape(page, Member(pages[p][s]), std::to_string(p + 1) + "." + std::to_string(s + 1));
    }
    return document;
  }
  // Keeps the order in which the assembly holds its shapes, so the comparisons check order as well
  // as membership.
  static std::vector<std::string> NamesOf(const CAssembly& assembly) {
    std::vector<std::string> names;
    for (const auto& shape : assembly.Shapes()) names.push_back(shape->Name());
    return names;
  }

 private:
  int drawings_ = 0;
};

TEST_F(MigrateAssembliesTest, ShapesSharingAGroupIdOnAPageMakeOneAssembly) {
  struct Expected {
    std::string id;
    std::vector<std::string> members;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> pages;
    std::vector<std::vector<Expected>> assemblies;  // per page, in the order first met
  };
  const Case cases[] = {
      {"two shapes with 7, one with 0", {{"7", "7", "0"}}, {{{"7", {"1.1", "1.2"}}}}},
      {"the same id on two pages", {{"7"}, {"7"}}, {{{"7", {"1.1"}}}, {{"7", {"2.1"}}}}},
      {"ids differing in case", {{"a", "A", "a"}}, {{{"a", {"1.1", "1.3"}}, {"A", {"1.2"}}}}},
      {"no group id but 0", {{"0", "0"}}, {{}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto document = Drawing(c.pages);
    for (std::size_t p = 0; p < c.pages.size(); ++p) {
      // One search object per page: the id "7" on two pages must give two separate assemblies,
      // each holding its own page's shape.
      CMigrateAssemblies found{ContextRef()};
      found.FindAssemblies(document->PageList()[p]);
      EXPECT_EQ(found.AssemblyPage(), document->PageList()[p]);
      // The count catches assemblies that the case does not list, such as one made for the id "0",
      // which the lookups by id below would miss.
      ASSERT_EQ(found.Count(), static_cast<std::int32_t>(c.assemblies[p].size()));
      for (const Expected& e : c.assemblies[p]) {
        const CAssembly* assembly = found.Assembly(e.id);
        ASSERT_TRUE(assembly) << e.id;
        EXPECT_EQ(NamesOf(*assembly), e.members) << e.id;
      }
    }
    document->Close();
  }
}

TEST_F(MigrateAssembliesTest, OnlyTopLevelShapesOfVersion5Count) {
  const auto document = Drawing({{"7"}});
  const auto page = document->PageList().front();
  Shape(page, kCurrent, "Current");
  const auto inner = Shape(page, Member("7"), "Inner");
  // Grouping moves Inner below Outer, so it no longer counts although it carries the same id "7"
  // as shape 1.1. Outer itself has been given no data string.
  page->Group({inner, page->DrawRectangle(3, 3, 4, 4)})->SetName("Outer");
  CMigrateAssemblies found{ContextRef()};
  found.FindAssemblies(page);
  ASSERT_TRUE(found.Assembly("7"));
  EXPECT_EQ(NamesOf(*found.Assembly("7")), std::vector<std::string>{"1.1"});

  // The record of old shapes must pass over the same shapes as the search for assemblies, leaving
  // 1.1 as its one entry.
  CMigrateShapes record{ContextRef()};
  record.Add(document);
  ASSERT_EQ(record.PageCount(), 1);
  ASSERT_EQ(record.ShapeCount(0), 1);
  EXPECT_EQ(record.HostShape(0, 0)->Name(), "1.1");
}

TEST_F(MigrateAssembliesTest, AShapeAddedTwiceIsHeldOnceUnderItsGuid) {
  const auto page = Drawing({{"7", "7"}})->PageList().front();
  const auto first = page->FindByName("1.1");
  // The shape starts without a guid, and the last check shows that adding it assigns one. That
  // guid is how the second Add recognises the shape.
  ASSERT_EQ(first->GuidText(), "");
  CAssembly assembly{ContextRef()};
  assembly.Add(first);
  assembly.Add(first);
  assembly.Add(page->FindByName("1.2"));
  EXPECT_EQ(NamesOf(assembly), (std::vector<std::string>{"1.1", "1.2"}));
  EXPECT_NE(first->GuidText(), "");
}

TEST_F(MigrateAssembliesTest, TheRecordIsNumberedFromTheFirstPageAndShapeAndLogsWhatItLacks) {
  // The second page is empty, to show that it still takes a number in the record. The shape with
  // group id "0" is recorded as well, although it would form no assembly.
  const auto document = Drawing({{"0", "7"}, {}});
  document->PageList()[0]->SetName("Unit 1");
  CMigrateShapes record{ContextRef()};
  record.Add(document);
  ASSERT_EQ(record.PageCount(), 2);
  EXPECT_EQ(record.PageName(0), "Unit 1");
  EXPECT_EQ(record.ShapeCount(0), 2);
  EXPECT_EQ(record.ShapeCount(1), 0);
  EXPECT_EQ(record.HostShape(0, 1)->Name(), "1.2");
  EXPECT_TRUE(record.Item(0, 1));
  // Drops what has been logged so far, so that each case below sees just the entry from its own
  // call.
  NewLog();

  struct Case {
    const char* what;
    std::function<bool()> call;  // true when the answer is "nothing"
    testsupport::LogEntry logged;
  };
  const Case cases[] = {
      {"a shape beyond the page's", [&] { return !record.Item(0, 2); },
       {corva::KSLogTypeError, "Unable to find shape in CMigrateShapes", "CMigrateShapes.Item(0,2)"}},
      {"a page beyond the record", [&] { return !record.Item(2, 0); },
       {corva::KSLogTypeError, "Unable to find page in CMigrateShapes", "CMigrateShapes.Item(2,0)"}},
      {"the shapes of a missing page", [&] { return record.ShapeCount(5) == 0; },
       {corva::KSLogTypeError, "Unable to find page in CMigrateShapes", "CMigrateShapes.ShapeCount(5)"}},
      {"the name of a missing page", [&] { return record.PageName(-1).empty(); },
       {corva::KSLogTypeError, "Unable to find page in CMigrateShapes", "CMigrateShapes.PageName(-1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.call());
    // An index outside the record answers with null, 0 or an empty name instead of throwing, and
    // leaves exactly one entry that names the method and the indexes it was given.
    EXPECT_EQ(NewLog(), std::vector<testsupport::LogEntry>{c.logged});
  }
}

TEST_F(MigrateAssembliesTest, GroupingLeavesTheCurrentWindowCurrentWithNothingSelected) {
  const auto document = Drawing({{"7", "0", "7", "8"}});
  const auto page = document->PageList().front();
  const auto window = host->CurrentWindow();
  // Something is selected beforehand, so that the empty selection checked below is a result of the
  // grouping and not the state it started from.
  window->SelectShape(page->FindByName("1.2"), 2);
  // Unusual values, so that a flag reset to 0 or 1 would be noticed; both must read the same after
  // the grouping.
  host->BatchFlag = 3;
  host->BulkFlag = 4;
  CMigrateAssemblies found{ContextRef()};
  found.FindAssemblies(page);
  found.GroupAssemblies();

  EXPECT_EQ(host->CurrentWindow(), window);
  EXPECT_EQ(window->Selection()->Count(), 0);
  EXPECT_EQ(host->BatchFlag, 3);
  EXPECT_EQ(host->BulkFlag, 4);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  std::vector<std::vector<std::string>> groups;
  for (const auto& shape : page->TopShapes()) {
    // A shape without children was not grouped. Here that is 1.2, whose id is "0" and which the
    // last check finds still directly on the page.
    if (shape->Children().empty()) continue;
    EXPECT_EQ(FormulaAt(*shape, 1, 22, 0), "2");
    std::vector<std::string> members;
    for (const auto& child : shape->Children()) members.push_back(child->Name());
    groups.push_back(members);
  }
  // An assembly of one shape gets a group too: 1.4 is the only shape with the id "8".
  EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{{"1.1", "1.3"}, {"1.4"}}));
  EXPECT_EQ(page->FindByName("1.2")->Parent()->Type(), tavlo::TavloShape::kTypeSheet);
}

TEST_F(MigrateAssembliesTest, FailingAssembliesAreToldOnceAndTheOthersGrouped) {
  const auto document = Drawing({{"1", "2", "3"}});
  const auto page = document->PageList().front();
  CMigrateAssemblies found{ContextRef()};
  found.FindAssemblies(page);
  NewLog();
  // The two failures strike different assemblies. The first fails at GroupSelection and so never
  // reaches WriteFormulas; that leaves the second injected error for the second assembly, and the
  // third goes through.
  host->CallLog().FailNext("TavloWindow.GroupSelection", ole::rt::kInvalidCall, "injected");
  host->CallLog().FailNext("TavloShape.WriteFormulas", ole::rt::kInvalidCall, "injected");
  found.GroupAssemblies();

  // Two assemblies fail but the user sees one message, while the log further down holds an error
  // for each of them.
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].prompt, "There was an error migrating an assembly in this document.");
  EXPECT_EQ(MessageBoxes()[0].title, "Converting drawing");
  // Compares the low byte of the style and ignores higher bits.
  EXPECT_EQ(MessageBoxes()[0].style & 0xFF, 48);
  const auto errors = NewErrors();
  ASSERT_EQ(errors.size(), 2u);
  for (const auto& error : errors) {
    EXPECT_EQ(error.text, "There was an error migrating an assembly in this document.");
    // rfind with position 0 can match only at the start, so this tests a prefix. The 5 is the
    // number under which the injected kInvalidCall is logged.
    EXPECT_EQ(error.details.rfind("CAssembly.Group\r\nErr.Number = 5\r\n", 0), 0u) << error.details;
    EXPECT_NE(error.details.find("\r\nErr.Description= injected"), std::string::npos) << error.details;
  }
  const auto third = page->FindByName("1.3");
  // Must hold before the next line, which reads the parent as a group shape. Shape 1.1, whose
  // grouping failed, has to remain directly on the page.
  ASSERT_NE(third->Parent()->Type(), tavlo::TavloShape::kTypeSheet);
  EXPECT_EQ(FormulaAt(*third->Parent(), 1, 22, 0), "2");
  EXPECT_EQ(page->FindByName("1.1")->Parent()->Type(), tavlo::TavloShape::kTypeSheet);
}

}  // namespace
}  // namespace formbay::test
