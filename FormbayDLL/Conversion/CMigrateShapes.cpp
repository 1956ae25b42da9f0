/*
 * Pairs each version 5 shape of a document with a CMigrateShape that has examined it, and hands
 * the pairs out by page and position. Add fills two parallel vectors, one of shape lists and one
 * of page names. Item and HostShape reach an entry through Find, while PageName and ShapeCount
 * check the page themselves; a miss is logged and never throws an error of its own.
 */
#include "FormbayDLL/Conversion/CMigrateShapes.h"

#include "FormbayDLL/Conversion/CMigrateShape.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace formbay {
namespace {

constexpr const char* kNoPage = "Unable to find page in CMigrateShapes";
constexpr const char* kNoShape = "Unable to find shape in CMigrateShapes";

}  // namespace

void CMigrateShapes::Add(const std::shared_ptr<tavlo::TavloDocument>& document) {
  pageShapes_.clear();
  pageNames_.clear();
  const auto pages = document->Pages();
  ledgery::CShapeParser parser;
  for (std::int32_t n = 1; n <= pages->Count(); ++n) {
    const auto page = pages->Item(ole::Variant(n));
    const auto shapes = page->Shapes();
    std::vector<Entry> recorded;
    for (std::int32_t i = 1; i <= shapes->Count(); ++i) {
      const auto shape = shapes->Item(ole::Variant(i));
      parser.SetData3(shape->Data3());
      // A skipped shape takes no index: if the first and third shapes of a page are of version 5,
      // they get 0 and 1. Positions here are therefore not the host's shape numbers.
      if (parser.Version() != 5) continue;
      auto state = std::make_shared<CMigrateShape>(ContextRef());
      state->ExamineShape(shape);
      recorded.push_back({shape, std::move(state)});
    }
    // A page without recorded shapes still gets an empty list, which keeps each index at the
    // host's page number minus 1. It also keeps both vectors equally long, which matters because
    // HasPage tests the names alone.
    pageShapes_.push_back(std::move(recorded));
    pageNames_.push_back(page->Name());
  }
}

// The pointer leads into the record and must not be kept across another Add.
const CMigrateShapes::Entry* CMigrateShapes::Find(std::int32_t page, std::int32_t shape) const {
  const std::string details = "CMigrateShapes.Item(" + std::to_string(page) + "," + std::to_string(shape) + ")";
  if (!HasPage(page)) {
    LogItem(KSLogTypeError, kNoPage, details);
    return nullptr;
  }
  const auto& shapes = pageShapes_[static_cast<std::size_t>(page)];
  if (shape < 0 || shape >= static_cast<std::int32_t>(shapes.size())) {
    LogItem(KSLogTypeError, kNoShape, details);
    return nullptr;
  }
  return &shapes[static_cast<std::size_t>(shape)];
}

std::shared_ptr<CMigrateShape> CMigrateShapes::Item(std::int32_t page, std::int32_t shape) const {
  const Entry* entry = Find(page, shape);
  return entry ? entry->state : nullptr;
}

std::shared_ptr<tavlo::TavloShape> CMigrateShapes::HostShape(std::int32_t page, std::int32_t shape) const {
  const Entry* entry = Find(page, shape);
  return entry ? entry->shape : nullptr;
}

std::string CMigrateShapes::PageName(std::int32_t page) const {
  if (HasPage(page)) return pageNames_[static_cast<std::size_t>(page)];
  LogItem(KSLogTypeError, kNoPage, "CMigrateShapes.PageName(" + std::to_string(page) + ")");
  return {};
}

std::int32_t CMigrateShapes::ShapeCount(std::int32_t page) const {
  if (HasPage(page)) return static_cast<std::int32_t>(pageShapes_[static_cast<std::size_t>(page)].size());
  LogItem(KSLogTypeError, kNoPage, "CMigrateShapes.ShapeCount(" + std::to_string(page) + ")");
  return 0;
}

}  // namespace formbay
