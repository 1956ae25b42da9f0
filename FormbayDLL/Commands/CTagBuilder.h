// CTagBuilder: the Tag Builder of a datasheet's tag format.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include <string>

namespace formbay {

class CTagBuilder {
 public:
  virtual ~CTagBuilder();
  virtual void StartTagBuilder(const std::string& datasheet);
};

}  // namespace formbay
