#pragma once
// Two administrations of a child side by side: the change table, and two informants compared. Both
// are tables the keyboard walks and a screen reader reads cell by cell.

#include "base/ui/AppContext.h"
#include "profiles/Comparison.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace vorp::profiles::ui {

class ChangeWindow : public QWidget {
  Q_OBJECT
public:
  ChangeWindow(const vorp::ui::AppContext &ctx, const QString &subjectLine, const HistoryEntry &before,
               const HistoryEntry &after, const ChangeTable &table, QWidget *parent = nullptr);
  QTableWidget *table() const { return m_table; }

private:
  QTableWidget *m_table = nullptr;
};

class InformantsWindow : public QWidget {
  Q_OBJECT
public:
  InformantsWindow(const vorp::ui::AppContext &ctx, const QString &subjectLine, const HistoryEntry &first,
                   const HistoryEntry &second, QWidget *parent = nullptr);
  QTableWidget *scales() const { return m_scales; }
  QTableWidget *items() const { return m_items; }

private:
  QTableWidget *m_scales = nullptr;
  QTableWidget *m_items = nullptr;
};

// A command button showing its caption (also its accessible name), found by `name`, that Enter in
// another control does not press.
QPushButton *commandButton(QWidget *parent, const QString &caption, const char *name);

// A read-only table of texts that Tab leaves and the arrows walk.
QTableWidget *textTable(QWidget *parent, const QString &name, const QString &accessibleName,
                        const QStringList &headings, const QList<QStringList> &rows);

} // namespace vorp::profiles::ui
