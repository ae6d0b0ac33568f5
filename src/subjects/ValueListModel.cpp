/*
 * Holds the distinct values of one field of the subject table as a flat list model, read PageSize
 * rows at a time. reload replaces the list with the first page, and the view's
 * canFetchMore/fetchMore then append further pages while m_atEnd is false. m_atEnd starts true, so
 * nothing is fetched before the first reload.
 */
#include "subjects/ValueListModel.h"
#include "store/Schema.h"

namespace vorp::subjects {

ValueListModel::ValueListModel(store::Connection &subjects, QString field, QObject *parent)
    : QAbstractListModel(parent), m_conn(subjects), m_field(std::move(field)) {}

Status ValueListModel::reload() { return readPage(true); }

Status ValueListModel::readPage(bool reset) {
  // A reset, or an empty list, passes a null string so reading starts from the beginning;
  // otherwise the last value held is the point the next page continues from.
  const QString after = reset || m_values.isEmpty() ? QString() : m_values.last();
  auto page = store::distinctValues(m_conn, store::schema::table::Subject, m_field, after, PageSize);
  if (!page) {
    m_error = page.error();
    // Marking the end on failure stops the view from calling fetchMore again and again; the rows
    // already shown stay, and the error is kept for lastError.
    m_atEnd = true;
    return page.status();
  }
  m_error.clear();
  const int got = static_cast<int>(page->size());
  if (reset) {
    beginResetModel();
    m_values = *page;
    // A short page means nothing is left: 137 of 200 ends the list. A full page of exactly 200
    // allows one more fetch, which may return 0 rows and then ends the list in the last branch.
    m_atEnd = got < PageSize;
    endResetModel();
  } else if (got > 0) {
    const int first = static_cast<int>(m_values.size());
    // New rows go after the existing ones: with 200 held and 57 read, rows 200 to 256 are
    // inserted.
    beginInsertRows(QModelIndex(), first, first + got - 1);
    m_values.append(*page);
    m_atEnd = got < PageSize;
    endInsertRows();
  } else {
    m_atEnd = true;
  }
  return Status::success();
}

int ValueListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_values.size());
}

QVariant ValueListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= m_values.size())
    return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return m_values.at(index.row());
  return {};
}

bool ValueListModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && !m_atEnd; }

void ValueListModel::fetchMore(const QModelIndex &parent) {
  if (!parent.isValid() && !m_atEnd)
    readPage(false);
}

} // namespace vorp::subjects
