// KSSheetFormat: one title-block field shape of an open drawing, kept while
// its drawing's model lives: the field shape and the model ID of its
// drawing. The register of them is keyed by the field shape's GUID.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavlo {
class TavloShape;
}

namespace sheetry {

struct KSSheetFormat {
  std::shared_ptr<tavlo::TavloShape> Shape;  // the field shape (shape type 6)
  std::string DrawingID;                     // model ID of its drawing ("DWG1")
};

// colSheetFormats: KSSheetFormat records by field shape GUID, in order of
// addition. The model build fills it; here it is made empty and let go.
class SheetFormats {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }
  void Clear() { records_.clear(); }
  // Forgets the record of a field shape; one that is not held is no failure.
  void Remove(std::string_view guid) {
    std::erase_if(records_, [guid](const auto& record) { return record.first == guid; });
  }

 private:
  std::vector<std::pair<std::string, KSSheetFormat>> records_;
};

}  // namespace sheetry
