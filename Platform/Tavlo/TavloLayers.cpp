/*
 * Presents the layer rows of a page sheet as a collection. It stores no layers: each call reads
 * the sheet afresh and wraps the row in a new TavloLayer, so two requests for one layer give two
 * objects over the same row.
 */
#include "Tavlo/TavloLayers.h"

#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {

std::shared_ptr<TavloPage> TavloLayers::Page() const {
  auto page = page_.lock();
  if (!page || page->IsClosed()) ole::Raise(kErrorDeleted, "TavloLayers", "The page is gone.");
  return page;
}

std::int32_t TavloLayers::Count() const { return Page()->OwnSheet()->RowCount(kSectionLayers); }

std::shared_ptr<TavloLayer> TavloLayers::Item(const ole::Variant& index) const {
  auto page = Page();
  auto sheet = page->OwnSheet();
  std::int32_t count = sheet->RowCount(kSectionLayers);
  // A string is looked up as a name, never as a number: "2" finds a layer called 2, not the second
  // one. Letter case is ignored and the lowest matching row wins.
  if (index.IsString()) {
    const std::string& name = *index.StringIf();
    for (std::int32_t r = 0; r < count; ++r) {
      auto layer = std::make_shared<TavloLayer>(page, sheet->Sheet().Row(kSectionLayers, r));
      if (ole::EqualsNoCase(layer->Name(), name)) return layer;
    }
    ole::Raise(kErrorNotFound, "TavloLayers.Item", "There is no layer \"" + name + "\".");
  }
  std::int32_t n = index.ToInt32();
  if (n < 1 || n > count) ole::Raise(kErrorNotFound, "TavloLayers.Item", "There is no layer " + std::to_string(n) + ".");
  // Callers count from 1 and rows from 0, so Item(1) is row 0.
  return std::make_shared<TavloLayer>(page, sheet->Sheet().Row(kSectionLayers, n - 1));
}

std::shared_ptr<TavloLayer> TavloLayers::Add(const std::string& name) {
  auto page = Page();
  auto sheet = page->OwnSheet();
  std::int32_t row = sheet->RowCount(kSectionLayers);
  // Added after the last row, so the indexes that shapes already hold keep their meaning.
  sheet->InsertRow(kSectionLayers, row, 0);
  std::string quoted = "\"";
  // A quote inside the name is doubled so that it does not end the string early: A"B is written as
  // "A""B".
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  sheet->SetFormula(sheet->Locate(kSectionLayers, row, 0), quoted + "\"");
  // These columns start at 1; the lock, column 7, is not among them.
  for (int column : {3, 4, 6, 8}) sheet->SetFormula(sheet->Locate(kSectionLayers, row, column), "1");
  return std::make_shared<TavloLayer>(page, sheet->Sheet().Row(kSectionLayers, row));
}

void TavloLayers::BuildDispatchTable(ole::DispatchTable<TavloLayers>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("Count", [](TavloLayers& l, A) { return V(l.Count()); });
  t.Property("Item", ole::ArgCount{1}, [](TavloLayers& l, A a) {
    ole::RequireArgs(a, 1);
    return ObjectResult(l.Item(a[0]));
  }, {}, ole::kDispIdValue);
  t.Method("Add", [](TavloLayers& l, A a) { return ObjectResult(l.Add(TextArg(a, 0))); });
}

}  // namespace tavlo
