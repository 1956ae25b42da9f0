/*
 * Keeps a master's drawing on a page of its own, together with its names, icon and settings, and
 * runs the cycle by which a master is edited. OpenCopy makes a second master linked to the first,
 * the caller changes that one, and CloseCopy carries the result back, updates shapes made from the
 * master and retires the copy. CopyInto does the duplicating in both steps. Once a master is
 * deleted or retired, or its document is closed, the operations guarded by Check raise an error.
 */
#include "Tavlo/TavloMaster.h"

#include <fstream>
#include <iterator>

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Documents/AtomicFile.h"
#include "Tavlo/MasterFollower.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"

namespace tavlo {

// The document is only referred to here; this function itself does not enter the master in the
// document's list, which is left to the caller.
std::shared_ptr<TavloMaster> TavloMaster::Create(const std::shared_ptr<TavloDocument>& doc, std::string name) {
  auto master = std::make_shared<TavloMaster>();
  master->doc_ = doc;
  master->name_ = std::move(name);
  master->SetDrawing(TavloPage::Create(doc, master->name_));
  // A plain icon until one is loaded: the master's name in a fixed frame.
  std::string icon = "KXICON1 " + master->name_;
  master->icon_.assign(icon.begin(), icon.end());
  return master;
}

// The page and its link back to the master must change together. When CloseCopy hands over a page
// that was built for another master, this is what points it at its new owner.
void TavloMaster::SetDrawing(std::shared_ptr<TavloPage> page) {
  page_ = std::move(page);
  page_->SetMaster(Self());
}

void TavloMaster::Check(std::string_view member) const {
  auto doc = doc_.lock();
  // A document that has gone, or is closed but still referenced, counts as a deleted master, so
  // code after this check can use Document().
  if (deleted_ || !doc || doc->IsClosed()) ole::Raise(kErrorMasterMissing, member, "The master was deleted.");
}

std::shared_ptr<TavloShapes> TavloMaster::Shapes() {
  Check("TavloMaster.Shapes");
  return page_->Shapes();
}

void TavloMaster::SaveIconToFile(const std::string& path, std::int32_t flags) {
  Check("TavloMaster.SaveIconToFile");
  auto doc = Document();
  if (auto app = doc->Application())
    app->CallLog().Call("TavloMaster.SaveIconToFile", "\"" + path + "\", " + std::to_string(flags));
  AtomicFile::Write(path, std::string(icon_.begin(), icon_.end()));
}

void TavloMaster::LoadIconFromFile(const std::string& path) {
  Check("TavloMaster.LoadIconFromFile");
  std::ifstream in(path, std::ios::binary);
  // Raised before the old icon is touched, so a missing file leaves the master as it was.
  if (!in) ole::Raise(kErrorFileNotFound, "TavloMaster.LoadIconFromFile", "The icon file \"" + path + "\" was not found.");
  // The bytes replace the icon exactly as read; the stream is opened in binary mode so that line
  // ends are not translated.
  icon_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  Document()->MarkChanged();
}

std::shared_ptr<TavloWindow> TavloMaster::OpenDrawingWindow() {
  Check("TavloMaster.OpenDrawingWindow");
  auto doc = Document();
  auto app = doc->Application();
  if (!app) ole::Raise(kErrorInvalidState, "TavloMaster.OpenDrawingWindow", "The master is not open in the host.");
  auto window = TavloWindow::Create(app, TavloWindow::kTypeDrawing, TavloWindow::kSubTypeMaster, doc, page_);
  // A master "Box" in a document "Doc1" is captioned "Doc1:Box".
  window->SetCaption(doc->Name() + ":" + name_);
  app->AddWindow(window);
  app->Activate(window);
  return window;
}

// Gives an independent master for any document, the same one included. The result has no link to
// its source; OpenCopy adds that itself.
std::shared_ptr<TavloMaster> TavloMaster::CopyInto(const std::shared_ptr<TavloDocument>& doc) const {
  auto copy = Create(doc, name_);
  copy->keyName_ = keyName_;
  copy->prompt_ = prompt_;
  copy->icon_ = icon_;
  copy->Attributes = Attributes;
  copy->FirstSetting = FirstSetting;
  copy->SecondSetting = SecondSetting;
  copy->ThirdSetting = ThirdSetting;
  // Assigns the contents of the page sheet into the new page's own sheet, which stays the same
  // object.
  copy->page_->OwnSheet()->Sheet() = page_->OwnSheet()->Sheet();
  for (const auto& shape : page_->TopShapes()) {
    auto s = shape->Copy();
    // Named after its source before it is inserted, so that the shapes of both drawings go by the
    // same names.
    s->SetNameQuietly(shape->Name());
    copy->page_->Insert(s, nullptr);
  }
  return copy;
}

std::shared_ptr<TavloMaster> TavloMaster::OpenCopy() {
  Check("TavloMaster.OpenCopy");
  auto copy = CopyInto(Document());
  // The link does not keep the original alive. If the original is released before the copy is
  // closed, CloseCopy has nothing to write to and raises.
  copy->original_ = Self();
  return copy;
}

void TavloMaster::CloseCopy() {
  Check("TavloMaster.CloseCopy");
  auto original = original_.lock();
  // Reached both by a master that did not come from OpenCopy and by a copy whose original no
  // longer exists.
  if (!original) ole::Raise(kErrorInvalidState, "TavloMaster.CloseCopy", "This master is not an editable copy.");
  // The original gets a newly made drawing, not this copy's own page, so the two never share one
  // and anyone still holding the copy's page cannot change the master through it.
  auto fresh = CopyInto(Document());
  // The shapes of the document made from the master follow the edit, as
  // far as they still hold what the master held before it.
  const auto& before = original->page_->TopShapes();
  const auto& after = fresh->page_->TopShapes();
  // Old and new drawings can be matched only when each is a single top shape. Otherwise the master
  // still changes, but shapes already made from it are left as they are.
  if (before.size() == 1 && after.size() == 1) {
    // Only top shapes whose master is the original are updated. Each page's list is copied first,
    // so that changes made along the way cannot upset the loop.
    for (const auto& page : Document()->PageList())
      for (const auto& shape : std::vector<std::shared_ptr<TavloShape>>(page->TopShapes()))
        if (shape->Master() == original) FollowMaster(*shape, *before.front(), *after.front());
  }
  original->name_ = name_;
  original->keyName_ = keyName_;
  original->prompt_ = prompt_;
  original->icon_ = icon_;
  original->Attributes = Attributes;
  // Comes after the shapes have been updated, because that step compares them with the old
  // drawing, which is replaced here.
  original->SetDrawing(fresh->page_);
  // The copy is finished: with the link gone and the mark set, a second CloseCopy or any other
  // checked call on it raises.
  original_.reset();
  deleted_ = true;
  Document()->MarkChanged();
}

void TavloMaster::Delete() {
  Check("TavloMaster.Delete");
  // Held while it leaves the document, whose list may hold its only reference.
  const auto self = Self();
  Document()->RemoveMaster(self);
  // Set once the document has let go of the master; whoever still holds the object gets an error
  // from Check from now on.
  deleted_ = true;
}

void TavloMaster::BuildDispatchTable(ole::DispatchTable<TavloMaster>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("Name", [](TavloMaster& m, A) { return V(m.Name()); },
             [](TavloMaster& m, A, const V& v) { m.SetName(v.ToText()); });
  // NameU and KeyName are two names for one value: setting either changes what both return.
  t.Property("NameU", [](TavloMaster& m, A) { return V(m.KeyName()); },
             [](TavloMaster& m, A, const V& v) { m.SetKeyName(v.ToText()); });
  t.Property("KeyName", [](TavloMaster& m, A) { return V(m.KeyName()); },
             [](TavloMaster& m, A, const V& v) { m.SetKeyName(v.ToText()); });
  t.Property("Prompt", [](TavloMaster& m, A) { return V(m.Prompt()); },
             [](TavloMaster& m, A, const V& v) { m.SetPrompt(v.ToText()); });
  // This and the three settings below are plain fields read and written directly, without Check.
  // Attributes takes a 32-bit number, the settings 16-bit ones.
  t.Property("Attributes", [](TavloMaster& m, A) { return V(m.Attributes); },
             [](TavloMaster& m, A, const V& v) { m.Attributes = v.ToInt32(); });
  t.Property("FirstSetting", [](TavloMaster& m, A) { return V(m.FirstSetting); },
             [](TavloMaster& m, A, const V& v) { m.FirstSetting = v.ToInt16(); });
  t.Property("SecondSetting", [](TavloMaster& m, A) { return V(m.SecondSetting); },
             [](TavloMaster& m, A, const V& v) { m.SecondSetting = v.ToInt16(); });
  t.Property("ThirdSetting", [](TavloMaster& m, A) { return V(m.ThirdSetting); },
             [](TavloMaster& m, A, const V& v) { m.ThirdSetting = v.ToInt16(); });
  t.Property("Shapes", [](TavloMaster& m, A) { return ObjectResult(m.Shapes()); });
  t.Property("Document", [](TavloMaster& m, A) { return ObjectResult(m.Document()); });
  t.Method("SaveIconToFile", [](TavloMaster& m, A a) {
    // Only the path is required; the flags that follow it are just logged.
    ole::RequireArgs(a, 1);
    m.SaveIconToFile(a[0].ToText(), IntArg(a, 1));
    return V();
  });
  t.Method("LoadIconFromFile", [](TavloMaster& m, A a) {
    ole::RequireArgs(a, 1);
    m.LoadIconFromFile(a[0].ToText());
    return V();
  });
  t.Method("OpenDrawingWindow", [](TavloMaster& m, A) { return ObjectResult(m.OpenDrawingWindow()); });
  t.Method("OpenCopy", [](TavloMaster& m, A) { return ObjectResult(m.OpenCopy()); });
  t.Method("CloseCopy", [](TavloMaster& m, A) { m.CloseCopy(); return V(); });
  t.Method("Delete", [](TavloMaster& m, A) { m.Delete(); return V(); });
}

}  // namespace tavlo
