// CDrawing: the drawing model's object of one open drawing document: its
// model ID, the full path of its document and whether the document is a
// drawing of the project (decided once, when the drawing joins the model).
// It keeps the host document while its model lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"
#include "SheetryDLL/Common/SheetryContext.h"

namespace tavlo {
class TavloDocument;
class TavloPage;
}  // namespace tavlo

namespace sheetry {

class CDrawing : public ole::Dispatchable<CDrawing> {
 public:
  CDrawing() = default;
  explicit CDrawing(SheetryContextRef context) : context_(std::move(context)) {}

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

  // Builds the drawing's share of the model, under the wait cursor or, from
  // five top-level shapes on, the progress dialog. Works in the active
  // window, which must show this drawing. Never fails: a shape that cannot
  // be bound (not found, unreadable shape data, a GUID already in the
  // model) is logged and left out, and the rest of the drawing is built;
  // any other failure is logged and ends the build. The host's bulk flag
  // has its value from before afterwards.
  void AnalyzePIDObjects();
  // Takes the drawing's shapes, their parent associations and its
  // title-block fields out of the model; the other drawings keep theirs.
  void RemovePIDObjects();

  std::string TypeName() const override { return "CDrawing"; }
  static void BuildDispatchTable(ole::DispatchTable<CDrawing>& t);

 private:
  SheetryContext& Context() const { return ContextOf(context_); }
  // The build itself; true when it showed the progress dialog.
  bool CreatePIDObjectModel();
  // One page: its category layers deleted, its engineering shapes bound.
  void ScanPage(const std::shared_ptr<tavlo::TavloPage>& page, const std::string& projectInfo);
  // One listed shape; raises when it cannot be bound.
  void ScanShape(const std::shared_ptr<tavlo::TavloPage>& page, const std::string& guid,
                 const std::string& data3, const std::string& projectInfo);
  // The associations the built shapes store, one warning per parent for
  // children that cannot be associated, then inheritance parents first.
  void RestoreAssociations();
  // A project drawing's tags from "_MultiLineTag", then every built shape synchronized.
  void LoadMultiLineTags();

  SheetryContextRef context_;
  std::vector<std::string> buildIDs_;    // the model IDs the build made, in order
  std::vector<std::string> buildData3_;  // their shape data, at the same positions
  std::string id_;
  std::string documentName_;
  bool inProject_ = false;
  std::shared_ptr<tavlo::TavloDocument> document_;
};

using CDrawingPtr = std::shared_ptr<CDrawing>;

}  // namespace sheetry
