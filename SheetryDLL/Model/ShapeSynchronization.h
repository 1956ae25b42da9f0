// ShapeSynchronization: the engineering shapes and their component records
// kept in step: tags as texts, mapped custom properties, proxies, typed
// tags, and the records of a drawing that joins the project. One per
// library, in its context beside the register of shapes it works on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/CPIDShape.h"

namespace tavlo {
class TavloShape;
}

namespace sheetry {

class ShapeSynchronization {
 public:
  explicit ShapeSynchronization(SheetryContextRef context) : context_(std::move(context)) {}

  // A process shape's tag goes into its text (queued) and its mapped custom
  // properties follow the record, except at the first synchronization of a
  // shape added while working, whose record was made with its property texts
  // (ShapeValues): the texts changed since then fill the record. A proxy
  // shows the value of its field in the record of its component.
  // `data3` is the shape data to read, "" for the host shape's own.
  // Failures are logged; one while the values go to the record, or in the
  // proxy's last steps, is skipped.
  void SynchronizeShape(const CPIDShapePtr& shape, const std::string& data3);
  // How many synchronizations the shapes have had, for the benchmarks that
  // hold a user action to the synchronizations it needs.
  std::int64_t Synchronizations() const { return synchronizations_; }
  // The tag as the host shape's text, with the shape's text-edit lock.
  void SetTextFromTag(const CPIDShapePtr& shape);
  // Writes a value into a custom property when it reads as the property's
  // type (1 an item of its format list, 2 a number, 3 a Boolean, 5 a date,
  // 0, 4, 6 and 7 anything) as a quoted text; nothing for any other type, a
  // value that does not read, or a property the shape lacks. Never fails.
  void SetCustomPropertyValue(tavlo::TavloShape& shape, const std::string& property,
                              const std::string& value) const;
  // The values a new record of the shape is made with: (field, text of its
  // mapped custom property, without a unit). A property the shape lacks
  // gives none; that failure is logged.
  std::vector<std::pair<std::string, std::string>> ShapeValues(tavlo::TavloShape& shape) const;
  // The mapped property texts of a shape into its record; a refused write is
  // shown with its description.
  void SynchronizeDatabase(const std::shared_ptr<tavlo::TavloShape>& shape);
  // Records for the process shapes of a drawing that joined the project:
  // missing datasheets are listed in one message (3513), any other failure
  // ends it with 3514. The wait cursor below 20 model shapes, the progress
  // display from 20.
  void AddDrawingToProject(const std::string& fullName);
  // A text typed into a shape becomes its tag, unless the tag is calculated
  // (then the text goes back and the user may open the tag editing).
  void TextChanged(const std::shared_ptr<tavlo::TavloShape>& shape);

 private:
  SheetryContext& Context() const { return ContextOf(context_); }

  SheetryContextRef context_;
  std::int64_t synchronizations_ = 0;
};

}  // namespace sheetry
