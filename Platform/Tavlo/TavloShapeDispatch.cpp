// The members of TavloShape as a script or a late-bound caller reaches them.
#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloConnects.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSection.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace tavlo {

// Each entry ties a script name to a small function that takes the shape and the argument span,
// converts the arguments, calls the matching member and wraps the answer in a Variant. A property
// with a second function can also be assigned; the value arrives as a separate Variant, not in the
// span. Methods with no result return an empty Variant.
void TavloShape::BuildDispatchTable(ole::DispatchTable<TavloShape>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  using S = TavloShape;
  // A nonzero argument creates a GUID when the shape has none, so this read can change the shape.
  // With 0 it only reports, and the result may be an empty string.
  t.Property("Guid", ole::ArgCount{1}, [](S& s, A a) { return V(s.Guid(IntArg(a, 0, 1) != 0)); });
  t.Property("Data3", [](S& s, A) { return V(s.Data3()); }, [](S& s, A, const V& v) { s.SetData3(v.ToText()); });
  t.Property("Name", [](S& s, A) { return V(s.Name()); }, [](S& s, A, const V& v) { s.SetName(v.ToText()); });
  // KeyName and NameU give the same string as Name but have no setter, so a rename has to go
  // through Name and then shows under all three.
  t.Property("KeyName", [](S& s, A) { return V(s.Name()); });
  t.Property("NameU", [](S& s, A) { return V(s.Name()); });
  t.Property("Text", [](S& s, A) { return V(s.Text()); }, [](S& s, A, const V& v) { s.SetText(v.ToText()); });
  t.Property("Number", [](S& s, A) { return V(s.Number()); });
  t.Property("ID", [](S& s, A) { return V(s.Number()); });
  // Scripts see the enum's plain number: 1 for a sheet, 2 for a group, 3 for a shape.
  t.Property("Type", [](S& s, A) { return V(static_cast<std::int32_t>(s.Type())); });
  // Uses Parent, not ParentShape, so a shape outside any group answers with the page sheet instead
  // of null.
  t.Property("Parent", [](S& s, A) { return ObjectResult(s.Parent()); });
  t.Property("Page", [](S& s, A) { return ObjectResult(s.Page()); });
  t.Property("Document", [](S& s, A) { return ObjectResult(s.Document()); });
  t.Property("Master", [](S& s, A) { return ObjectResult(s.Master()); });
  t.Property("SubShapes", [](S& s, A) { return ObjectResult(s.SubShapes()); });
  t.Property("Shapes", [](S& s, A) { return ObjectResult(s.SubShapes()); });
  t.Property("OneDimensional", [](S& s, A) { return V(s.IsOneDimensional()); },
             [](S& s, A, const V& v) { s.SetOneDimensional(v.ToBool()); });
  t.Property("Object", [](S& s, A) { return V(s.Object()); });
  t.Property("StackIndex", [](S& s, A) { return V(s.StackIndex()); });
  t.Property("Connections", [](S& s, A) { return ObjectResult(s.Connections()); });
  t.Method("Delete", [](S& s, A) { s.Delete(); return V(); });
  t.Method("UpdateGroupExtent", [](S& s, A) { s.UpdateGroupExtent(); return V(); });

  // One lookup serves both names below. A missing cell raises kErrorNoSuchCell instead of giving
  // Nothing, so scripts that are unsure ask HasCell first.
  auto byName = [](S& s, A a) { return ObjectResult(s.CellByName(TextArg(a, 0))); };
  t.Property("CellByName", ole::ArgCount{1}, byName);
  t.Property("CellByKey", ole::ArgCount{1}, byName);
  t.Property("CellAt", ole::ArgCount{3}, [](S& s, A a) { return ObjectResult(s.CellAt(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2))); });
  auto hasCell = [](S& s, A a) { return V(s.HasCell(TextArg(a, 0))); };
  t.Property("HasCell", ole::ArgCount{1}, hasCell);
  t.Property("HasCellByKey", ole::ArgCount{1}, hasCell);
  t.Property("HasCellAt", ole::ArgCount{2}, [](S& s, A a) { return V(s.HasRow(IntArg(a, 0), IntArg(a, 1))); });
  t.Property("HasCellBySRC", ole::ArgCount{3}, [](S& s, A a) { return V(s.HasCellAt(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2))); });
  t.Property("HasRow", ole::ArgCount{2}, [](S& s, A a) { return V(s.HasRow(IntArg(a, 0), IntArg(a, 1))); });
  t.Property("HasSection", ole::ArgCount{1}, [](S& s, A a) { return V(s.HasSection(IntArg(a, 0))); });
  auto rowOf = [](S& s, A a) { return V(s.RowOfCell(TextArg(a, 0))); };
  t.Property("RowOfCell", ole::ArgCount{1}, rowOf);
  t.Property("RowIndexByKey", ole::ArgCount{1}, rowOf);
  t.Property("RowCount", ole::ArgCount{1}, [](S& s, A a) { return V(s.RowCount(IntArg(a, 0))); });
  // Section and name are required because a[0] and a[1] are indexed directly. The tag goes through
  // IntArg, as the check does not guarantee a third argument. The result is the number of the new
  // row.
  t.Method("InsertNamedRow", [](S& s, A a) {
    ole::RequireArgs(a, 2);
    return V(s.InsertNamedRow(a[0].ToInt32(), a[1].ToText(), IntArg(a, 2)));
  });
  // InsertRow itself returns nothing, so the script gets back the row number it passed in: a call
  // with row 2 answers 2.
  t.Method("InsertRow", [](S& s, A a) {
    ole::RequireArgs(a, 2);
    s.InsertRow(a[0].ToInt32(), a[1].ToInt32(), IntArg(a, 2));
    return V(a[1].ToInt32());
  });
  t.Method("InsertRows", [](S& s, A a) {
    ole::RequireArgs(a, 4);
    s.InsertRows(a[0].ToInt32(), a[1].ToInt32(), a[2].ToInt32(), a[3].ToInt32());
    return V();
  });
  t.Method("AppendSection", [](S& s, A a) { s.AppendSection(IntArg(a, 0)); return V(); });
  t.Method("RemoveRow", [](S& s, A a) {
    ole::RequireArgs(a, 2);
    s.RemoveRow(a[0].ToInt32(), a[1].ToInt32());
    return V();
  });
  t.Method("RemoveSection", [](S& s, A a) { s.RemoveSection(IntArg(a, 0)); return V(); });
  t.Property("SectionAt", ole::ArgCount{1}, [](S& s, A a) { return ObjectResult(s.SectionAt(IntArg(a, 0))); });

  // Only the addresses are required. The order here is flags, then units, the reverse of
  // WriteValues below; swapping the two indexes would read a unit as flags.
  t.Method("ReadValues", [](S& s, A a) {
    ole::RequireArgs(a, 1);
    return V(s.ReadValues(a[0].Array(), IntArg(a, 1), ole::Arg(a, 2)));
  });
  t.Method("WriteValues", [](S& s, A a) {
    ole::RequireArgs(a, 2);
    s.WriteValues(a[0].Array(), a[1].Array(), ole::Arg(a, 2), IntArg(a, 3));
    return V();
  });
  // Formulas carry no units, so the flags are the third argument here and not the fourth as in
  // WriteValues.
  t.Method("WriteFormulas", [](S& s, A a) {
    ole::RequireArgs(a, 2);
    s.WriteFormulas(a[0].Array(), a[1].Array(), IntArg(a, 2));
    return V();
  });
  auto readFormulas = [](S& s, A a) {
    ole::RequireArgs(a, 1);
    return V(s.ReadFormulas(a[0].Array()));
  };
  t.Method("ReadFormulas", readFormulas);
  t.Method("ReadFormulasByKey", readFormulas);

  // Builds the handler for either direction. toPage is captured by value because the parameter is
  // gone by the time a script calls the handler.
  auto coords = [](bool toPage) {
    return [toPage](S& s, A a) {
      ole::RequireArgs(a, 2);
      Point p{a[0].ToDouble(), a[1].ToDouble()};
      Point q = toPage ? s.ToPage(p) : s.FromPage(p);
      // The results go back through the caller's third and fourth arguments, not the return value.
      // Both coordinates are computed before either is stored, so writing x cannot disturb the
      // input for y. The size checks keep a shorter call from writing past the span; it simply
      // gets no result in the missing places.
      if (a.size() > 2) a[2] = V(q.x);
      if (a.size() > 3) a[3] = V(q.y);
      return V();
    };
  };
  t.Method("ToPageCoords", coords(true));
  t.Method("FromPageCoords", coords(false));
  // The point is in the parent's coordinates, so a script holding a page point for a shape inside
  // a group must convert it first.
  t.Method("MoveBegin", [](S& s, A a) { s.MoveBegin(NumberArg(a, 0), NumberArg(a, 1)); return V(); });
  t.Method("MoveEnd", [](S& s, A a) { s.MoveEnd(NumberArg(a, 0), NumberArg(a, 1)); return V(); });
  t.Method("MovePin", [](S& s, A a) { s.MovePin(NumberArg(a, 0), NumberArg(a, 1)); return V(); });
  t.Method("SetPinAndAngle", [](S& s, A a) {
    s.SetPinAndAngle(NumberArg(a, 0), NumberArg(a, 1), NumberArg(a, 2));
    return V();
  });
  t.Method("DistanceToPoint", [](S& s, A a) {
    return V(s.DistanceToPoint(NumberArg(a, 0), NumberArg(a, 1), IntArg(a, 2)));
  });
  t.Method("TestPoint", [](S& s, A a) { return V(s.TestPoint(NumberArg(a, 0), NumberArg(a, 1), NumberArg(a, 2))); });
  // The other shape must be given, since a[0] is indexed directly; tolerance and flags are read
  // through the argument helpers.
  t.Method("RelationTo", [](S& s, A a) {
    ole::RequireArgs(a, 1);
    return V(s.RelationTo(ObjectArg<S>(a[0], "TavloShape.RelationTo"), NumberArg(a, 1), IntArg(a, 2)));
  });
  t.Method("NearbyShapes", [](S& s, A a) {
    const V& under = ole::Arg(a, 3);
    // The fourth argument is optional. Left out, Nothing or a plain value all become a null
    // pointer; only a real object reaches ObjectArg. IsNothing is tested as well because a Variant
    // can be of object type and still hold no object.
    std::shared_ptr<S> below = under.IsObject() && !under.IsNothing() ? ObjectArg<S>(under, "TavloShape.NearbyShapes") : nullptr;
    return ObjectResult(s.NearbyShapes(IntArg(a, 0), NumberArg(a, 1), IntArg(a, 2), below));
  });
}

}  // namespace tavlo
