#pragma once
// A table of subjects for the grids, read a screenful at a time: opening or searching a register of
// a hundred thousand subjects reads only the rows the view shows, and every page is an index seek.
// The model keeps no statement open between pages, so other writes to the file are never blocked.

#include "store/Database.h"
#include "store/SubjectSearch.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace vorp::subjects {

class SubjectTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  struct Column {
    QString field;   // IDE field
    QString caption; // header text
  };
  static constexpr int PageSize = 128;

  SubjectTableModel(store::Connection &subjects, QList<Column> columns, QObject *parent = nullptr);

  // Reads the first page of the whole register, or of the subjects whose field begins with `text`
  // as a Persian reader takes it (store/SubjectSearch.h), in the order of that field.
  Status showAll();
  Status showMatching(store::SearchField which, const QString &text);
  // Re-reads one row from the file (after it was saved).
  Status refreshRow(int row);
  // The error of the last read that failed (empty after a good one).
  QString lastError() const { return m_error; }

  qint64 idAt(int row) const { return m_ids.value(row); }
  QString valueAt(int row, int column) const { return m_rows.value(row).value(column); }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;

signals:
  void readFailed(const QString &error);

private:
  Status reload();
  Status readPage(bool reset);
  Result<store::Page> nextPage(bool reset);

  store::Connection &m_conn;
  QList<Column> m_columns;
  QStringList m_fields;
  bool m_searching = false;
  store::SearchField m_which = store::SearchField::Any;
  QString m_text;
  store::SearchCursor m_cursor; // where the last page of a search ended
  QList<qint64> m_ids;
  QList<QStringList> m_rows;
  bool m_atEnd = true;
  QString m_error;
};

} // namespace vorp::subjects
