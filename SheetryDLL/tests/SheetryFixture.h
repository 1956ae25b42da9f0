// The drawings library's test bench: the shared project bench (the host
// with a copy of the install folder, the command handler and the shared
// services, the database object with its project, a scripted driver in
// relaxed mode, the log read back) with CSheetry created by its ProgID and
// initialized as the system core does it, and a project made from the
// default project, so the datasheets, categories and tag formats are the
// shipped ones.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/KSEnums.h"
#include "SheetryDLL/CSheetry.h"
#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/CDrawing.h"
#include "SheetryDLL/Model/CPIDShape.h"
#include "TestSupport/ProjectFixture.h"

namespace ledgery {
class CLedgery;
}  // namespace ledgery
namespace tavlo {
class TavloDocument;
class TavloEvents;
class TavloPage;
class TavloShape;
}  // namespace tavlo

namespace sheetry::test {

namespace fs = std::filesystem;

// A title-block field at (x, 10) on the page: a group of a frame and, when
// `withValue`, its value shape "FSV1" with the text "old", whose shape data
// names the project-information field it shows.
std::shared_ptr<tavlo::TavloShape> SheetFieldShape(tavlo::TavloPage& page, double x,
                                                   const std::string& field, bool withValue = true);

// A field of the project's database takes its value from a field of the
// components it hangs on.
void InheritField(ledgery::CLedgery& database, const std::string& datasheet, const std::string& field,
                  const std::string& from);

class SheetryFixture : public testsupport::ProjectFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  SheetryContext& Context() const { return *sheetry->Context(); }
  // A drawing saved in the project folder and registered with the project
  // as one of its drawings, shown in a window of its own.
  std::shared_ptr<tavlo::TavloDocument> ProjectDrawing(const std::string& name);
  // The kinds of document a shape is bound on: a drawing of the project, a
  // signed drawing outside it, and a document of no type the project knows.
  struct DocumentKind {
    std::int32_t type;  // pidDocumentTypes
    const char* name;
  };
  static constexpr DocumentKind kDocumentKinds[] = {
      {corva::pidDocTypeDrawing, "Unit 1"},
      {corva::pidDocTypeNotInProject, "Signed Outside"},
      {corva::pidDocTypeUnknown, "Other"}};
  // A drawing of a given document type (pidDocumentTypes) for the project.
  std::shared_ptr<tavlo::TavloDocument> DrawingOfType(const std::string& name,
                                                      std::int32_t docType);
  // The model's object of an open drawing, as the drawing-opened command makes it.
  std::shared_ptr<CDrawing> ModelDrawing(const std::shared_ptr<tavlo::TavloDocument>& document);
  // A rectangle drawn on a page that carries a shape data string of a type
  // (and a datasheet) and the user rows the model reads ("_ShapeSelected",
  // "_AssocStatus", "_AssocRow" holding 1).
  std::shared_ptr<tavlo::TavloShape> EngineeringShape(tavlo::TavloPage& page, double x1, double y1,
                                                      double x2, double y2,
                                                      std::int16_t shapeType = 1,
                                                      const std::string& datasheet = "Equipment");
  // Binds a host shape as the model does when it is added; answers its model shape.
  CPIDShapePtr Bind(const std::shared_ptr<tavlo::TavloShape>& shape, bool startup = false);
  // The names of the layers a shape is on.
  static std::vector<std::string> LayersOf(const std::shared_ptr<tavlo::TavloShape>& shape);
  // Runs Execute as the dispatcher does; answers the client's result.
  bool Execute(std::int32_t command, const ole::DispatchPtr& object, ole::Variant value = {});
  // Entries of the log of a type and text.
  std::vector<testsupport::LogEntry> LogOf(std::int32_t type, const std::string& text) const;

  std::shared_ptr<CSheetry> sheetry;
  // Forgets the solution's scopes as the host closes them, as the system's
  // event sink does, so the dispatcher's deferred undo purge runs and
  // undoable commands leave their units in the host.
  std::shared_ptr<tavlo::TavloEvents> scopes;
};

}  // namespace sheetry::test
