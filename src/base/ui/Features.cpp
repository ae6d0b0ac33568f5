/*
 * One Features instance for the whole run, made on first call.
 */
#include "base/ui/Features.h"

namespace vorp::ui {
Features &features() {
  static Features f;
  return f;
}
} // namespace vorp::ui
