/*
 * Gives screen readers the texts of the profile window's painted table and notice through two
 * widgets that show nothing. A factory, installed once, gives Qt a table interface for each
 * ProfileTable and a static-text interface for each ProfileNotice. The table interface reads its
 * row captions, column headings and cells from the widget's TableTexts on every query, so a later
 * setProfile or setTexts changes what is read without any event being sent. Cells have no QObject
 * of their own: the table creates each one on first request, registers it with QAccessible, keeps
 * its Id and deletes all of them in its destructor.
 */
#include "profiles/ui/ProfileAccessible.h"
#include "profiles/ProfileChart.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

namespace vorp::profiles::ui {
namespace {

void quiet(QWidget *w) {
  // Nothing of these is seen or clicked: the window paints the table and the notice itself.
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  w->setAttribute(Qt::WA_NoSystemBackground);
  w->setAutoFillBackground(false);
  w->setStyleSheet(QStringLiteral("background: transparent;")); // the skin paints every widget
  // NoFocus keeps Tab from stopping on a widget that shows nothing.
  w->setFocusPolicy(Qt::NoFocus);
}

class TableAccessible;

// One cell of the table: row -1 is the column headings, column -1 the row captions.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
  // m_table is the TableAccessible that created and registered this cell, and that table deletes
  // the cell in its destructor.
  CellAccessible(TableAccessible *table, int row, int column) : m_table(table), m_row(row), m_column(column) {}
  bool isValid() const override;
  // No QObject stands behind a cell, which is why the table registers each one with QAccessible to
  // give it an Id.
  QObject *object() const override { return nullptr; }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }
  QAccessibleInterface *parent() const override;
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString &) override {}
  QRect rect() const override;
  QAccessible::Role role() const override {
    // The corner (-1, -1) is never created, so a cell is always exactly one of heading, caption or
    // body cell.
    return m_row < 0 ? QAccessible::ColumnHeader : m_column < 0 ? QAccessible::RowHeader : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    return s;
  }
  void *interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
  }

  bool isSelected() const override { return false; }
  QList<QAccessibleInterface *> columnHeaderCells() const override;
  QList<QAccessibleInterface *> rowHeaderCells() const override;
  int columnIndex() const override { return m_column; }
  int rowIndex() const override { return m_row; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface *table() const override;

private:
  TableAccessible *m_table;
  int m_row, m_column;
};

class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
  explicit TableAccessible(ProfileTable *w) : QAccessibleWidget(w, QAccessible::Table) {}
  ~TableAccessible() override {
    for (QAccessible::Id id : std::as_const(m_cells))
      QAccessible::deleteAccessibleInterface(id);
  }
  const TableTexts &texts() const { return static_cast<ProfileTable *>(widget())->texts(); }

  // Children: the column headings, then row by row its caption and its cells.
  int childCount() const override { return (rowCount() + 1) * (columnCount() + 1) - 1; }
  QAccessibleInterface *child(int index) const override {
    if (index < 0 || index >= childCount())
      return nullptr;
    // With 4 columns, index 0 becomes i = 1, which is row −1, column 0 (the first heading). Index
    // 4 becomes i = 5, which is row 0, column −1 (the first row caption). Index 5 is row 0, column
    // 0.
    const int i = index + 1; // the corner has no cell
    return cell(i / (columnCount() + 1) - 1, i % (columnCount() + 1) - 1);
  }
  int indexOfChild(const QAccessibleInterface *child) const override {
    auto *c = child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
    // The parent check turns away cells that belong to another table.
    if (!c || child->parent() != this)
      return -1;
    // This reverses child(): row 0, column 0 with 4 columns gives 1 × 5 + 0 + 1 − 1 = 5.
    return (c->rowIndex() + 1) * (columnCount() + 1) + c->columnIndex() + 1 - 1;
  }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name)
      return widget()->accessibleName();
    return QAccessibleWidget::text(t);
  }
  void *interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface)
      return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The cell at row/column; -1 reaches the headings.
  QAccessibleInterface *cell(int row, int column) const {
    // Rejects cells out of range and the corner, which child() also skips.
    if (row < -1 || row >= rowCount() || column < -1 || column >= columnCount() || (row < 0 && column < 0))
      return nullptr;
    // Row −1, column 0 gives key 1, and row 1, column 2 gives 2003. Keys stay distinct only while
    // there are fewer than 999 columns.
    const int key = (row + 1) * 1000 + column + 1;
    auto it = m_cells.constFind(key);
    if (it != m_cells.cend())
      return QAccessible::accessibleInterface(*it);
    auto *c = new CellAccessible(const_cast<TableAccessible *>(this), row, column);
    // The Id kept here lets the same interface be handed out again and deleted by the destructor.
    // Entries are never dropped when the texts shrink; such cells report themselves invalid
    // instead.
    m_cells.insert(key, QAccessible::registerAccessibleInterface(c));
    return c;
  }
  QString cellText(int row, int column) const {
    // value() returns an empty string for an index out of range, so a short list reads as blank.
    if (row < 0)
      return texts().columns.value(column);
    if (column < 0)
      return texts().rows.value(row);
    return texts().cells.value(row).value(column);
  }
  QRect cellRect(int row, int column) const {
    const QRect r = rect();
    const int n = columnCount();
    if (row < 0 || column < 0 || n == 0)
      return r;
    // Right to left: the captions at the right, scales left to right as painted.
    const int w = r.width() * 9 / 10;
    return QRect(r.left() + w * column / n, r.top() + r.height() * row / rowCount(), w / n, r.height() / rowCount());
  }

  QAccessibleInterface *caption() const override { return nullptr; }
  QAccessibleInterface *summary() const override { return nullptr; }
  QAccessibleInterface *cellAt(int row, int column) const override {
    // Only body cells are reached here; headings come through columnHeaderCells and
    // rowHeaderCells.
    return row >= 0 && column >= 0 ? cell(row, column) : nullptr;
  }
  // Nothing can be selected: every selection query reports none, and every select or unselect
  // request returns false.
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface *> selectedCells() const override { return {}; }
  QString columnDescription(int column) const override { return texts().columns.value(column); }
  QString rowDescription(int row) const override { return texts().rows.value(row); }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return int(texts().columns.size()); }
  int rowCount() const override { return int(texts().rows.size()); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
  mutable QHash<int, QAccessible::Id> m_cells;
};

