// TavloPage: a page of a document, a background page, or the drawing of a
// master. It owns its page sheet and its top-level shapes, keeps the indexes
// that find a shape by number, name and GUID anywhere on the page, and keeps
// the page's glue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Automation/Dispatch.h"
#include "Automation/Text.h"

#include "Tavlo/GlueLink.h"
#include "Tavlo/ShapeFrame.h"
#include "Tavlo/ShapeNameIndex.h"

namespace tavlo {

class TavloApplication;
class TavloDocument;
class TavloLayers;
class TavloMaster;
class TavloSelection;
class TavloShape;
class TavloShapes;
class TavloWindow;

class TavloPage : public ole::Dispatchable<TavloPage> {
 public:
  TavloPage();
  static std::shared_ptr<TavloPage> Create(const std::shared_ptr<TavloDocument>& document, std::string name);
  std::shared_ptr<TavloPage> Self() { return std::static_pointer_cast<TavloPage>(shared_from_this()); }

  std::int32_t Number() const;  // 1-based among the document's pages; 1 for a master's drawing
  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  std::shared_ptr<TavloShape> OwnSheet() const { return sheet_; }
  std::shared_ptr<TavloShapes> Shapes();
  std::shared_ptr<TavloLayers> Layers();
  std::shared_ptr<TavloDocument> Document() const { return document_.lock(); }
  std::shared_ptr<TavloApplication> Application() const;
  std::shared_ptr<TavloMaster> Master() const { return master_.lock(); }
  void SetMaster(const std::shared_ptr<TavloMaster>& master) { master_ = master; }
  bool IsClosed() const { return closed_; }
  void Check(std::string_view member) const;

  std::shared_ptr<TavloPage> BackdropPage() const { return backdrop_.lock(); }
  void SetBackdropPage(std::string_view name);
  bool IsBackdrop() const { return isBackdrop_; }
  void SetIsBackdrop(bool backdrop);

  // Drops a master (or a copy of a shape) with its pin at (x, y), page coordinates.
  std::shared_ptr<TavloShape> Place(const ole::DispatchPtr& masterOrShape, double x, double y);
  void Paste();
  std::shared_ptr<TavloWindow> ShowInWindow();
  std::shared_ptr<TavloSelection> ShapesNearPoint(double x, double y, std::int32_t relation, double tolerance,
                                                  std::int32_t flags);
  std::shared_ptr<TavloShape> InsertControl(const std::string& progId, std::int32_t flags);
  // Shapes drawn by the host (fixtures and the user's drawing tools).
  std::shared_ptr<TavloShape> DrawRectangle(double x1, double y1, double x2, double y2);
  std::shared_ptr<TavloShape> DrawLine(double x1, double y1, double x2, double y2);
  void Delete();

  // ---- shapes
  const std::vector<std::shared_ptr<TavloShape>>& TopShapes() const { return shapes_; }
  // Puts a shape (and its sub-shapes) on the page, under `parent` or at the top,
  // at `position` (-1 = in front). Numbers are given to shapes that have none.
  void Insert(const std::shared_ptr<TavloShape>& shape, const std::shared_ptr<TavloShape>& parent,
              int position = -1);
  // Takes a shape off the page; returns its position in its container.
  int Remove(const std::shared_ptr<TavloShape>& shape);
  // Adds a new shape as an undoable change and raises ShapeAdded.
  void AddShape(const std::shared_ptr<TavloShape>& shape, const std::shared_ptr<TavloShape>& parent = nullptr);
  // Adds a shape the host made, named "Sheet.<number>".
  void AddNewShape(const std::shared_ptr<TavloShape>& shape);
  // Deletes shapes as an undoable change (glue to and from them goes with them).
  void DeleteShapes(const std::vector<std::shared_ptr<TavloShape>>& shapes);
  // Makes one group of shapes of one container; they keep their places on the page.
  std::shared_ptr<TavloShape> Group(const std::vector<std::shared_ptr<TavloShape>>& members);
  // Dissolves a group: its members go to its container, where they were on the page.
  std::vector<std::shared_ptr<TavloShape>> Ungroup(const std::shared_ptr<TavloShape>& group);
  std::shared_ptr<TavloShape> FindByNumber(std::int32_t number) const;
  std::shared_ptr<TavloShape> FindByName(std::string_view name) const;
  std::shared_ptr<TavloShape> FindByGuid(std::string_view guid) const;
  void NoteGuid(const std::shared_ptr<TavloShape>& shape);
  // A shape took another name: a shape on the page is found by it from now on.
  void NoteRename(TavloShape& shape, const std::string& before);
  // How often the name index was built from the whole page.
  std::size_t NameIndexBuilds() const { return names_.Builds(); }
  std::int32_t NextNumber() const { return nextNumber_; }
  void SetNextNumber(std::int32_t next) { nextNumber_ = next; }

