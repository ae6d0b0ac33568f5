/*
 * Feeds a grid from the subject register in pages of PageSize rows, either the whole register in
 * id order or the results of a search. showAll and showMatching set the mode and then reset the
 * model with a first page. The view's fetchMore appends later pages, continuing from the last id
 * or from the search cursor, until a short or failed page sets m_atEnd. Reads keep ids and display
 * texts side by side in m_ids and m_rows, indexed by row.
 */
#include "subjects/SubjectTableModel.h"
#include "store/Schema.h"

namespace vorp::subjects {

// m_fields follows the column order, so the texts of each row line up with the column indices.
SubjectTableModel::SubjectTableModel(store::Connection &subjects, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_conn(subjects), m_columns(std::move(columns)) {
  for (const Column &c : std::as_const(m_columns))
    m_fields << c.field;
}

Status SubjectTableModel::showAll() {
  m_searching = false;
  m_text.clear();
  return reload();
}

Status SubjectTableModel::showMatching(store::SearchField which, const QString &text) {
  m_searching = true;
  m_which = which;
  m_text = text;
  return reload();
}

namespace {
// The value of an IDE field of a subject a search found; the search reads the fields the grids show.
QString fieldOf(const store::FoundSubject &s, const QString &field) {
  namespace f = store::schema::field;
  if (field == QLatin1String(f::Code))
    return s.code;
  if (field == QLatin1String(f::FirstName))
    return s.firstName;
  if (field == QLatin1String(f::LastName))
    return s.lastName;
  if (field == QLatin1String(f::Group))
    return s.group;
  if (field == QLatin1String(f::Age))
    return s.age;
  return QString();
}
} // namespace

// Paging by key: each page of the whole register starts after the last id held, or at 0 when
// resetting. A search page resumes from the cursor the previous page returned.
Result<store::Page> SubjectTableModel::nextPage(bool reset) {
  if (!m_searching) {
    const qint64 after = reset || m_ids.isEmpty() ? 0 : m_ids.last();
    return store::selectPage(m_conn, store::schema::table::Subject, m_fields, after, PageSize);
  }
  auto found = store::findSubjects(m_conn, m_text, m_which, PageSize, reset ? store::SearchCursor() : m_cursor);
  if (!found)
    return found.failure();
  m_cursor = found->next;
  store::Page page;
  for (const store::FoundSubject &s : found->subjects) {
    page.ids << s.id;
    QStringList values;
    for (const QString &field : std::as_const(m_fields))
      values << fieldOf(s, field);
    page.values << values;
  }
  return page;
}

Status SubjectTableModel::reload() { return readPage(true); }

// A failed first page empties the grid. A failed later page keeps the rows already shown but stops
// fetching. A page shorter than PageSize ends fetching: 127 rows ends it, while 128 lets the view
// ask again. A register of exactly 128 rows then costs one more read that returns nothing.
Status SubjectTableModel::readPage(bool reset) {
  auto page = nextPage(reset);
  if (!page) {
    m_error = page.error();
    if (reset) {
      beginResetModel();
      m_ids.clear();
      m_rows.clear();
      m_atEnd = true;
      endResetModel();
    } else {
      m_atEnd = true; // do not retry in a loop; the next search or reload starts afresh
    }
    emit readFailed(m_error);
    return page.status();
  }
  m_error.clear();
  const int got = static_cast<int>(page->ids.size());
  if (reset) {
    beginResetModel();
    m_ids = std::move(page.value().ids);
    m_rows = std::move(page.value().values);
    m_atEnd = got < PageSize;
    endResetModel();
  } else if (got > 0) {
    const int first = static_cast<int>(m_ids.size());
    beginInsertRows(QModelIndex(), first, first + got - 1);
    m_ids.append(page->ids);
    m_rows.append(page->values);
    m_atEnd = got < PageSize;
    endInsertRows();
  } else {
    m_atEnd = true;
  }
  return Status::success();
}

// Only this row's texts change. A row deleted meanwhile reports a failure and leaves the old texts
// shown.
Status SubjectTableModel::refreshRow(int row) {
  if (row < 0 || row >= m_ids.size())
    return Status::failure(QStringLiteral("no row %1 in the list").arg(row));
  auto r = store::rowById(m_conn, store::schema::table::Subject, m_ids.at(row));
  if (!r)
    return r.status();
  if (!r->has_value())
    return Status::failure(QStringLiteral("the subject is no longer in the register"));
  QStringList values;
  for (const QString &f : std::as_const(m_fields))
    values << (*r)->value(f);
  m_rows[row] = values;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  return Status::success();
}

int SubjectTableModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SubjectTableModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant SubjectTableModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
    return {};
  // The tooltip shows the same text, so values cut off in a narrow column can still be read.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
    return m_rows.at(index.row()).value(index.column());
  if (role == Qt::TextAlignmentRole) // codes and ages line up with the names, at the right
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  return {};
}

QVariant SubjectTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Horizontal)
    return m_columns.value(section).caption;
  // Row headers number the rows from 1.
  return section + 1;
}

// The table is flat, so only the top level fetches, and it stops once m_atEnd is set.
bool SubjectTableModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && !m_atEnd; }

void SubjectTableModel::fetchMore(const QModelIndex &parent) {
  if (!parent.isValid() && !m_atEnd)
    readPage(false);
}

} // namespace vorp::subjects
