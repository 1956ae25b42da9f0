/*
 * Keeps the application's collection of open documents reachable by number, path or name, and
 * turns a file name or kind into an open document with its window. Opening goes one way: the name
 * is resolved to a file, a document already open from it is reused, otherwise the file is read,
 * listed, given a window and announced by an event. The documents themselves live in the
 * application's list, which is reached through a weak reference on each call. New blank documents
 * skip the reading but follow the same order of listing, window, activation and event.
 */
#include "Tavlo/TavloDocuments.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Forms/MessageBox.h"
#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/DocumentReader.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloWindow.h"

namespace tavlo {
namespace {

DocumentType TypeOfPath(const std::string& path) {
  std::string extension = ole::FoldCase(std::filesystem::path(path).extension().string());
  if (extension == ".kxs") return DocumentType::kStencil;
  if (extension == ".kxt") return DocumentType::kTemplate;
  return DocumentType::kDrawing;
}

// The error_code overload makes an unreadable or malformed path answer false instead of throwing;
// a folder answers false too.
bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::shared_ptr<TavloApplication> TavloDocuments::App() const {
  auto app = app_.lock();
  if (!app) ole::Raise(kErrorDeleted, "TavloDocuments", "The host is gone.");
  return app;
}

std::int32_t TavloDocuments::Count() const { return static_cast<std::int32_t>(App()->DocumentList().size()); }

// A number counts from 1, so Item(1) is docs[0], and 0 or Count + 1 raises kErrorNotFound.
std::shared_ptr<TavloDocument> TavloDocuments::Item(const ole::Variant& index) const {
  const auto& docs = App()->DocumentList();
  if (!index.IsString()) {
    std::int32_t n = index.ToInt32();
    if (n < 1 || n > static_cast<std::int32_t>(docs.size()))
      ole::Raise(kErrorNotFound, "TavloDocuments.Item", "There is no open document " + std::to_string(n) + ".");
    return docs[static_cast<std::size_t>(n - 1)];
  }
  const std::string& key = *index.StringIf();
  // The exact path is tried over the whole list first, so a document earlier in the list that
  // matches only without regard to case, or by name, can't hide it.
  for (const auto& doc : docs)
    if (doc->FilePath() == key) return doc;
  for (const auto& doc : docs)
    if (ole::EqualsNoCase(doc->FilePath(), key) || ole::EqualsNoCase(doc->Name(), key)) return doc;
  ole::Raise(kErrorNotFound, "TavloDocuments.Item", "The document \"" + key + "\" is not open.");
}

// A name with a slash is taken as it stands and never searched for. A bare name is tried directly
// in each folder, content paths before drawing paths before the install folder, and only then in
// their subfolders. An empty result means not found; callers must test for it.
std::string TavloDocuments::Resolve(const std::string& path) const {
  if (path.find('/') != std::string::npos) return IsFile(path) ? path : std::string();
  auto app = App();
  std::vector<std::string> folders = TavloApplication::ListFolders(app->ContentPaths());
  for (const std::string& folder : TavloApplication::ListFolders(app->DrawingPaths())) folders.push_back(folder);
  folders.push_back(app->InstallFolder());
  for (std::string folder : folders) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (IsFile(folder + path)) return folder + path;
  }
  // As the stencil search of a host goes: the subfolders of the same
  // folders, in their order, each searched in name order.
  for (const std::string& folder : folders) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) continue;
    // Matches are gathered because the iterator promises no order. The smallest path wins,
    // compared part by part: "a/x.kxs" comes before "b/x.kxs". A match under an earlier folder
    // still beats one under a later folder. An error ends the walk of that folder but keeps what
    // was found.
    std::vector<std::filesystem::path> found;
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (it->path().filename() == path && it->is_regular_file(error)) found.push_back(it->path());
    if (!found.empty()) return std::min_element(found.begin(), found.end())->string();
  }
  return {};
}

