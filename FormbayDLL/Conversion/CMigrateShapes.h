// CMigrateShapes: the record of a document's previous-version shapes, taken
// before a drawing migration changes anything: per page (index from 0, in
// the host's page order) the page's name and one examined CMigrateShape per
// top-level shape of version 5 (index from 0, in the page's shape order).
// The migration walks it once to migrate each shape and once, at the end,
// to restore each shape's look.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "FormbayDLL/Common/DialogsPart.h"

namespace tavlo {
class TavloDocument;
class TavloShape;
}

namespace formbay {

class CMigrateShape;

class CMigrateShapes : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  // Records the document, replacing any earlier record. Errors of the host
  // reach the caller; the record is then partial.
  void Add(const std::shared_ptr<tavlo::TavloDocument>& document);
  // The recorded shape, or null (logged) when the page or shape is absent.
  std::shared_ptr<CMigrateShape> Item(std::int32_t page, std::int32_t shape) const;
  // The host shape recorded there, also when its examination failed (its
  // state then holds no shape); null (logged) when absent.
  std::shared_ptr<tavlo::TavloShape> HostShape(std::int32_t page, std::int32_t shape) const;
  // The page's name, or empty text (logged) when the page is absent.
  std::string PageName(std::int32_t page) const;
  std::int32_t PageCount() const { return static_cast<std::int32_t>(pageNames_.size()); }
  // The number of shapes recorded on the page; 0 (logged) when it is absent.
  std::int32_t ShapeCount(std::int32_t page) const;

 private:
  struct Entry {
    std::shared_ptr<tavlo::TavloShape> shape;
    std::shared_ptr<CMigrateShape> state;
  };
  bool HasPage(std::int32_t page) const { return page >= 0 && page < PageCount(); }
  const Entry* Find(std::int32_t page, std::int32_t shape) const;

  std::vector<std::vector<Entry>> pageShapes_;
  std::vector<std::string> pageNames_;
};

}  // namespace formbay
