/*
 * Sends every URL to a replaceable opener, or to QDesktopServices when none is set.
 */
#include "base/ui/Desktop.h"
#include <QDesktopServices>

namespace vorp::ui {
namespace {
std::function<bool(const QUrl &)> &opener() {
  static std::function<bool(const QUrl &)> o;
  return o;
}
} // namespace
bool openUrl(const QUrl &url) { return opener() ? opener()(url) : QDesktopServices::openUrl(url); }
// An empty function brings the desktop default back.
void setUrlOpener(std::function<bool(const QUrl &)> o) { opener() = std::move(o); }
} // namespace vorp::ui