// Reads the file into a new document and lists it, but makes no window and fires no event; those
// are the caller's part. A failed read throws before AddDocument, so the list never holds a
// half-read document.
std::shared_ptr<TavloDocument> TavloDocuments::ReadFile(const std::string& file, bool copy, std::int32_t flags) {
  auto app = App();
  auto doc = TavloDocument::Create(app, TypeOfPath(file), app->NextIdent());
  // Both ways out must resume undo, or it would stay suspended for the whole application after a
  // damaged file.
  app->UndoManager().Suspend();
  try {
    DocumentReader::Read(*doc, file);
  } catch (...) {
    app->UndoManager().Resume();
    throw;
  }
  app->UndoManager().Resume();
  doc->SetOpenFlags(flags);
  // A copy gets no location, which keeps it untitled, so a later save doesn't go to the source
  // file. A copied template becomes a drawing, while a copied stencil stays a stencil.
  if (copy) {
    if (doc->Type() == DocumentType::kTemplate) doc->SetType(DocumentType::kDrawing);
    doc->SetName(app->NextUntitledName(doc->Type() == DocumentType::kStencil ? "Stencil" : "Drawing"));
    doc->SetPathName(file);
  } else {
    doc->SetLocation(file);
  }
  // Comes after the reading and naming, so that a change mark set on the way doesn't leave a
  // freshly opened document looking edited.
  doc->SetIsSaved(true);
  app->AddDocument(doc);
  if (doc->ReadOnly())
    forms::MsgBox(doc->ReadOnlyMessage(), forms::vbExclamation | forms::vbOKOnly, "Tavlo");
  return doc;
}

// Stencils are recorded by FilePath, so docking the same one twice leaves a single entry.
void TavloDocuments::Dock(const std::shared_ptr<TavloWindow>& window, const std::shared_ptr<TavloDocument>& stencil) {
  auto& docked = window->DockedStencils();
  if (std::find(docked.begin(), docked.end(), stencil->FilePath()) == docked.end())
    docked.push_back(stencil->FilePath());
}

// Reopens the stencils recorded in the file and docks them in the window. For "/old/S.kxs"
// recorded in "/work/P.kxd", it tries "/work/S.kxs", then the search folders, then "/old/S.kxs",
// so a drawing moved together with its stencils finds them.
void TavloDocuments::DockSavedStencils(const std::shared_ptr<TavloWindow>& window, const std::string& file) {
  auto app = App();
  const std::string beside = std::filesystem::path(file).parent_path().string() + "/";
  for (const std::string& saved : window->Document()->SavedDockedStencils()) {
    const std::string name = std::filesystem::path(saved).filename().string();
    std::string found = IsFile(beside + name) ? beside + name : Resolve(name);
    if (found.empty() && IsFile(saved)) found = saved;
    if (found.empty() || TypeOfPath(found) != DocumentType::kStencil) continue;  // no longer at hand: left out
    std::shared_ptr<TavloDocument> stencil;
    for (const auto& doc : app->DocumentList())
      if (doc->FilePath() == found) stencil = doc;
    if (!stencil) {
      try {
        stencil = ReadFile(found, false, kOpenDocked);
      } catch (const ole::AutomationError&) {
        continue;  // nor does a damaged one keep the document from opening
      }
      // The extension only set the type before reading, so it is tested again. ReadFile has
      // already listed the document, hence the removal before it is closed.
      if (stencil->Type() != DocumentType::kStencil) {
        app->RemoveDocument(stencil);
        stencil->MarkClosed();
        continue;
      }
      app->AddWindow(TavloWindow::Create(app, TavloWindow::kTypeStencil, TavloWindow::kSubTypeNone, stencil, nullptr));
      Dock(window, stencil);
      app->Events().Fire([&](TavloEvents& e) { e.DocumentOpened(stencil); });
    } else if (stencil->Type() == DocumentType::kStencil) {
      Dock(window, stencil);
    }
  }
}