  // ---- glue
  const std::vector<GlueLink>& GlueLinks() const { return glue_; }
  void Glue(const std::shared_ptr<TavloShape>& source, const SheetRowPtr& sourceRow, int sourceColumn,
            const std::shared_ptr<TavloShape>& target, const SheetRowPtr& targetRow);
  void AddGlueLink(GlueLink link) { KeepLink(std::move(link)); }
  // The places in GlueLinks() of the links from or to the shapes or any of
  // their sub-shapes, in order: what a change of those shapes can move.
  std::vector<std::size_t> GlueLinksOf(const std::vector<TavloShape*>& shapes) const;
  // Removes the link of a glued cell (X or Y); the other cell keeps its value as a number.
  void Unglue(TavloShape& source, const SheetRowPtr& row, int column);
  // Removes every link from or to the shape or its sub-shapes; returns them.
  std::vector<GlueLink> UnglueShape(TavloShape& shape);
  // Where a link's cells belong now, in the coordinates of those cells; nothing when the target is gone.
  std::optional<Point> GluePoint(const GlueLink& link) const;

  void Close();  // the document closed: shapes stay readable, changes fail

  std::string TypeName() const override { return "TavloPage"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloPage>& t);

 private:
  void IndexShape(const std::shared_ptr<TavloShape>& shape, bool inFront);
  // The number a new shape takes on the page, given before it is put there so that its name can carry it.
  void GiveNumber(TavloShape& shape);
  void UnindexShape(TavloShape& shape);
  void SelectPlaced(const std::vector<std::shared_ptr<TavloShape>>& shapes);
  void KeepLink(GlueLink link);
  std::shared_ptr<TavloShape> CopyForPlace(const ole::DispatchPtr& masterOrShape,
                                           std::shared_ptr<TavloMaster>& master);

  std::string name_;
  std::shared_ptr<TavloShape> sheet_;
  std::vector<std::shared_ptr<TavloShape>> shapes_;  // top level, back to front
  std::unordered_map<std::int32_t, std::weak_ptr<TavloShape>> byNumber_;
  std::unordered_map<std::string, std::weak_ptr<TavloShape>, ole::NoCaseHash, ole::NoCaseEqual> byGuid_;
  mutable ShapeNameIndex names_;
  std::vector<GlueLink> glue_;
  // The links of each shape, as source or target, by their place in glue_:
  // extended as links are added, built anew after one is taken away.
  mutable std::unordered_map<const TavloShape*, std::vector<std::size_t>> glueOf_;
  mutable bool glueOfStale_ = false;
  std::int32_t nextNumber_ = 1;
  std::int32_t nextStack_ = 1;
  std::weak_ptr<TavloDocument> document_;
  std::weak_ptr<TavloMaster> master_;
  std::weak_ptr<TavloPage> backdrop_;
  bool isBackdrop_ = false;
  bool closed_ = false;
};

using TavloPagePtr = std::shared_ptr<TavloPage>;

}  // namespace tavlo
