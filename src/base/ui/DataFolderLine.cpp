/*
 * Builds a row holding a caption and a read-only line showing the data folder in native
 * separators, laid out right to left.
 */
#include "base/ui/DataFolderLine.h"
#include "base/ui/Texts.h"

#include <QBoxLayout>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace vorp::ui {

DataFolderLine::DataFolderLine(const ProgramDir &dir, QWidget *parent, bool stacked) : QWidget(parent) {
  setObjectName(QStringLiteral("dataFolderLine"));
  setLayoutDirection(Qt::RightToLeft);
  // `stacked` puts the caption above the box instead of beside it.
  auto *row = new QBoxLayout(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
  row->setSpacing(2);
  row->setContentsMargins(0, 0, 0, 0);
  auto *label = new QLabel(QString::fromUtf8(texts::DataFolder), this);
  m_box = new QLineEdit(QDir::toNativeSeparators(dir.path()), this);
  m_box->setObjectName(QStringLiteral("dataFolder"));
  // Read-only still lets the user select and copy the path.
  m_box->setReadOnly(true);
  // A path reads left to right whatever the window's direction.
  m_box->setLayoutDirection(Qt::LeftToRight);
  m_box->setAlignment(Qt::AlignLeft);
  // Scrolled to the start, so a long path shows its root first.
  m_box->setCursorPosition(0);
  m_box->setAccessibleName(QString::fromUtf8(texts::DataFolder));
  // The tooltip shows the full path when the box clips it.
  m_box->setToolTip(m_box->text());
  label->setBuddy(m_box);
  row->addWidget(label);
  // Stretch 1 gives the box all the spare width.
  row->addWidget(m_box, 1);
}

} // namespace vorp::ui
