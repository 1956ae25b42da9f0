// TavloShape: a shape on a page, a group, a shape of a master, or the sheet
// of a page or of a document. It owns its sheet (sections, rows, cells) and
// its sub-shapes; it points back to its page and parent without owning them,
// so an object a caller still holds after a delete fails cleanly instead of
// keeping the page alive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Dispatch.h"
#include "Automation/SafeArray.h"

#include "Tavlo/ShapeFrame.h"
#include "Tavlo/ShapeSheet.h"
#include "Tavlo/TavloCell.h"  // the cells a shape hands out

namespace tavlo {

class TavloApplication;
class TavloConnects;
class TavloDocument;
class TavloMaster;
class TavloPage;
class TavloSection;
class TavloSelection;
class TavloShapes;

class TavloShape : public ole::Dispatchable<TavloShape> {
 public:
  enum ShapeType : std::int32_t { kTypeSheet = 1, kTypeGroup = 2, kTypeShape = 3 };

  TavloShape(ShapeType type, unsigned sheetKind) : type_(type), sheet_(sheetKind) {}
  std::shared_ptr<TavloShape> Self() { return std::static_pointer_cast<TavloShape>(shared_from_this()); }

  // ---- identity and text
  std::string Guid(bool make);                 // braced GUID; made when missing and `make`
  void SetGuid(std::string guid);              // documents being read
  const std::string& GuidText() const { return guid_; }  // "" when it has none; never fails
  const std::string& Data3() const { return data3_; }
  void SetData3(std::string text);
  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  const std::string& Text() const { return text_; }
  void SetText(std::string text);              // fires TextChanged
  std::int32_t Number() const { return number_; }
  ShapeType Type() const { return type_; }
  std::int32_t StackIndex() const { return stackIndex_; }
  bool IsOneDimensional() const { return (sheet_.Kind() & kSheetOneD) != 0; }
  void SetOneDimensional(bool oneD);
  ole::DispatchPtr Object() const { return object_; }
  void SetObject(ole::DispatchPtr object) { object_ = std::move(object); }
  bool IsDeleted() const { return deleted_; }
  void Check(std::string_view member) const;   // raises kErrorDeleted once deleted

  // ---- hierarchy
  std::shared_ptr<TavloShape> Parent() const;  // the group, or the page sheet; null for a sheet
  std::shared_ptr<TavloShape> ParentShape() const { return parent_.lock(); }  // the group or null
  std::shared_ptr<TavloPage> Page() const { return page_.lock(); }
  std::shared_ptr<TavloDocument> Document() const { return document_.lock(); }
  std::shared_ptr<TavloApplication> Application() const;
  std::shared_ptr<TavloMaster> Master() const { return master_.lock(); }
  void SetMaster(const std::shared_ptr<TavloMaster>& master) { master_ = master; }
  std::shared_ptr<TavloShapes> SubShapes();
  const std::vector<std::shared_ptr<TavloShape>>& Children() const { return children_; }
  std::shared_ptr<TavloConnects> Connections();
  // Deletes by code: no questions; BeforeSelectionDelete for a selection of
  // this shape alone, then it goes. Refused while locked.
  void Delete();
  void UpdateGroupExtent();
  // A one-dimensional group draws its one-dimensional members from its begin
  // to its end, so its lines stretch and turn with its ends. The host calls
  // it whenever the group's ends change (a drop, a drag, glue that follows);
  // nothing for other shapes.
  void LayMembersAlongEnds();

  // ---- sheet
  ShapeSheet& Sheet() { return sheet_; }
  const ShapeSheet& Sheet() const { return sheet_; }
  std::shared_ptr<TavloCell> CellByName(std::string_view name);  // raises kErrorNoSuchCell
  std::shared_ptr<TavloCell> CellAt(int section, int row, int column);
  std::shared_ptr<TavloCell> CellOf(const CellLocation& location);
  CellLocation Locate(std::string_view name);                    // raises kErrorNoSuchCell
  CellLocation Locate(int section, int row, int column);
  bool HasCell(std::string_view name) const { return sheet_.Has(name); }
  bool HasRow(int section, int row) const { return sheet_.HasRow(section, row); }
  bool HasSection(int section) const { return sheet_.HasSection(section); }
  bool HasCellAt(int section, int row, int column) const { return sheet_.HasCell(section, row, column); }
  std::int32_t RowOfCell(std::string_view name);
  std::int32_t RowCount(int section) const { return sheet_.RowCount(section); }
  std::int32_t InsertNamedRow(int section, std::string name, int tag);
  void InsertRow(int section, int row, int kind);
  void InsertRows(int section, int row, int kind, int count);
  void AppendSection(int section);
  void RemoveRow(int section, int row);
  void RemoveSection(int section);
  void RenameRow(const SheetRowPtr& row, std::string name);
  std::shared_ptr<TavloSection> SectionAt(int section);

