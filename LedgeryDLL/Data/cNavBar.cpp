/*
 * Checks the component collection given to a navigation record and exposes the record's properties
 * to late-bound callers, whose writes to colGUIDs pass through the same check.
 */
#include "LedgeryDLL/Data/cNavBar.h"

#include "LedgeryDLL/Common/DispatchMembers.h"

namespace ledgery {

void cNavBar::SetColGUIDs(const ole::DispatchPtr& guids) {
  // No object clears the list; it does not count as a type mismatch.
  if (!guids) {
    guids_.reset();
    return;
  }
  auto collection = std::dynamic_pointer_cast<ole::Collection>(guids);
  // Raised before guids_ is assigned, so a wrong object leaves the earlier collection in place.
  if (!collection) ole::Raise(ole::rt::kTypeMismatch, "cNavBar.colGUIDs");
  guids_ = std::move(collection);
}

void cNavBar::BuildDispatchTable(ole::DispatchTable<cNavBar>& t) {
  using N = cNavBar;
  using Args = std::span<ole::Variant>;
  t.Property(
      "objDocument", [](N& n, Args) { return ole::Variant(n.objDocument()); },
      [](N& n, Args, const ole::Variant& v) { n.SetObjDocument(v.ToObject()); });
  dispatch::Text(t, "DSName", &N::DSName, &N::SetDSName);
  t.Property(
      "colGUIDs", [](N& n, Args) { return ole::Variant(ole::DispatchPtr(n.colGUIDs())); },
      [](N& n, Args, const ole::Variant& v) { n.SetColGUIDs(v.ToObject()); });
  dispatch::Number(t, "handleWindow", &N::handleWindow, &N::SetHandleWindow);
  dispatch::Text(t, "CurrentGUID", &N::CurrentGUID, &N::SetCurrentGUID);
}

}  // namespace ledgery
