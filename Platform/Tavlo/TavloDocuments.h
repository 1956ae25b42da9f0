// TavloDocuments: the open documents, 1 to Count, and opening and making
// documents. A bare file name is looked for in the content folders, then the
// drawing folders, then the install folder. A drawing opened with a window,
// or made from a template, opens and docks again the stencils its file
// records as docked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloApplication;
class TavloDocument;
class TavloWindow;

// Open flags the host gives a meaning to; the others are only recorded.
enum OpenFlag : std::int32_t {
  kOpenCopy = 1,    // make a new untitled document from the file
  kOpenDocked = 4,  // a stencil docks in the current drawing window
};

class TavloDocuments : public ole::Dispatchable<TavloDocuments> {
 public:
  explicit TavloDocuments(std::weak_ptr<TavloApplication> app) : app_(std::move(app)) {}

  std::int32_t Count() const;
  // By number from 1, full path, or file name (letter case ignored).
  std::shared_ptr<TavloDocument> Item(const ole::Variant& index) const;
  std::shared_ptr<TavloDocument> OpenWithFlags(const std::string& path, std::int32_t flags);
  // "kxs" a stencil, "kxt" a template, anything else a drawing; a path of a template makes a copy of it.
  std::shared_ptr<TavloDocument> Add(const std::string& kind);
  // The file a name stands for, found as OpenWithFlags finds it; "" when there is none.
  std::string Resolve(const std::string& path) const;

  std::string TypeName() const override { return "TavloDocuments"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloDocuments>& t);

 private:
  std::shared_ptr<TavloApplication> App() const;
  // Reads a file into a new open document (an untitled copy of it when `copy`).
  std::shared_ptr<TavloDocument> ReadFile(const std::string& file, bool copy, std::int32_t flags);
  static void Dock(const std::shared_ptr<TavloWindow>& window, const std::shared_ptr<TavloDocument>& stencil);
  // Opens and docks in a new drawing window the stencils its document's file
  // records, each looked for by name beside that file, then where a bare
  // name is looked for, then where it was; one found nowhere or unreadable
  // is left out.
  void DockSavedStencils(const std::shared_ptr<TavloWindow>& window, const std::string& file);
  std::weak_ptr<TavloApplication> app_;
};

}  // namespace tavlo
