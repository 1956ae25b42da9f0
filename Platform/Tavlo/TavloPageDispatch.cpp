// The members of TavloPage as a script or a late-bound caller reaches them.
#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/PageSvg.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"

namespace tavlo {

// Each entry pairs a script name with a lambda that receives the page and the caller's arguments.
// An entry given a second lambda can also be assigned, and here only Name and IsBackdrop have one.
// Members without a result hand back an empty Variant.
void TavloPage::BuildDispatchTable(ole::DispatchTable<TavloPage>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  using P = TavloPage;
  t.Property("Number", [](P& p, A) { return V(p.Number()); });
  // Reads the same position as Number, so the two names cannot disagree.
  t.Property("Index", [](P& p, A) { return V(p.Number()); });
  t.Property("Name", [](P& p, A) { return V(p.Name()); }, [](P& p, A, const V& v) { p.SetName(v.ToText()); });
  t.Property("Shapes", [](P& p, A) { return ObjectResult(p.Shapes()); });
  t.Method("ExportSVG", [](P& p, A a) {
    // The count is checked before a[0] is read, because indexing a span does not itself guarantee
    // a bounds check.
    ole::RequireArgs(a, 1);
    PageSvg::Write(p, a[0].ToString());
    return V();
  });
  t.Property("Layers", [](P& p, A) { return ObjectResult(p.Layers()); });
  t.Property("OwnSheet", [](P& p, A) { return ObjectResult(p.OwnSheet()); });
  t.Property("Document", [](P& p, A) { return ObjectResult(p.Document()); });
  t.Property("BackdropPage", [](P& p, A) { return ObjectResult(p.BackdropPage()); });
  // The backdrop is read as a page object but set by name through this method, since the
  // BackdropPage property has no setter.
  t.Method("SetBackdropPage", [](P& p, A a) { p.SetBackdropPage(TextArg(a, 0)); return V(); });
  t.Property("IsBackdrop", [](P& p, A) { return V(p.IsBackdrop()); },
             [](P& p, A, const V& v) { p.SetIsBackdrop(v.ToBool()); });
  t.Method("Place", [](P& p, A a) {
    ole::RequireArgs(a, 3);
    // The first argument has to be an object, a master or a shape; the other two are converted to
    // numbers for the pin.
    return ObjectResult(p.Place(ole::RequireObject(a[0].ToObject()), a[1].ToDouble(), a[2].ToDouble()));
  });
  t.Method("Paste", [](P& p, A) { p.Paste(); return V(); });
  t.Method("ShowInWindow", [](P& p, A) { return ObjectResult(p.ShowInWindow()); });
  t.Method("ShapesNearPoint", [](P& p, A a) {
    return ObjectResult(p.ShapesNearPoint(NumberArg(a, 0), NumberArg(a, 1), IntArg(a, 2), NumberArg(a, 3), IntArg(a, 4)));
  });
  t.Method("InsertControl", [](P& p, A a) { return ObjectResult(p.InsertControl(TextArg(a, 0), IntArg(a, 1))); });
  t.Method("DrawRectangle", [](P& p, A a) {
    return ObjectResult(p.DrawRectangle(NumberArg(a, 0), NumberArg(a, 1), NumberArg(a, 2), NumberArg(a, 3)));
  });
  t.Method("DrawLine", [](P& p, A a) {
    return ObjectResult(p.DrawLine(NumberArg(a, 0), NumberArg(a, 1), NumberArg(a, 2), NumberArg(a, 3)));
  });
  t.Method("Delete", [](P& p, A) { p.Delete(); return V(); });
}

}  // namespace tavlo
