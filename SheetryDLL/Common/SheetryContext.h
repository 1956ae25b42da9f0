// SheetryContext: the library-wide state of the drawings library, one set per
// system. CSheetry makes it in Initialize and owns it; every class of the
// library holds it weakly and reaches through it the same shared services,
// the same database and project, and the same model singletons (drawings,
// shapes, associations, sheet-format fields). It also keeps the start-up
// cache of texts and cell names read once from the localized names and the
// string table.
//
// A reference that is not set (before Initialize, after the release) raises
// "object variable not set" (91) when it is used, so a late call fails as
// any other failure instead of dereferencing nothing.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "Automation/AutomationError.h"
#include "Automation/Collection.h"
#include "SheetryDLL/Common/KSSheetFormat.h"

namespace tavlo {
class TavloApplication;
}
namespace corva {
class CAppContext;
class CCommandHandler;
class CProcessGlobals;
}  // namespace corva
namespace ledgery {
class CLedgery;
class cProject;
}  // namespace ledgery

namespace sheetry {

class CAssociations;
class CDrawings;
class CPIDShapes;
class ShapeSynchronization;

// What InitDrawingsGlobals reads once, in the order it reads it.
struct StartupCache {
  std::string solutionName;          // CLocNames.SolutionName, the default message title
  std::string tagFieldName;          // CLocNames.TagFieldName
  std::string buildingModel;         // 3601 "Building P&&ID model..."
  std::string updatingShapes;        // 3602 "Updating shapes..."
  std::string addingShapes;          // 3604 "Adding shapes in drawing to database..."
  std::string addShapeTitle;         // 3605 "Add Shape"
  std::string associationsTitle;     // 3606 "Component Associations"
  std::string layoutTitle;           // 3607 "Component Layout"
  std::string shapeSelectedCell;     // "User._ShapeSelected"
  std::string assocRowCell;          // "User._AssocRow"
  std::string assocStatusCell;       // "User._AssocStatus"
  std::string tagFieldCell;          // "User._TagField"
  std::string tagShownInLabelCell;   // "User._TagShownInLabel"
  std::string connectionsAssocCell;  // "Connections.Association"
};

class SheetryContext {
 public:
  SheetryContext();
  ~SheetryContext();
  SheetryContext(const SheetryContext&) = delete;
  SheetryContext& operator=(const SheetryContext&) = delete;

  // The references; each raises 91 while it is not set.
  corva::CCommandHandler& CommandHandler() const;
  corva::CProcessGlobals& Globals() const;
  const std::shared_ptr<tavlo::TavloApplication>& App() const;
  corva::CAppContext& AppContext() const;
  ledgery::CLedgery& Database() const;
  ledgery::cProject& Project() const;
  CDrawings& Drawings() const;
  CPIDShapes& Shapes() const;
  CAssociations& Associations() const;
  ShapeSynchronization& Synchronization() const;
  SheetFormats& SheetFormatFields() { return sheetFormats_; }

  // What CSheetry.Initialize keeps, in its order.
  void SetCommandHandler(std::shared_ptr<corva::CCommandHandler> handler);
  void SetGlobals(
      std::shared_ptr<corva::CProcessGlobals> globals);  // with the host and the window context
  void SetDatabase(std::shared_ptr<ledgery::CLedgery> database,
                   std::shared_ptr<ledgery::cProject> project);
  void SetModel(std::shared_ptr<CDrawings> drawings, std::shared_ptr<CPIDShapes> shapes,
                std::shared_ptr<CAssociations> associations,
                std::shared_ptr<ShapeSynchronization> synchronization);
  bool HasGlobals() const { return globals_ != nullptr; }
  // Lets go of everything in the order the library is taken down: drawings,
  // shapes, associations, their synchronization, sheet-format fields, host, command handler, window
  // context, globals, project, database.
  void Release();

  // True only while a drawing's model is being built.
  bool ModelBuildInProgress() const { return modelBuildInProgress_; }
  void SetModelBuildInProgress(bool building) { modelBuildInProgress_ = building; }

  const StartupCache& Cache() const { return cache_; }
  StartupCache& MutableCache() { return cache_; }

  // The state of the pipeline layout run in progress, shared by every
  // pipeline of the library and valid only while one layout runs: the
  // number of segments laid out (status 1), and the segments pushing a
  // point (status 2) in the order they began to push, each its position
  // keyed by its ID. The layout starts both afresh at every pass.
  std::int32_t& ResolvedSegmentCount() { return resolvedSegmentCount_; }
  ole::Collection& PushingSegments() { return pushingSegments_; }

  // The system's log; nothing happens while the globals are not set.
  void LogItem(std::int32_t logType, std::string_view text, std::string_view details) const;

 private:
  std::shared_ptr<corva::CCommandHandler> commandHandler_;
  std::shared_ptr<corva::CProcessGlobals> globals_;
  std::shared_ptr<tavlo::TavloApplication> app_;    // Globals.AppTavlo
  std::shared_ptr<corva::CAppContext> appContext_;  // Globals.AppContext
  std::shared_ptr<ledgery::CLedgery> database_;
  std::shared_ptr<ledgery::cProject> project_;  // Database.Project
  std::shared_ptr<CDrawings> drawings_;
  std::shared_ptr<CPIDShapes> shapes_;
  std::shared_ptr<CAssociations> associations_;
  std::shared_ptr<ShapeSynchronization> synchronization_;
  SheetFormats sheetFormats_;  // colSheetFormats
  bool modelBuildInProgress_ = false;
  StartupCache cache_;
  std::int32_t resolvedSegmentCount_ = 0;
  ole::Collection pushingSegments_{ole::KeyCompare::Binary};
};

using SheetryContextPtr = std::shared_ptr<SheetryContext>;
using SheetryContextRef = std::weak_ptr<SheetryContext>;

// The context a model object holds; raises 91 once the library let it go.
SheetryContext& ContextOf(const SheetryContextRef& context);

// The next model ID of a counter ("PID" and 7 gives "PID8"). Model IDs live
// in memory only, so their counters are 32-bit; past that is an overflow.
std::string NextModelID(std::string_view prefix, std::int32_t& counter, std::string_view source);

// The drawings library's string table (rows 3000-3609): a row's text, empty
// for a marker or a missing row.
std::string LoadResString(std::int32_t row);

// Raises the library's error of a row: 0x80040000 + row, the row's text
// followed by `detail` as description, and `source`.
[[noreturn]] void RaiseSheetryError(std::int32_t row, std::string_view source,
                                    std::string_view detail = {});

// The description of a caught failure, as the system's messages show it.
using ole::DescriptionOf;

}  // namespace sheetry
