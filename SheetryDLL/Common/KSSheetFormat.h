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

namespace ole {
class Collection;
}
namespace tavlo {
class TavloShape;
}

namespace sheetry {

struct KSSheetFormat {
  std::shared_ptr<tavlo::TavloShape> Shape;  // the field shape (shape type 6)
  std::string DrawingID;                     // model ID of its drawing ("DWG1")
};

// colSheetFormats: KSSheetFormat records by field shape GUID, in order of
// addition, one per GUID.
class SheetFormats {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }
  // By position from 1.
  const KSSheetFormat& Item(std::int32_t position) const;
  // Records a field again: an entry of the same GUID goes, the new one is added at the end.
  void Record(const std::string& guid, KSSheetFormat record);
  // Removes the entry of a GUID; a missing entry is no failure.
  void Remove(std::string_view guid);
  // Removes every entry recorded for a drawing.
  void RemoveDrawing(std::string_view drawingId);
  void Clear() { records_.clear(); }

  // Writes project-information values (texts keyed by field name) into the
  // "FSV1" sub-shape of every recorded field that shows one of them. A field
  // whose shape data string cannot be read, or whose shape or sub-shape is
  // gone, is skipped; the walk goes on. Never fails.
  void Synchronize(const ole::Collection& values) const;

 private:
  std::vector<std::pair<std::string, KSSheetFormat>> records_;
};

}  // namespace sheetry
