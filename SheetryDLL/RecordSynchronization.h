// RecordSynchronization: keeps shapes and component records in step. The
// database's component notices, a shape data string rewritten by other code
// and the project information on sheet formats reach the drawing model
// through it; CSheetry hands each such command to it.
#pragma once

#include <memory>
#include <string>

#include "CorvaDLL/ComponentNotice.h"

namespace ole {
class Collection;
}  // namespace ole

namespace sheetry {

class SheetryContext;

class RecordSynchronization {
 public:
  explicit RecordSynchronization(std::shared_ptr<SheetryContext> context) : context_(std::move(context)) {}

  // A shape data string rewritten by other code: the model shape takes it and is synchronized.
  void Data3ChangedHandler(const std::string& guid);
  // The notices of the database (category, datasheet, GUID, ...); ignored while a model is built.
  void ComponentDataChangedHandler(const corva::ComponentNotice& notice);
  void ComponentTagChangedHandler(const corva::ComponentNotice& notice);
  // Project-information values into the recorded sheet-format fields.
  void SynchronizeSheetFormatHandler(const ole::Collection& values);

 private:
  // A component's shape, unless it is being deleted, and every proxy below it.
  void SynchronizeWithProxies(const std::string& guid);

  std::shared_ptr<SheetryContext> context_;
};

}  // namespace sheetry
