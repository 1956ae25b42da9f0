/*
 * Takes the keyboard hook out before dropping the shared object references.
 */
#include "Panely/Navigator/NavigatorContext.h"

namespace panely {

void NavigatorContext::Release() {
  (void)hook.Remove();
  hook.Forget();
  globals.reset();
  database.reset();
}

}  // namespace panely
