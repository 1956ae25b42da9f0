// ShapeAction: an action formula of a shape (a menu row's action, the
// double-click event cell) as the host runs it when the user triggers it,
// or a rule of the shape as the host runs it when what it reads changes.
// The formula is worked out first, against the cells as they are; only when
// all of it works out does the host carry out its writes (the opening of the
// text, the host's commands), in the order the formula asked for them. So an action that
// fails changes nothing, and one that asks for nothing leaves no undo step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Tavlo/ShapeSheet.h"

namespace tavlo {

class TavloShape;

class ShapeAction {
 public:
  // Works out `formula` for the shape. Raises the host's error (the number of
  // what went wrong: a formula that does not parse, a missing cell...) with
  // a description naming `what` ("menu row 3"), the shape and the formula.
  ShapeAction(const std::shared_ptr<TavloShape>& shape, const std::string& formula,
              std::string_view what, std::string_view source);

  // Carries out what the formula asked for; the caller runs it as a host command.
  void Apply() const;

  // The host's text editing of a shape, as a double-click opens it: recorded
  // in the call log ("TavloShape.OpenTextWindow" with the shape's name).
  static void OpenTextForEditing(TavloShape& shape);
  // One of the host's commands, as DOCMD asks for it: run as a host command
  // and recorded in the call log ("TavloApplication.DoCmd" with its number).
  static void RunHostCommand(TavloShape& shape, std::int32_t command);

 private:
  struct Step {
    std::shared_ptr<TavloShape> shape;  // the shape whose cell is written, or whose text opens
    CellLocation cell;                  // no row: open the text, or run the command
    std::string formula;
    std::int32_t command = 0;           // the host command to run; 0 = none
  };
  class Collector;

  std::vector<Step> steps_;
};

}  // namespace tavlo
