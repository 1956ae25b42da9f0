/*
 * Holds a drawing, stencil or template while it is open: its own sheet, its pages and masters, and
 * the file it belongs to. SetLocation ties the document to a path, with the storage hold and the
 * lock that go with it; Save and SaveAsWithFlags refuse a file held by another session before they
 * write. Page changes are recorded with the application's undo manager, and saves, closing and new
 * pages are announced through its events. Public operations call Check first, so they raise once
 * MarkClosed has run.
 */
#include "Tavlo/TavloDocument.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/DocumentWriter.h"
#include "Tavlo/Documents/DocumentLock.h"
#include "Tavlo/Documents/StructuredStorage.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"

namespace tavlo {

namespace {

// Who keeps the file at `path` from this session, as the messages about it begin.
std::string HeldText(const std::string& path, const DocumentLock::Holder& holder) {
  // The text has no final stop because the callers go on with it: ReadOnlyMessage adds a new
  // sentence, RefuseHeldFile a semicolon. An empty database means the file itself is held;
  // otherwise the whole project folder is.
  const std::string drawing = "The drawing \"" + path + "\"";
  if (holder.database.empty()) return drawing + " is open in another session (" + holder.session + ")";
  return drawing + " is in the folder of the project \"" + holder.database +
         "\", which is open in another session (" + holder.session + ")";
}

}  // namespace

TavloDocument::TavloDocument(DocumentType type, std::int32_t ident) : type_(type), ident_(ident) {}

TavloDocument::~TavloDocument() = default;

// Documents are made here and not by the constructor alone, because the sheet must be attached to
// a document that a shared pointer already owns.
std::shared_ptr<TavloDocument> TavloDocument::Create(const std::shared_ptr<TavloApplication>& app, DocumentType type,
                                                     std::int32_t ident) {
  auto doc = std::make_shared<TavloDocument>(type, ident);
  doc->app_ = app;
  doc->sheet_ = std::make_shared<TavloShape>(TavloShape::kTypeSheet, kSheetDocument);
  doc->sheet_->AttachTo(nullptr, nullptr, doc);
  doc->sheet_->SetNameQuietly("TheDoc");
  // The document owns the dependency table and so the builder inside it. A strong pointer captured
  // there would form a cycle, and the document would never be freed.
  std::weak_ptr<TavloDocument> weak = doc;
  doc->dependencies_.SetBuilder([weak](std::function<void(TavloShape&)> visit) {
    if (auto d = weak.lock()) d->WalkSheets(visit);
  });
  return doc;
}

// Callers may keep a pointer to a document after it closes; this turns such late use into an
// automation error under the given member's name.
void TavloDocument::Check(std::string_view member) const {
  if (closed_) ole::Raise(kErrorDeleted, member, "The document was closed.");
}

// A document that has never been saved answers with its name alone.
std::string TavloDocument::FilePath() const { return path_.empty() ? name_ : path_; }

// Ends with a slash unless it is empty: "/work/a.kxd" gives "/work/", and a file directly in "/"
// gives "/" without a second slash.
std::string TavloDocument::Folder() const {
  if (path_.empty()) return {};
  std::string folder = std::filesystem::path(path_).parent_path().string();
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::shared_ptr<TavloPages> TavloDocument::Pages() {
  Check("TavloDocument.Pages");
  // Each call makes a new collection object, so two results should not be compared by pointer.
  return std::make_shared<TavloPages>(Self());
}

std::shared_ptr<TavloMasters> TavloDocument::Masters() {
  Check("TavloDocument.Masters");
  return std::make_shared<TavloMasters>(Self());
}

// What belongs to the old path is given up first: the storage hold, the lock and the recorded
// holder. If heldBy_ were left, a holder of the old file would block saves to the new one. type_
// must be right before the call, since only drawings take a lock. An empty path leaves the
// document without a file but keeps its name.
void TavloDocument::SetLocation(std::string path) {
  if (!path_.empty()) StructuredStorage::Release(path_);
  lock_.reset();
  heldBy_ = {};
  path_ = std::move(path);
  if (!path_.empty()) {
    name_ = std::filesystem::path(path_).filename().string();
    StructuredStorage::Hold(path_);
    if (type_ == DocumentType::kDrawing) lock_ = DocumentLock::Take(path_, heldBy_);
  }
}

// Makes sense only while heldBy_ names a holder.
std::string TavloDocument::ReadOnlyMessage() const {
  return HeldText(path_, heldBy_) + ". It opens read-only: it cannot be saved here until that session closes " +
         (heldBy_.database.empty() ? "it." : "the project.");
}

void TavloDocument::RefuseHeldFile(std::string_view member, const std::string& path) const {
  // For the document's own path the holder recorded by SetLocation counts; for any other path the
  // lock is looked up now. Paths are compared as plain text.
  const DocumentLock::Holder holder = path == path_ ? heldBy_ : DocumentLock::HolderOf(path);
  if (!holder.Held()) return;
  // Another name in a held project's folder is held as well.
  ole::Raise(kErrorHeldOpen, member,
             HeldText(path, holder) + "; it was not saved. Save it " +
                 (holder.database.empty() ? "under another name" : "into another folder") +
                 " to keep your changes.");
}

void TavloDocument::WriteTo(const std::string& path) { DocumentWriter::Write(*this, path); }

void TavloDocument::Save() {
  Check("TavloDocument.Save");
  auto app = Application();
  // The call is logged before any check, and a failure armed for it is raised here, before the
  // file is touched.
  if (app) app->CallLog().Call("TavloDocument.Save");
  if (path_.empty())
    ole::Raise(kErrorInvalidState, "TavloDocument.Save", "The document has never been saved; save it under a name first.");
  RefuseHeldFile("TavloDocument.Save", path_);
  WriteTo(path_);
  // Set only after the write has succeeded; an exception from WriteTo leaves the flag as it was
  // and fires no event.
  saved_ = true;
  if (app) {
    auto self = Self();
    app->Events().Fire([&](TavloEvents& e) { e.DocumentSaved(self); });
  }
}

void TavloDocument::SaveAs(const std::string& path) {
  Check("TavloDocument.SaveAs");
  auto app = Application();
  if (app) app->CallLog().Call("TavloDocument.SaveAs", "\"" + path + "\"");
  // The flags value -1 marks a call that came through SaveAs, so SaveAsWithFlags does not log it a
  // second time.
  SaveAsWithFlags(path, -1);
}

void TavloDocument::SaveAsWithFlags(const std::string& path, std::int32_t flags) {
  Check("TavloDocument.SaveAsWithFlags");
  auto app = Application();
  if (flags >= 0 && app) app->CallLog().Call("TavloDocument.SaveAsWithFlags", "\"" + path + "\", " + std::to_string(flags));
  if (path.empty()) ole::Raise(ole::rt::kBadFileName, "TavloDocument.SaveAs", "No file name was given.");
  std::string full = path;
  // A bare name goes into the current folder: with "/work/" set, "Plan.kxd" becomes
  // "/work/Plan.kxd". No separator is added here, so the folder must bring its own slash.
  if (path.find('/') == std::string::npos && app) full = app->CurrentFolder() + path;
  auto self = Self();
  if (std::filesystem::path(full).extension() == ".kxd" || type_ == DocumentType::kDrawing)
    RefuseHeldFile("TavloDocument.SaveAs", full);
  // Fired after the refusal, so listeners do not hear of a save that was turned down.
  if (app) app->Events().Fire([&](TavloEvents& e) { e.BeforeDocumentSaveAs(self); });
  // The extension decides the new type, in any letter case; an unknown or absent one keeps the
  // present type.
  std::string extension = ole::FoldCase(std::filesystem::path(full).extension().string());
  DocumentType type = extension == ".kxs" ? DocumentType::kStencil
                      : extension == ".kxt" ? DocumentType::kTemplate
                      : extension == ".kxd" ? DocumentType::kDrawing
                                            : type_;
  DocumentType before = type_;
  // WriteTo is given the document itself, so it has to carry the new type during the write. If the
  // write fails the old type comes back, and since SetLocation has not run yet, path, name and
  // lock are unchanged too.
  type_ = type;
  try {
    WriteTo(full);
  } catch (...) {
    type_ = before;
    throw;
  }
  // Kept because SetLocation replaces name_. Only windows whose caption is still the old name are
  // renamed; a caption set to something else stays.
  const std::string oldName = name_;
  SetLocation(full);
  saved_ = true;
  // The windows that showed the document's name show its new one.
  if (app)
    for (const auto& window : app->WindowList())
      if (window->Document() == self && !window->IsClosed() && window->Caption() == oldName) window->SetCaption(name_);
  if (app) app->Events().Fire([&](TavloEvents& e) { e.DocumentSavedAs(self); });
}

void TavloDocument::Close() {
  Check("TavloDocument.Close");
  auto app = Application();
  // Keeps the document alive until the end of this method, even if the application's list held the
  // last other reference.
  auto self = Self();
  if (app) {
    // Nobody is asked here; the result only goes into the log. An unsaved document under prompt
    // mode 0 records "PromptMode 0, would ask to save".
    bool prompt = !saved_ && app->PromptMode() != 7;
    app->CallLog().Call("TavloDocument.Close", "PromptMode " + std::to_string(app->PromptMode()) +
                                                   (prompt ? ", would ask to save" : ", asks nothing"));
    app->Events().Fire([&](TavloEvents& e) { e.BeforeDocumentClose(self); });
    // Works on a copy, so a window that leaves the application's list while closing does not upset
    // the loop.
    for (const auto& window : std::vector<std::shared_ptr<TavloWindow>>(app->WindowList()))
      if (window->Document() == self && !window->IsClosed()) window->Close();
    app->RemoveDocument(self);
  }
  // Comes last so that event listeners and closing windows can still use the document; after it,
  // Check raises.
  MarkClosed();
}

// Closes the pages and gives back the storage hold and the lock. path_ is kept, so FilePath still
// answers for a closed document.
void TavloDocument::MarkClosed() {
  closed_ = true;
  for (const auto& page : pages_) page->Close();
  if (!path_.empty()) StructuredStorage::Release(path_);
  lock_.reset();
}

std::shared_ptr<TavloWindow> TavloDocument::OpenWindow() {
  Check("TavloDocument.OpenWindow");
  auto app = Application();
  if (!app) ole::Raise(kErrorInvalidState, "TavloDocument.OpenWindow", "The document is not open in the host.");
  auto self = Self();
  // An existing window of the document is reused before a new one is made. Windows owned by
  // another window and windows that show a master do not count.
  for (const auto& window : app->WindowList())
    if (window->Document() == self && window->Owner() == nullptr && window->SubType() != TavloWindow::kSubTypeMaster) {
      window->Activate();
      return window;
    }
  // A stencil window gets no page; a drawing window starts on the first page, or on none if the
  // document has no pages.
  std::shared_ptr<TavloWindow> window =
      type_ == DocumentType::kStencil
          ? TavloWindow::Create(app, TavloWindow::kTypeStencil, TavloWindow::kSubTypeNone, self, nullptr)
          : TavloWindow::Create(app, TavloWindow::kTypeDrawing, TavloWindow::kSubTypeDrawing, self,
                                pages_.empty() ? nullptr : pages_.front());
  app->AddWindow(window);
  window->Activate();
  return window;
}

// The first open drawing window knows the current list; without one, the stored list is the
// answer.
std::vector<std::string> TavloDocument::DockedStencils() const {
  if (auto app = Application())
    for (const auto& window : app->WindowList())
      if (window->Document().get() == this && window->Owner() == nullptr &&
          window->SubType() == TavloWindow::kSubTypeDrawing && !window->IsClosed())
        return window->DockedStencils();
  return savedDocked_;
}

std::shared_ptr<TavloMaster> TavloDocument::AddMasterFrom(const ole::DispatchPtr& shapeOrMaster, std::int32_t a,
                                                          std::int32_t b) {
  Check("TavloDocument.AddMasterFrom");
  if (auto app = Application())
    app->CallLog().Call("TavloDocument.AddMasterFrom", std::to_string(a) + ", " + std::to_string(b));
  std::shared_ptr<TavloMaster> made;
  std::string base;
  // A master is tried first, then a shape; anything else, a null pointer included, raises a type
  // mismatch.
  if (auto master = std::dynamic_pointer_cast<TavloMaster>(shapeOrMaster)) {
    master->Check("TavloDocument.AddMasterFrom");
    made = master->CopyInto(Self());
    base = master->Name();
  } else if (auto shape = std::dynamic_pointer_cast<TavloShape>(shapeOrMaster)) {
    shape->Check("TavloDocument.AddMasterFrom");
    base = shape->Name();
    made = TavloMaster::Create(Self(), base);
    // A copy goes into the new master, so the shape itself stays where it is.
    auto copy = shape->Copy();
    made->Drawing()->Insert(copy, nullptr);
  } else {
    ole::Raise(ole::rt::kTypeMismatch, "TavloDocument.AddMasterFrom", "A shape or a master is needed.");
  }
  std::string name = base.empty() ? std::string("Master") : base;
  // Looks for a free name: if "Pump" and "Pump.2" exist, the new master becomes "Pump.3". The
  // master joins the list only at AddMaster below, so it does not clash with itself.
  for (int n = 2; MasterNamed(name); ++n) name = base + "." + std::to_string(n);
  made->SetName(name);
  // A key name that the copied master brought along is kept.
  if (made->KeyName().empty()) made->SetKeyName(name);
  AddMaster(made);
  MarkChanged();
  return made;
}

// Sends nothing to a printer; it builds one line of text, such as "/work/a.kxd: 1 page(s), tiles
// 2x1; page 1: Pump | Tank". Without an application there is nowhere to record it, so nothing
// happens.
void TavloDocument::Print() {
  Check("TavloDocument.Print");
  auto app = Application();
  if (!app) return;
  std::string record = FilePath() + ": " + std::to_string(pages_.size()) + " page(s), tiles " +
                       std::to_string(PrintTilesAcross) + "x" + std::to_string(PrintTilesDown) +
                       (PrintFitFlag ? ", fit" : "");
  for (std::size_t n = 0; n < pages_.size(); ++n) {
    std::vector<std::string> texts;
    // A std::function and not a plain lambda, because it calls itself for the children. A deleted
    // shape is skipped together with its children.
    const std::function<void(const std::vector<std::shared_ptr<TavloShape>>&)> collect =
        [&](const std::vector<std::shared_ptr<TavloShape>>& shapes) {
          for (const auto& shape : shapes) {
            if (shape->IsDeleted()) continue;
            if (!shape->Text().empty()) texts.push_back(shape->Text());
            collect(shape->Children());
          }
        };
    collect(pages_[n]->TopShapes());
    record += "; page " + std::to_string(n + 1) + ":";
    for (std::size_t t = 0; t < texts.size(); ++t) record += (t == 0 ? " " : " | ") + texts[t];
  }
  // A failure armed for Print is raised here, so the print log gets no entry for that call.
  app->CallLog().Call("TavloDocument.Print", record);
  app->PrintLog().push_back(record);
}

std::shared_ptr<TavloPage> TavloDocument::AddPage(std::string name) {
  Check("TavloPages.Add");
  if (name.empty()) {
    // Numbering starts after the page count: with the two pages "Page-1" and "Page-3", "Page-3" is
    // tried and taken, so the new page is "Page-4". Only generated names are tested; a name passed
    // in is used as it is.
    for (int n = static_cast<int>(pages_.size()) + 1;; ++n) {
      name = "Page-" + std::to_string(n);
      bool taken = std::any_of(pages_.begin(), pages_.end(), [&](const auto& p) { return ole::EqualsNoCase(p->Name(), name); });
      if (!taken) break;
    }
  }
  auto page = TavloPage::Create(Self(), std::move(name));
  InsertPage(page, static_cast<int>(pages_.size()));
  MarkChanged();
  if (auto app = Application()) {
    // The undo and redo actions hold the page strongly, so it survives while it is off the
    // document, but the document weakly. Redo puts the page at the end of the list as it is then.
    std::weak_ptr<TavloDocument> self = Self();
    app->UndoManager().Record([self, page] { if (auto d = self.lock()) d->RemovePage(page); },
                              [self, page] { if (auto d = self.lock()) d->InsertPage(page, static_cast<int>(d->pages_.size())); }, Self());
    app->Events().Fire([&](TavloEvents& e) { e.PageAdded(page); });
  }
  return page;
}

// Only changes the list: no event, no undo step and no changed mark, which are left to the caller.
// Positions out of range are clamped; with three pages, -1 becomes 0 and 9 becomes 3.
void TavloDocument::InsertPage(const std::shared_ptr<TavloPage>& page, int position) {
  position = std::clamp(position, 0, static_cast<int>(pages_.size()));
  pages_.insert(pages_.begin() + position, page);
}

int TavloDocument::RemovePage(const std::shared_ptr<TavloPage>& page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  // A page that is not in the list returns -1 and leaves no undo step or changed mark.
  if (it == pages_.end()) return -1;
  int position = static_cast<int>(it - pages_.begin());
  pages_.erase(it);
  MarkChanged();
  if (auto app = Application()) {
    // Runs after the erase, so pages_.front() is a page that remains; a window is given null when
    // the last page has gone.
    for (const auto& window : app->WindowList())
      if (window->Page() == page) window->ShowPage(pages_.empty() ? nullptr : pages_.front());
    // The old position is captured so that undo puts the page back in its place, not at the end.
    std::weak_ptr<TavloDocument> self = Self();
    app->UndoManager().Record([self, page, position] { if (auto d = self.lock()) d->InsertPage(page, position); },
                              [self, page] { if (auto d = self.lock()) d->RemovePage(page); }, Self());
  }
  return position;
}

// Any position out of range means the end, so -1 appends here, whereas InsertPage would put -1 at
// the front.
void TavloDocument::AddMaster(const std::shared_ptr<TavloMaster>& master, int position) {
  if (position < 0 || position > static_cast<int>(masters_.size())) position = static_cast<int>(masters_.size());
  masters_.insert(masters_.begin() + position, master);
}

// Returns the old position, which AddMaster accepts to put the master back in its place, or -1 if
// it is not in the list.
int TavloDocument::RemoveMaster(const std::shared_ptr<TavloMaster>& master) {
  auto it = std::find(masters_.begin(), masters_.end(), master);
  if (it == masters_.end()) return -1;
  int position = static_cast<int>(it - masters_.begin());
  masters_.erase(it);
  MarkChanged();
  return position;
}

// Letter case is ignored, and the first match in list order wins.
std::shared_ptr<TavloMaster> TavloDocument::MasterNamed(std::string_view name) const {
  for (const auto& master : masters_)
    if (ole::EqualsNoCase(master->Name(), name)) return master;
  return nullptr;
}

// Visits the document's sheet, then each page's sheet and shapes, then the same for each master's
// drawing. The dependency builder set in Create relies on this to reach them all. The top shapes
// are copied before the walk, so a visit may change that list, but pages_ and masters_ are walked
// directly and must not change meanwhile.
void TavloDocument::WalkSheets(const std::function<void(TavloShape&)>& visit) {
  visit(*sheet_);
  auto walkPage = [&](TavloPage& page) {
    visit(*page.OwnSheet());
    for (const auto& shape : std::vector<std::shared_ptr<TavloShape>>(page.TopShapes())) shape->Walk(visit);
  };
  for (const auto& page : pages_) walkPage(*page);
  for (const auto& master : masters_) walkPage(*master->Drawing());
}

void TavloDocument::BuildDispatchTable(ole::DispatchTable<TavloDocument>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("FilePath", [](TavloDocument& d, A) { return V(d.FilePath()); });
  t.Property("FullName", [](TavloDocument& d, A) { return V(d.FilePath()); });
  t.Property("Name", [](TavloDocument& d, A) { return V(d.Name()); });
  t.Property("Folder", [](TavloDocument& d, A) { return V(d.Folder()); });
  t.Property("PathName", [](TavloDocument& d, A) { return V(d.PathName()); });
  // Callers get the number as a 16-bit integer.
  t.Property("Ident", [](TavloDocument& d, A) { return V(static_cast<std::int16_t>(d.Ident())); });
  t.Property("IsSaved", [](TavloDocument& d, A) { return V(d.IsSaved()); },
             [](TavloDocument& d, A, const V& v) { d.SetIsSaved(v.ToBool()); });
  t.Property("IsEmbedded", [](TavloDocument& d, A) { return V(d.IsEmbedded()); });
  t.Property("ReadOnly", [](TavloDocument& d, A) { return V(d.ReadOnly()); });
  t.Property("OwnSheet", [](TavloDocument& d, A) { return ObjectResult(d.OwnSheet()); });
  t.Property("Pages", [](TavloDocument& d, A) { return ObjectResult(d.Pages()); });
  t.Property("Masters", [](TavloDocument& d, A) { return ObjectResult(d.Masters()); });
  // The summary information, as the document's properties.
  const std::pair<const char*, std::string SummaryInfo::*> summary[] = {
      {"Title", &SummaryInfo::title},       {"Subject", &SummaryInfo::subject},
      {"Creator", &SummaryInfo::author},    {"Manager", &SummaryInfo::manager},
      {"Company", &SummaryInfo::company},   {"Category", &SummaryInfo::category},
      {"Keywords", &SummaryInfo::keywords}, {"Description", &SummaryInfo::description}};
  for (const auto& [name, field] : summary) {
    // The pointer to member is copied into each lambda, since the table's functions are called
    // long after this loop has ended.
    std::string SummaryInfo::*member = field;
    t.Property(name, [member](TavloDocument& d, A) { return V(d.Summary().*member); },
               [member](TavloDocument& d, A, const V& v) {
                 d.Summary().*member = v.ToText();
                 // Editing a summary field through automation counts as a change to the document,
                 // like adding a page.
                 d.MarkChanged();
               });
  }
  t.Method("Save", [](TavloDocument& d, A) { d.Save(); return V(); });
  t.Method("SaveAs", [](TavloDocument& d, A a) { ole::RequireArgs(a, 1); d.SaveAs(a[0].ToText()); return V(); });
  t.Method("SaveAsWithFlags", [](TavloDocument& d, A a) {
    ole::RequireArgs(a, 2);
    d.SaveAsWithFlags(a[0].ToText(), a[1].ToInt32());
    return V();
  });
  t.Method("Close", [](TavloDocument& d, A) { d.Close(); return V(); });
  t.Method("OpenWindow", [](TavloDocument& d, A) { return ObjectResult(d.OpenWindow()); });
  t.Method("AddMasterFrom", [](TavloDocument& d, A a) {
    // Only the shape or master is required; the two numbers may be left out.
    ole::RequireArgs(a, 1);
    return ObjectResult(d.AddMasterFrom(ole::RequireObject(a[0].ToObject()), IntArg(a, 1), IntArg(a, 2)));
  });
  t.Property("ControlMode", [](TavloDocument& d, A) { return V(d.ControlMode()); },
             [](TavloDocument& d, A, const V& v) { d.SetControlMode(v.ToInt32()); });
  t.Property("PrintTilesAcross", [](TavloDocument& d, A) { return V(d.PrintTilesAcross); },
             [](TavloDocument& d, A, const V& v) { d.PrintTilesAcross = v.ToInt32(); });
  t.Property("PrintTilesDown", [](TavloDocument& d, A) { return V(d.PrintTilesDown); },
             [](TavloDocument& d, A, const V& v) { d.PrintTilesDown = v.ToInt32(); });
  t.Property("PrintFitFlag", [](TavloDocument& d, A) { return V(d.PrintFitFlag); },
             [](TavloDocument& d, A, const V& v) { d.PrintFitFlag = v.ToBool(); });
  t.Method("Print", [](TavloDocument& d, A) { d.Print(); return V(); });
}

}  // namespace tavlo
