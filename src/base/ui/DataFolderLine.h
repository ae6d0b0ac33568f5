#pragma once
// The line that says where the clinic's data are kept: "پوشه اطلاعات:" and the folder, which can be
// selected and copied (a clinic needs it to back the folder up or point a second computer at it).
// An installed program keeps its data away from the program's own folder, so the settings and the
// about screen show it.

#include "base/ProgramDir.h"

#include <QWidget>

class QLineEdit;

namespace vorp::ui {

class DataFolderLine : public QWidget {
  Q_OBJECT
public:
  // `stacked` puts the caption above the folder, for a narrow place.
  DataFolderLine(const ProgramDir &dir, QWidget *parent, bool stacked = false);
  QLineEdit *box() const { return m_box; }

private:
  QLineEdit *m_box = nullptr;
};

} // namespace vorp::ui