  // ---- cell values (internal units: inches, radians)
  ole::Variant CellValue(const CellLocation& cell);
  double CellNumber(std::string_view name);        // the value of a cell as a number
  std::string CellText(const CellLocation& cell);  // the value as text
  // A formula that does not parse is refused (kErrorBadFormula, naming the
  // cell and the formula) and nothing changes.
  void SetFormula(const CellLocation& cell, std::string formula);
  void SetValue(const CellLocation& cell, double internal);
  void SetFormula(std::string_view name, std::string formula) { SetFormula(Locate(name), std::move(formula)); }
  void SetValue(std::string_view name, double internal) { SetValue(Locate(name), internal); }

  // ---- bulk access over (section, row, cell) triples
  ole::SafeArray ReadValues(const ole::SafeArray& addresses, std::int32_t flags, const ole::Variant& units);
  void WriteValues(const ole::SafeArray& addresses, const ole::SafeArray& values, const ole::Variant& units,
                   std::int32_t flags);
  // Refuses the whole write, as SetFormula does, when one formula does not parse.
  void WriteFormulas(const ole::SafeArray& addresses, const ole::SafeArray& formulas, std::int32_t flags);
  ole::SafeArray ReadFormulas(const ole::SafeArray& addresses);

  // ---- coordinates
  ShapeFrame Frame();
  Point ToParent(Point local);
  Point FromParent(Point parent);
  Point ToPage(Point local);      // from this shape's own coordinates to the page's
  Point FromPage(Point page);
  void MoveBegin(double x, double y) { MoveEndPoint(0, x, y, "TavloShape.MoveBegin"); }  // parent's coordinates
  void MoveEnd(double x, double y) { MoveEndPoint(2, x, y, "TavloShape.MoveEnd"); }
  void MovePin(double x, double y);
  void SetPinAndAngle(double x, double y, double angle);

  // ---- hit tests (points in the parent's coordinates)
  double DistanceToPoint(double x, double y, std::int32_t flags);
  std::int32_t TestPoint(double x, double y, double tolerance);
  std::int32_t RelationTo(const std::shared_ptr<TavloShape>& other, double tolerance, std::int32_t flags);
  std::shared_ptr<TavloSelection> NearbyShapes(std::int32_t relation, double tolerance, std::int32_t flags,
                                               const std::shared_ptr<TavloShape>& under);

  // ---- used by the page, the document and the file reader
  void AttachTo(const std::shared_ptr<TavloPage>& page, const std::shared_ptr<TavloShape>& parent,
                const std::shared_ptr<TavloDocument>& document);
  void SetNumber(std::int32_t number) { number_ = number; }
  void SetStackIndex(std::int32_t index) { stackIndex_ = index; }
  void SetType(ShapeType type) { type_ = type; }
  void SetDeleted(bool deleted);
  std::vector<std::shared_ptr<TavloShape>>& MutableChildren() { return children_; }
  // A deep copy: sheet, text, data, sub-shapes; no GUID, number or page.
  std::shared_ptr<TavloShape> Copy() const;
  // This shape and every sub-shape, depth first.
  void Walk(const std::function<void(TavloShape&)>& visit);
  void SetTextQuietly(std::string text) { text_ = std::move(text); }
  // For shapes being made or regrouped by the host: no events, no undo.
  void SetFormulaQuietly(std::string_view name, std::string formula, CellRule rule = CellRule::kFormula);
  void MoveQuietly(double x, double y);  // the pin to (x, y) of the parent; a 1-D shape moves its ends
  void SetNameQuietly(std::string name);  // no event; the page still finds it by the new name
  void SetGuidQuietly(std::string guid) { guid_ = std::move(guid); }
  void SetData3Quietly(std::string text) { data3_ = std::move(text); }

  std::string TypeName() const override { return "TavloShape"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloShape>& t);

 private:
  void MoveEndPoint(int column, double x, double y, std::string_view member);
  void RecordUndo(std::function<void()> undo, std::function<void()> redo);
  void RemoveRowRecorded(int section, int row);

  ShapeType type_;
  ShapeSheet sheet_;
  std::int32_t number_ = 0;     // on its page; 0 for a sheet
  std::int32_t stackIndex_ = 0; // z-order on the page: the greatest is in front
  std::string name_;            // "Sheet.5", a master's name, or a given name
  std::string text_;
  std::string data3_;
  std::string guid_;            // braced, or empty
  bool deleted_ = false;
  ole::DispatchPtr object_;     // the embedded control, for shapes made by InsertControl
  std::weak_ptr<TavloPage> page_;
  std::weak_ptr<TavloShape> parent_;
  std::weak_ptr<TavloDocument> document_;
  std::weak_ptr<TavloMaster> master_;
  std::vector<std::shared_ptr<TavloShape>> children_;
};

using TavloShapePtr = std::shared_ptr<TavloShape>;

}  // namespace tavlo
