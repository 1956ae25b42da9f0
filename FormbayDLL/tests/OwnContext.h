// A context of the dialogs library that a test makes without the library
// object, for the library's objects it makes and drives on their own.
#pragma once

#include <memory>

#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay::test {

class OwnContext {
 protected:
  DialogsContext& Context() const { return *context_; }
  DialogsContextRef ContextRef() const { return context_; }
  DialogsPart Part() const { return DialogsPart(context_); }

 private:
  DialogsContextPtr context_ = std::make_shared<DialogsContext>();
};

}  // namespace formbay::test
