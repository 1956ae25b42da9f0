// CDrawing: the drawing model's object of one open drawing document: its
// model ID, the full path of its document and whether the document is a
// drawing of the project (decided once, when the drawing joins the model).
// It keeps the host document while its model lives.
#pragma once

#include <memory>
#include <string>

#include "Automation/Dispatch.h"

namespace tavlo {
class TavloDocument;
}

namespace sheetry {

class CDrawing : public ole::Dispatchable<CDrawing> {
 public:
  // "DWG" followed by a number, given by CDrawings.Add; the first assignment wins.
  const std::string& ID() const { return id_; }
  void SetID(std::string id);
  // Full path of the drawing's document (TavloDocument.FilePath).
  const std::string& DocumentName() const { return documentName_; }
  void SetDocumentName(std::string name) { documentName_ = std::move(name); }
  // The document was a drawing of the project (type 1) when it was added.
  bool InProject() const { return inProject_; }
  void SetInProject(bool inProject) { inProject_ = inProject; }

  // Keeps the host document and takes its full path as DocumentName.
  void InitializeDrawing(const std::shared_ptr<tavlo::TavloDocument>& document);
  // The host document; raises 91 before InitializeDrawing.
  std::shared_ptr<tavlo::TavloDocument> Document() const;

  std::string TypeName() const override { return "CDrawing"; }
  static void BuildDispatchTable(ole::DispatchTable<CDrawing>& t);

 private:
  std::string id_;
  std::string documentName_;
  bool inProject_ = false;
  std::shared_ptr<tavlo::TavloDocument> document_;
};

using CDrawingPtr = std::shared_ptr<CDrawing>;

}  // namespace sheetry
