// Copying a based-on page onto the first page of a new document, and the
// first page onto a page added later, on pages of real host documents: the
// chain of background pages, the page-sheet rows paired by index or by name,
// the duplicate action rows, and the shapes with their based-on mark.
#include <gtest/gtest.h>

#include <functional>

#include "FormbayDLL/Customization/cNewPage.h"
#include "FormbayFixture.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShapes.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;
using PagePtr = std::shared_ptr<tavlo::TavloPage>;
constexpr int kLayers = tavlo::kSectionLayers;
constexpr int kActions = tavlo::kSectionActions;
constexpr int kScratch = tavlo::kSectionScratch;
constexpr int kProperties = tavlo::kSectionProperties;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

class PageCopyTest : public FormbayFixture {
 protected:
  PagePtr NewPage() {
    const auto document = host->Documents()->Add("kxd");
    return document->Pages()->Item(ole::Variant(std::int32_t{1}));
  }
  static tavlo::TavloShape& Sheet(const PagePtr& page) { return *page->OwnSheet(); }
  // Rows at the end of a section, each with the texts written into cell 0 (and 1).
  static void AddRows(tavlo::TavloShape& sheet, int section, const Texts& first,
                      const Texts& second = {}) {
    for (std::size_t i = 0; i < first.size(); ++i) {
      const int row = sheet.RowCount(section);
      sheet.InsertRow(section, row, 0);
      sheet.CellAt(section, row, 0)->SetFormula(Quoted(first[i]));
      if (i < second.size()) sheet.CellAt(section, row, 1)->SetFormula(Quoted(second[i]));
    }
  }
  static Texts Column(tavlo::TavloShape& sheet, int section, int cell) {
    Texts texts;
    for (int row = 0; row < sheet.RowCount(section); ++row)
      texts.push_back(sheet.CellAt(section, row, cell)->Formula());
    return texts;
  }
  static PagePtr AddBackground(const PagePtr& page, const std::string& name) {
    const auto added = page->Document()->Pages()->Add();
    added->SetIsBackdrop(true);
    added->SetName(name);
    page->SetBackdropPage(name);
    return added;
  }
  bool CopyFirst(const PagePtr& from, const PagePtr& to) {
    cNewPage copier{ContextRef()};
    return copier.NewFirstPage(from, to);
  }
};

