// IExplorerCmdOwner: what the Project Explorer's command client asks of the
// component it serves: the window's commands and the notices of components
// and documents. The explorer's component implements it, so its client need
// not know the component.
#pragma once

#include <cstdint>
#include <string>

#include "Panely/Frame/ComponentRecord.h"

namespace panely {

class IExplorerCmdOwner {
 public:
  virtual bool AttachHost() = 0;
  virtual bool CreateExplorerWindow() = 0;
  virtual void SetExplorerVisible(bool visible) = 0;
  virtual void DestroyExplorerWindow() = 0;
  virtual void RefreshComponents() = 0;
  virtual void OnComponentNotice(std::int32_t kind, const std::string& category,
                                 const std::string& datasheet, const std::string& guidText,
                                 const std::string& tag, std::int32_t status) = 0;
  virtual void OnDocumentNotice(std::int32_t kind, const std::string& name, std::int32_t type,
                                const std::string& newName) = 0;
  // The record whose services, window and module report the client's failures.
  virtual const ComponentRecord& Record() const = 0;

 protected:
  ~IExplorerCmdOwner() = default;
};

}  // namespace panely
