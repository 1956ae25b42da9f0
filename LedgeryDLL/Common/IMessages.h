// IMessages: where a part of the database library sends what the user must
// see (a warning in a message box) and what goes to the system's log. The
// parts that work without the project database object (tag expressions, the
// tag registry) are given one, so they reach no library-wide reference for it.
#pragma once

#include <cstdint>
#include <string_view>

namespace ledgery {

class IMessages {
 public:
  // A warning for the user, with the warning icon.
  virtual void Warn(std::string_view text) = 0;
  // An entry of the system's log (a KSLogTypes value, its text and details).
  virtual void Log(std::int32_t logType, std::string_view text, std::string_view details) = 0;

 protected:
  ~IMessages() = default;
};

}  // namespace ledgery
