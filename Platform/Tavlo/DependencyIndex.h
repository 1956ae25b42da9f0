// DependencyIndex: which cells read a cell, for one document, so that a
// change can tell the cells that follow it. Keys are the sheet and the
// read cell's name, whatever its letter case; entries are the reading cells. Entries are never trusted
// blindly: a reader that went away or no longer reads the cell only costs a
// look, because the change compares values before it reports anything. After
// a document is read the index is stale and is built on first use.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tavlo/SheetRow.h"

namespace tavlo {

class TavloShape;

struct CellHandle {
  std::weak_ptr<TavloShape> shape;
  std::weak_ptr<SheetRow> row;
  int column = 0;
};

class DependencyIndex {
 public:
  void MarkStale() {
    stale_ = true;
    readers_.clear();
  }
  bool IsStale() const { return stale_; }

  // Notes what the cell's formula reads (after a formula was written or a row made).
  void Register(TavloShape& shape, const SheetRowPtr& row, int column);
  // Every cell that reads this one; builds the index first when stale.
  std::vector<CellHandle> ReadersOf(TavloShape& shape, const SheetRow& row, int column);

  // How to walk every sheet of the document when the index is built.
  void SetBuilder(std::function<void(std::function<void(TavloShape&)>)> builder) { builder_ = std::move(builder); }

  // Notes every cell of a sheet that joined the document.
  void RegisterSheet(TavloShape& shape);

 private:
  // A read cell: its sheet and its name as the formula or the sheet gives
  // it. The key is held as a sheet and a name rather than one text built
  // for it, and looked up by a view, so that neither a note nor a look-up
  // formats or folds a text (a placed shape notes every cell it has).
  struct Key {
    const TavloShape* shape;
    std::string cell;
  };
  struct KeyView {
    const TavloShape* shape;
    std::string_view cell;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& key) const;
    std::size_t operator()(const Key& key) const { return (*this)(KeyView{key.shape, key.cell}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static bool Same(const KeyView& a, const KeyView& b);
    bool operator()(const Key& a, const Key& b) const { return Same({a.shape, a.cell}, {b.shape, b.cell}); }
    bool operator()(const KeyView& a, const Key& b) const { return Same(a, {b.shape, b.cell}); }
    bool operator()(const Key& a, const KeyView& b) const { return Same({a.shape, a.cell}, b); }
  };
  using Readers = std::map<std::pair<const SheetRow*, int>, CellHandle>;

  Readers& ReadersAt(const TavloShape* shape, std::string_view cellName);

  bool stale_ = false;
  std::function<void(std::function<void(TavloShape&)>)> builder_;  // walks every sheet of the document
  std::unordered_map<Key, Readers, KeyHash, KeyEqual> readers_;
};

}  // namespace tavlo