bool CellAccessible::isValid() const {
  // A cell kept after the texts shrank becomes invalid and reads as empty. Row −1 and column −1
  // always pass the upper bounds.
  return m_table->isValid() && m_row < m_table->rowCount() && m_column < m_table->columnCount();
}
QAccessibleInterface *CellAccessible::parent() const { return m_table; }
QAccessibleInterface *CellAccessible::table() const { return m_table; }
QString CellAccessible::text(QAccessible::Text t) const {
  return t == QAccessible::Name && isValid() ? m_table->cellText(m_row, m_column) : QString();
}
QRect CellAccessible::rect() const { return m_table->cellRect(m_row, m_column); }
QList<QAccessibleInterface *> CellAccessible::columnHeaderCells() const {
  if (m_row < 0)
    return {};
  return {m_table->cell(-1, m_column)};
}
QList<QAccessibleInterface *> CellAccessible::rowHeaderCells() const {
  if (m_column < 0)
    return {};
  return {m_table->cell(m_row, -1)};
}

// Returns nullptr for any other object, which leaves that object to Qt's other factories.
QAccessibleInterface *factory(const QString &, QObject *object) {
  if (auto *table = qobject_cast<ProfileTable *>(object))
    return new TableAccessible(table);
  if (auto *notice = qobject_cast<ProfileNotice *>(object))
    return new QAccessibleWidget(notice, QAccessible::StaticText);
  return nullptr;
}

} // namespace

ProfileTable::ProfileTable(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("profileTable"));
  quiet(this);
}

void ProfileTable::setProfile(const Profile &profile) {
  TableTexts t;
  // Each row holds one cell per scale, in the order of profile.scales, so cells[row][column] lines
  // up with the heading of that column.
  for (int row = 0; row < TableRows; ++row) {
    t.rows << tableRowCaption(row);
    QStringList cells;
    for (const ScaleLine &scale : profile.scales)
      cells << tableCell(scale, row);
    t.cells << cells;
  }
  for (int column = 0; column < profile.scales.size(); ++column)
    t.columns << tableColumnHeading(profile, column);
  // The texts are built in full and then moved in, so readers never see half of an update.
  m_texts = std::move(t);
}

ProfileNotice::ProfileNotice(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("profileNotice"));
  quiet(this);
}

void installProfileAccessibility() {
  // A function-local static is initialised only once, so the factory is installed once however
  // many windows call this function.
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

} // namespace vorp::profiles::ui
