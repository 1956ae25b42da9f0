/*
 * Keeps two indexes in step: a collection holding the drawings in order under their model IDs, and
 * a map from each document's full path to that ID. A look-up by path goes through the map first
 * and then the collection, so adding, renaming and removing must leave both in agreement. A
 * drawing needs its document path before Add, because that path becomes its key.
 */
#include "SheetryDLL/Model/CDrawings.h"

#include "Automation/AutomationError.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Project/cProject.h"
#include "SheetryDLL/SheetryStrings.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"

namespace sheetry {
namespace {

// Only drawings are ever added, so the downcast is safe.
CDrawingPtr DrawingOf(const ole::Variant& item) {
  return std::static_pointer_cast<CDrawing>(item.ToObject());
}

}  // namespace

CDrawingPtr CDrawings::ItemFromID(std::string_view id) const {
  const ole::Variant* found = drawings_.Find(id);
  if (!found) RaiseSheetryError(str::kDocumentNotInModel, "CDrawings::ItemFromID", id);
  return DrawingOf(*found);
}

CDrawingPtr CDrawings::ItemFromName(std::string_view fullName) const {
  const auto id = idsByPath_.find(std::string(fullName));
  if (id == idsByPath_.end()) RaiseSheetryError(str::kDocumentNotInModel, "CDrawings::ItemFromName", fullName);
  return ItemFromID(id->second);
}

CDrawingPtr CDrawings::ActiveDrawing() const {
  try {
    const auto document = ContextOf(context_).App()->CurrentDocument();
    if (!document) return nullptr;
    return ItemFromName(document->FilePath());
  } catch (const std::exception&) {
    // A document the model does not hold makes ItemFromName raise, and that counts as no active
    // drawing too.
    return nullptr;
  }
}

void CDrawings::Add(const CDrawingPtr& drawing, std::int16_t position) {
  const std::string id = NewDrawingID();
  // SetID ignores a second assignment, so the drawing must arrive without an ID for its own ID to
  // match the key used below.
  drawing->SetID(id);
  if (!idsByPath_.emplace(drawing->DocumentName(), id).second)
    ole::Raise(ole::rt::kDuplicateKey, "CDrawings::Add",
               "The drawing " + drawing->DocumentName() + " is in the model already.");
  try {
    // Inside the try, so that a failure here also gives the path back.
    drawing->SetInProject(ContextOf(context_).Project().GetDocType(drawing->DocumentName()) ==
                          corva::pidDocTypeDrawing);
    if (position != 0)
      drawings_.AddBefore(ole::Variant(drawing), id,
                          ole::Variant(static_cast<std::int32_t>(position)));
    else
      drawings_.Add(ole::Variant(drawing), id);
  } catch (...) {
    idsByPath_.erase(drawing->DocumentName());  // nothing is added when the drawing cannot be
    throw;
  }
}

void CDrawings::RenameDrawing(std::string_view oldFullName, std::string_view newFullName) {
  // Copies first: a caller may pass the drawing's own name, which changes below.
  const std::string oldName(oldFullName);
  const std::string newName(newFullName);
  const CDrawingPtr drawing = ItemFromName(oldName);
  // An unchanged name passes: its entry is erased and put back with the same ID.
  if (idsByPath_.count(newName) != 0 && oldName != newName)
    ole::Raise(ole::rt::kDuplicateKey, "CDrawings::RenameDrawing",
               "The drawing " + newName + " is in the model already.");
  drawing->SetDocumentName(newName);
  idsByPath_.erase(oldName);
  // The ID survives the rename, so whatever refers to the drawing by ID still finds it.
  idsByPath_[newName] = drawing->ID();
}

void CDrawings::RemoveByName(std::string_view fullName) {
  const auto id = idsByPath_.find(std::string(fullName));
  if (id == idsByPath_.end()) RaiseSheetryError(str::kDocumentNotInModel, "CDrawings::RemoveByName", fullName);
  // The collection goes first, since erasing the map entry would invalidate the ID read here.
  drawings_.Remove(ole::Variant(id->second));
  idsByPath_.erase(id);
}

// A drawing that a model shape still holds lives on, but can no longer be found here.
void CDrawings::Clear() {
  drawings_.Clear();
  idsByPath_.clear();
}

std::string CDrawings::NewDrawingID() {
  return NextModelID("DWG", counter_, "CDrawings::NewDrawingID");
}

}  // namespace sheetry
