/*
 * Overrides one process-wide environment variable for a scope; an empty previous_ means it was
 * unset, which differs from set to empty text, so the destructor then removes it.
 */
#include "TestSetting.h"

#include <stdlib.h>

#include <cstdlib>

namespace winsys {

TestSetting::TestSetting(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  if (value) {
    ::setenv(name_.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

TestSetting::~TestSetting() {
  if (previous_) {
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

}  // namespace winsys