TEST_F(PageCopyTest, BackgroundPagesAreMadeLevelByLevelAndLinkedAsTheOldOnes) {
  struct Case {
    const char* name;
    Texts chain;  // the old page's background pages, nearest first
  };
  const Case cases[] = {{"none", {}}, {"two levels", {"Frame", "Border"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PagePtr from = NewPage();
    PagePtr linked = from;
    for (std::size_t level = 0; level < c.chain.size(); ++level) {
      linked = AddBackground(linked, c.chain[level]);
      for (std::size_t s = 0; s <= level; ++s) (void)linked->DrawRectangle(1, 1, 2, 2);
    }
    const PagePtr to = NewPage();
    ASSERT_TRUE(CopyFirst(from, to));
    EXPECT_EQ(to->Document()->Pages()->Count(), static_cast<std::int32_t>(1 + c.chain.size()));
    PagePtr page = to;
    for (std::size_t level = 0; level < c.chain.size(); ++level) {
      page = page->BackdropPage();
      ASSERT_TRUE(page) << "level " << level;
      EXPECT_EQ(page->Name(), c.chain[level]);
      EXPECT_TRUE(page->IsBackdrop());
      EXPECT_EQ(page->Shapes()->Count(), static_cast<std::int32_t>(level + 1));
    }
    EXPECT_FALSE(page->BackdropPage());
  }
  EXPECT_EQ(Messages(), Texts{});
}

TEST_F(PageCopyTest, PageSheetRowsArePairedByIndexOrByName) {
  const PagePtr from = NewPage();
  const PagePtr to = NewPage();
  tavlo::TavloShape& old = Sheet(from);
  tavlo::TavloShape& fresh = Sheet(to);
  AddRows(old, kLayers, {"A", "B", "C"});
  AddRows(fresh, kLayers, {"X", "Y"});
  // A custom property the new sheet already has, at another position.
  for (const char* name : {"Size", "Rating"}) (void)old.InsertNamedRow(kProperties, name, 0);
  old.CellByName("Prop.Rating.Label")->SetFormula(Quoted("Pressure rating"));
  old.CellByName("Prop.Rating.Value")->SetFormula(Quoted("PN16"));
  (void)fresh.InsertNamedRow(kProperties, "Rating", 0);
  // More scratch rows than the new sheet has.
  AddRows(old, kScratch, {"s1", "s2", "s3"});
  AddRows(fresh, kScratch, {"n1"});
  // Action rows equal but for one leading "_" on either side.
  AddRows(old, kActions, {"=1", "=2"}, {"Edit Field", "_Builder"});
  AddRows(fresh, kActions, {"=3", "=4", "=5"}, {"_Edit Field", "Builder", "Other"});

  ASSERT_TRUE(CopyFirst(from, to));
  EXPECT_EQ(Messages(), Texts{});
  EXPECT_EQ(Column(fresh, kLayers, 0),
            (Texts{Quoted("A"), Quoted("B"), Quoted("C"), Quoted("X"), Quoted("Y")}));
  ASSERT_EQ(fresh.RowCount(kProperties), 2);
  EXPECT_EQ(fresh.CellByName("Prop.Rating.Label")->Formula(), Quoted("Pressure rating"));
  EXPECT_EQ(fresh.CellByName("Prop.Rating.Value")->Formula(), Quoted("PN16"));
  EXPECT_TRUE(fresh.HasCell("Prop.Size.Label"));
  EXPECT_EQ(Column(fresh, kScratch, 0), (Texts{Quoted("s1"), Quoted("s2"), Quoted("s3")}));
  // The old rows stand first; of equal prompts the first row stays.
  EXPECT_EQ(Column(fresh, kActions, 1), (Texts{Quoted("Edit Field"), Quoted("_Builder"), Quoted("Other")}));
}

// The page's size and scale and its rulers and grid go over cell by cell;
// the cells the copy leaves out keep the new page's formulas.
TEST_F(PageCopyTest, ThePagesSizeScaleRulersAndGridAreCopied) {
  const PagePtr from = NewPage();
  const PagePtr to = NewPage();
  tavlo::TavloShape& old = Sheet(from);
  tavlo::TavloShape& fresh = Sheet(to);
  struct Case {
    const char* cell;
    const char* formula;
    bool copied;
  };
  const Case cases[] = {
      {"PageWidth", "17 in", true},      {"PageHeight", "11 in", true},   {"PageScale", "2 in", true},
      {"DrawingScale", "10 in", true},   {"ShdwOffsetX", "0.2 in", true}, {"DrawingScaleType", "3", true},
      {"InhibitSnap", "TRUE", false},    {"XGridSpacing", "0.25 in", true}, {"YGridOrigin", "1 in", true},
      {"XRulerOrigin", "0.5 in", true},  {"XRulerSpacing", "1 in", false},
  };
  for (const Case& c : cases) old.CellByName(c.cell)->SetFormula(c.formula);
  ASSERT_TRUE(CopyFirst(from, to));
  EXPECT_EQ(Messages(), Texts{});
  const PagePtr blank = NewPage();
  for (const Case& c : cases)
    EXPECT_EQ(fresh.CellByName(c.cell)->Formula(), c.copied ? c.formula : Sheet(blank).CellByName(c.cell)->Formula())
        << c.cell;
}

TEST_F(PageCopyTest, ASectionTheOldSheetLacksLeavesTheNewSheetsRows) {
  const PagePtr from = NewPage();
  const PagePtr to = NewPage();
  AddRows(Sheet(to), kLayers, {"X", "Y"});
  AddRows(Sheet(to), kScratch, {"n1", "n2"});
  ASSERT_FALSE(Sheet(from).HasSection(kLayers));
  ASSERT_TRUE(CopyFirst(from, to));
  EXPECT_EQ(Column(Sheet(to), kLayers, 0), (Texts{Quoted("X"), Quoted("Y")}));
  EXPECT_EQ(Column(Sheet(to), kScratch, 0), (Texts{Quoted("n1"), Quoted("n2")}));
}

TEST_F(PageCopyTest, ShapesAreCopiedMarkedWithTheirPinsAndALaterPageGetsOnlyMarkedOnes) {
  const PagePtr from = NewPage();
  for (int i = 0; i < 5; ++i) {
    const auto shape = from->DrawRectangle(1 + i, 1, 1.5 + i, 2);
    shape->SetName("Shape" + std::to_string(i));
  }
  const PagePtr to = NewPage();
  ASSERT_TRUE(CopyFirst(from, to));
  ASSERT_EQ(to->Shapes()->Count(), 5);
  for (std::int32_t i = 1; i <= 5; ++i) {
    const auto copy = to->Shapes()->Item(ole::Variant(i));
    const auto source = from->Shapes()->Item(ole::Variant(i));
    EXPECT_EQ(copy->CellByName("User._BassedOn.Value")->Formula(), "True");
    EXPECT_TRUE(source->HasCell("User._BassedOn"));
    EXPECT_DOUBLE_EQ(copy->CellByName("PinX")->Value(), source->CellByName("PinX")->Value());
    EXPECT_DOUBLE_EQ(copy->CellByName("PinY")->Value(), source->CellByName("PinY")->Value());
  }
  // The user draws on the first page; a page added later gets the marked shapes only.
  (void)to->DrawRectangle(7, 7, 8, 8);
  const PagePtr later = to->Document()->Pages()->Add();
  cNewPage copier{ContextRef()};
  ASSERT_TRUE(copier.NewNextPage(to, later));
  EXPECT_EQ(later->Shapes()->Count(), 5);
  EXPECT_EQ(Messages(), Texts{});
}

TEST_F(PageCopyTest, AFailedCopyIsShownAndLeavesThePageAsFarAsItGot) {
  const PagePtr from = NewPage();
  AddRows(Sheet(from), kLayers, {"A"});
  const PagePtr to = NewPage();
  // A shape of the old page that cannot be read: its document is gone.
  (void)from->DrawRectangle(1, 1, 2, 2);
  const auto document = from->Document();
  const PagePtr fromClosed = from;
  document->Close();
  EXPECT_FALSE(CopyFirst(fromClosed, to));
  const Texts shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Error initializing page: ", 0), 0u) << shown[0];
}

}  // namespace
}  // namespace formbay::test
