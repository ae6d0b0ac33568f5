/*
 * Helpers the subject windows share: building the subject grid, reporting a failed read in an
 * error box, and opening the subject register.
 */
#include "subjects/ui/WindowSupport.h"
#include "base/ui/Messages.h"
#include "store/Schema.h"
#include "subjects/Texts.h"

#include <QHeaderView>
#include <QTableView>

namespace vorp::subjects::ui {

QTableView *subjectGrid(QWidget *parent, const char *objectName) {
  auto *grid = new QTableView(parent);
  grid->setObjectName(QLatin1String(objectName));
  grid->setAccessibleName(t(texts::LookupGridCaption));
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setAlternatingRowColors(true);
  // Row height is the font's line height plus 8 pixels, so rows follow the font in use.
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  return grid;
}

void sayReadFailed(QWidget *owner, const QString &error) {
  vorp::ui::error(owner, t(texts::ErrorTitle), t(texts::ReadFailed).arg(error));
}

std::unique_ptr<store::Connection> openRegister(QWidget *owner, const ProgramDir &dir) {
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  // The user sees the error here and the caller gets nullptr, which it must test before use.
  if (!conn) {
    sayReadFailed(owner, conn.error());
    return nullptr;
  }
  return std::move(conn.value());
}

} // namespace vorp::subjects::ui
