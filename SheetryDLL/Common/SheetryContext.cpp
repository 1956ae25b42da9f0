/*
 * Holds the library's shared references and turns the use of an empty one into a raised error
 * instead of a null dereference. The setters store what they are given without checking it, except
 * that SetGlobals needs its argument at once to obtain the host and window context. Release
 * empties the references, after which the accessors raise again while LogItem stays silent. The
 * free functions at the end serve model objects that hold the context weakly.
 */
#include "SheetryDLL/Common/SheetryContext.h"

#include "Automation/AutomationError.h"
#include "Automation/StringTable.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloApplication.h"

std::string_view SheetryStrings();  // generated from Sheetry.strings

namespace sheetry {
namespace {

// The result takes no share in the object, so it must not be kept across Release or a setter that
// replaces the reference.
template <class T>
T& Required(const std::shared_ptr<T>& object, std::string_view what) {
  if (!object) ole::Raise(ole::rt::kObjectNotSet, "cSheetry", std::string(what) + " is not set.");
  return *object;
}

const ole::StringTable& SheetryStringTable() {
  // Built on the first lookup, so it does not depend on the initialization order of statics
  // elsewhere.
  static const ole::StringTable table(SheetryStrings());
  return table;
}

}  // namespace

SheetryContext::SheetryContext() = default;
// Does not call Release: references still set go in reverse order of declaration, associations
// before drawings for instance.
SheetryContext::~SheetryContext() = default;

corva::CCommandHandler& SheetryContext::CommandHandler() const {
  return Required(commandHandler_, "The command handler");
}
corva::CProcessGlobals& SheetryContext::Globals() const {
  return Required(globals_, "The shared services");
}
// Returns the pointer itself, so a caller can copy it and keep the host object alive.
const std::shared_ptr<tavlo::TavloApplication>& SheetryContext::App() const {
  (void)Required(app_, "The host application");
  return app_;
}
corva::CAppContext& SheetryContext::AppContext() const {
  return Required(appContext_, "The window context");
}
ledgery::CLedgery& SheetryContext::Database() const { return Required(database_, "The database"); }
ledgery::cProject& SheetryContext::Project() const { return Required(project_, "The project"); }
CDrawings& SheetryContext::Drawings() const { return Required(drawings_, "The drawings"); }
CPIDShapes& SheetryContext::Shapes() const { return Required(shapes_, "The shapes"); }
CAssociations& SheetryContext::Associations() const {
  return Required(associations_, "The associations");
}
ShapeSynchronization& SheetryContext::Synchronization() const {
  return Required(synchronization_, "The shape synchronization");
}

void SheetryContext::SetCommandHandler(std::shared_ptr<corva::CCommandHandler> handler) {
  commandHandler_ = std::move(handler);
}

void SheetryContext::SetGlobals(std::shared_ptr<corva::CProcessGlobals> globals) {
  globals_ = std::move(globals);
  // With null globals this raises, and app_ and appContext_ keep their earlier values.
  app_ = Globals().AppTavlo();
  appContext_ = Globals().AppContext();
}

void SheetryContext::SetDatabase(std::shared_ptr<ledgery::CLedgery> database,
                                 std::shared_ptr<ledgery::cProject> project) {
  database_ = std::move(database);
  project_ = std::move(project);
}

void SheetryContext::SetModel(std::shared_ptr<CDrawings> drawings,
                              std::shared_ptr<CPIDShapes> shapes,
                              std::shared_ptr<CAssociations> associations,
                              std::shared_ptr<ShapeSynchronization> synchronization) {
  drawings_ = std::move(drawings);
  shapes_ = std::move(shapes);
  associations_ = std::move(associations);
  synchronization_ = std::move(synchronization);
  // Fields recorded under the previous model must not be written to under the new one.
  sheetFormats_.Clear();
}

void SheetryContext::Release() {
  drawings_.reset();
  shapes_.reset();
  associations_.reset();
  synchronization_.reset();
  sheetFormats_.Clear();
  app_.reset();
  commandHandler_.reset();
  appContext_.reset();
  // From here on LogItem writes nothing.
  globals_.reset();
  project_.reset();
  database_.reset();
}

void SheetryContext::LogItem(std::int32_t logType, std::string_view text,
                             std::string_view details) const {
  // Tested directly, since Globals() would raise from within a failure handler that only wants to
  // log.
  if (globals_) globals_->LogItem(logType, text, details);
}

SheetryContext& ContextOf(const SheetryContextRef& context) {
  // Empty only once the context is destroyed; after a mere Release the accessors raise instead.
  const SheetryContextPtr held = context.lock();
  if (!held)
    ole::Raise(ole::rt::kObjectNotSet, "cSheetry", "The drawings library is no longer running.");
  // The context lives as long as CSheetry, which outlives every call into the model.
  return *held;
}

std::string NextModelID(std::string_view prefix, std::int32_t& counter, std::string_view source) {
  // Checked before the increment, so the counter never wraps: 2147483646 still yields an ID,
  // 2147483647 raises and stays unchanged.
  if (counter == INT32_MAX) ole::Raise(ole::rt::kOverflow, source);
  return std::string(prefix) + std::to_string(++counter);
}

std::string LoadResString(std::int32_t row) { return SheetryStringTable().Load(row); }

void RaiseSheetryError(std::int32_t row, std::string_view source, std::string_view detail) {
  // The detail is appended without a separator, so the caller supplies any space or line break.
  ole::Raise(ole::ObjectError(row), source, LoadResString(row) + std::string(detail));
}

}  // namespace sheetry
