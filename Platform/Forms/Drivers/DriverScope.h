// Installs a driver on the desktop for the scope's lifetime, then puts the
// one before it back.
#pragma once

#include <memory>

#include "Forms/Core/ModalDriver.h"

namespace forms {

class DriverScope {
 public:
  explicit DriverScope(std::shared_ptr<ModalDriver> driver);
  ~DriverScope();
  DriverScope(const DriverScope&) = delete;
  DriverScope& operator=(const DriverScope&) = delete;

 private:
  std::shared_ptr<ModalDriver> previous_;
};

}  // namespace forms
