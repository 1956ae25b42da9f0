/*
 * Holds the one CoreLog that fake cores and tests share.
 */
#include "LaunchetFakes.h"

namespace launchet_test {

CoreLog& Log() {
  static CoreLog log;
  return log;
}

}  // namespace launchet_test
