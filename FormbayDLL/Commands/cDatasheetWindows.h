// cDatasheetWindows: the Datasheet Window registry of the command client:
// one Datasheet Window per host document window, keyed by the document
// window's CDocWindow ID ("DocWin" and a number). Keys compare exactly;
// walks follow the order of registration and go over a copy, so that a
// window may be registered or dropped while the others are called.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace formbay {

class CDatasheetWindow;
using CDatasheetWindowPtr = std::shared_ptr<CDatasheetWindow>;

class cDatasheetWindows {
 public:
  // Registers a window; a key already registered raises 457 and keeps the first.
  void Add(const std::string& id, CDatasheetWindowPtr window);
  // The window of a key, or none.
  CDatasheetWindowPtr Find(const std::string& id) const;
  // The window of a key; an unknown key raises 5.
  const CDatasheetWindowPtr& Item(const std::string& id) const;
  void Remove(const std::string& id);
  // The registered windows, in order, as they are now.
  std::vector<CDatasheetWindowPtr> Windows() const;
  std::size_t Count() const { return entries_.size(); }
  // Drops every window (releasing one closes its host window).
  void Clear();

 private:
  std::vector<std::pair<std::string, CDatasheetWindowPtr>> entries_;
};

}  // namespace formbay
