// TavloSelection: the selected shapes of a window, or a set of shapes a
// search answered with (ShapesNearPoint, NearbyShapes), 1 to Count.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloDocument;
class TavloPage;
class TavloShape;
class TavloWindow;

class TavloSelection : public ole::Dispatchable<TavloSelection> {
 public:
  TavloSelection(std::weak_ptr<TavloPage> page, std::weak_ptr<TavloWindow> window)
      : page_(std::move(page)), window_(std::move(window)) {}

  std::shared_ptr<TavloPage> Page() const { return page_.lock(); }
  std::shared_ptr<TavloDocument> Document() const;
  std::int32_t Count() const;
  std::shared_ptr<TavloShape> Item(std::int32_t index) const;  // from 1
  std::vector<std::shared_ptr<TavloShape>> Shapes() const;     // those still on the page
  std::int32_t ItemMode = 0;                                    // recorded; items stay 1..Count
  bool Contains(const TavloShape& shape) const;

  void Clear();
  void AddShape(const std::shared_ptr<TavloShape>& shape, std::int32_t flags);
  void Remove(const TavloShape& shape);
  // The shapes become one group; the selection then holds the group alone.
  std::shared_ptr<TavloShape> MakeGroup();
  void BreakGroup();
  void Cut();
  // Puts copies of the shapes, with the glue among them, on the clipboard;
  // a Paste then places new shapes, each with a GUID of its own.
  void Copy();
  // Used by windows: replace the shapes without events.
  void Set(std::vector<std::shared_ptr<TavloShape>> shapes);
  void SetPage(const std::shared_ptr<TavloPage>& page) { page_ = page; }

  std::string TypeName() const override { return "TavloSelection"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloSelection>& t);

 private:
  void Changed();  // SelectionChanged on the window, when there is one

  std::weak_ptr<TavloPage> page_;
  std::weak_ptr<TavloWindow> window_;
  std::vector<std::weak_ptr<TavloShape>> shapes_;
};

using TavloSelectionPtr = std::shared_ptr<TavloSelection>;

}  // namespace tavlo
