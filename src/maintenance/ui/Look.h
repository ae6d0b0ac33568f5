#pragma once
// Small pieces of look shared by this subsystem's windows.

#include <QFont>
#include <QWidget>

namespace vorp::maintenance::ui {
// The widget's font, bold and `extraPoints` larger: headings and the big labels of these windows.
inline QFont headingFont(const QWidget *w, int extraPoints) {
  QFont f = w->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + extraPoints);
  return f;
}
} // namespace vorp::maintenance::ui
