#pragma once
#include <QUrl>
#include <functional>

namespace vorp::ui {
// Opens an address or a file with the system's default handler. Tests replace the opener so that
// nothing leaves the test. Returns false when no handler took it.
bool openUrl(const QUrl &url);
void setUrlOpener(std::function<bool(const QUrl &)> opener);
} // namespace vorp::ui