std::shared_ptr<TavloDocument> TavloDocuments::OpenWithFlags(const std::string& path, std::int32_t flags) {
  auto app = App();
  app->Events().FlushPending();
  app->CallLog().Call("TavloDocuments.OpenWithFlags", "\"" + path + "\", " + std::to_string(flags));
  std::string file = Resolve(path);
  if (file.empty()) ole::Raise(kErrorFileNotFound, "TavloDocuments.OpenWithFlags", "The file \"" + path + "\" was not found.");
  bool copy = (flags & kOpenCopy) != 0;
  // Taken before anything is opened: a docked stencil goes into the window that was active when
  // the call came.
  auto current = app->CurrentWindow();
  const auto docksIn = [&](const TavloDocument& doc) {
    return doc.Type() == DocumentType::kStencil && (flags & kOpenDocked) && current &&
           current->SubType() == TavloWindow::kSubTypeDrawing;
  };
  // Only an open in place reuses a document; a copy is read afresh each time. Reuse fires no
  // event.
  if (!copy)
    for (const auto& doc : app->DocumentList())
      if (doc->FilePath() == file) {
        // A stencil open already docks in the drawing window too, which stays the one worked in.
        if (docksIn(*doc)) Dock(current, doc);
        else if (auto window = doc->OpenWindow()) window->Activate();
        return doc;
      }

  auto doc = ReadFile(file, copy, flags);
  // The stencil's own window is added but not activated, so the drawing window stays current.
  if (docksIn(*doc)) {
    Dock(current, doc);
    app->AddWindow(TavloWindow::Create(app, TavloWindow::kTypeStencil, TavloWindow::kSubTypeNone, doc, nullptr));
    app->Events().Fire([&](TavloEvents& e) { copy ? e.DocumentCreated(doc) : e.DocumentOpened(doc); });
    return doc;
  }
  std::shared_ptr<TavloWindow> window =
      doc->Type() == DocumentType::kStencil
          ? TavloWindow::Create(app, TavloWindow::kTypeStencil, TavloWindow::kSubTypeNone, doc, nullptr)
          : TavloWindow::Create(app, TavloWindow::kTypeDrawing, TavloWindow::kSubTypeDrawing, doc,
                                doc->PageList().empty() ? nullptr : doc->PageList().front());
  app->AddWindow(window);
  // The new window is the active one when the document's event is raised:
  // a sink asks the active window which document it shows. The stencils its
  // file docked are open and docked in it by then.
  app->Activate(window);
  // The resolved file is passed, not the document's path, because a copy is untitled and has no
  // folder to look beside.
  if (window->SubType() == TavloWindow::kSubTypeDrawing) DockSavedStencils(window, file);
  app->Events().Fire([&](TavloEvents& e) { copy ? e.DocumentCreated(doc) : e.DocumentOpened(doc); });
  return doc;
}

std::shared_ptr<TavloDocument> TavloDocuments::Add(const std::string& kind) {
  auto app = App();
  app->CallLog().Call("TavloDocuments.Add", "\"" + kind + "\"");
  // Folding serves the tests only; the name goes on in its own case, since the subfolder search
  // compares exactly. "kxs" makes a blank stencil, "a.kxs" opens a copy of that file, and an
  // unknown word such as "plan" makes a blank drawing.
  std::string folded = ole::FoldCase(kind);
  if (folded.find('/') != std::string::npos || folded.ends_with(".kxt") || folded.ends_with(".kxd") ||
      folded.ends_with(".kxs"))
    return OpenWithFlags(kind, kOpenCopy);
  DocumentType type = folded == "kxs" ? DocumentType::kStencil
                      : folded == "kxt" ? DocumentType::kTemplate
                                        : DocumentType::kDrawing;
  auto doc = TavloDocument::Create(app, type, app->NextIdent());
  doc->SetName(app->NextUntitledName(type == DocumentType::kStencil ? "Stencil" : "Drawing"));
  // Must come before the window is made, which takes the first page with front(); a stencil gets
  // no page.
  if (type != DocumentType::kStencil) doc->InsertPage(TavloPage::Create(doc, "Page-1"), 0);
  app->AddDocument(doc);
  std::shared_ptr<TavloWindow> window =
      type == DocumentType::kStencil
          ? TavloWindow::Create(app, TavloWindow::kTypeStencil, TavloWindow::kSubTypeNone, doc, nullptr)
          : TavloWindow::Create(app, TavloWindow::kTypeDrawing, TavloWindow::kSubTypeDrawing, doc, doc->PageList().front());
  app->AddWindow(window);
  app->Activate(window);
  app->Events().Fire([&](TavloEvents& e) { e.DocumentCreated(doc); });
  return doc;
}

void TavloDocuments::BuildDispatchTable(ole::DispatchTable<TavloDocuments>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("Count", [](TavloDocuments& d, A) { return V(d.Count()); });
  t.Property("Item", ole::ArgCount{1}, [](TavloDocuments& d, A a) {
    ole::RequireArgs(a, 1);
    return ObjectResult(d.Item(a[0]));
  }, {}, ole::kDispIdValue);
  t.Method("OpenWithFlags", [](TavloDocuments& d, A a) {
    ole::RequireArgs(a, 1);
    return ObjectResult(d.OpenWithFlags(a[0].ToText(), IntArg(a, 1)));
  });
  // Flags 0 mean neither a copy nor docking: the file is opened in place in a window of its own.
  t.Method("Open", [](TavloDocuments& d, A a) {
    ole::RequireArgs(a, 1);
    return ObjectResult(d.OpenWithFlags(a[0].ToText(), 0));
  });
  t.Method("Add", [](TavloDocuments& d, A a) { return ObjectResult(d.Add(TextArg(a, 0))); });
}

}  // namespace tavlo
