#include "SheetryDLL/Model/CDrawing.h"

#include "Automation/AutomationError.h"
#include "Tavlo/TavloDocument.h"

namespace sheetry {

void CDrawing::SetID(std::string id) {
  if (id_.empty()) id_ = std::move(id);
}

void CDrawing::InitializeDrawing(const std::shared_ptr<tavlo::TavloDocument>& document) {
  if (!document)
    ole::Raise(ole::rt::kObjectNotSet, "cDrawing::InitializeDrawing", "No document was given.");
  document_ = document;
  documentName_ = document->FilePath();
}

std::shared_ptr<tavlo::TavloDocument> CDrawing::Document() const {
  if (!document_)
    ole::Raise(ole::rt::kObjectNotSet, "cDrawing", "The drawing " + id_ + " has no document.");
  return document_;
}

void CDrawing::BuildDispatchTable(ole::DispatchTable<CDrawing>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("ID", [](CDrawing& d, A) { return V(d.ID()); });
  t.Property("DocumentName", [](CDrawing& d, A) { return V(d.DocumentName()); });
  t.Property("InProject", [](CDrawing& d, A) { return V(d.InProject()); });
}

}  // namespace sheetry
