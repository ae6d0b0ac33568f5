#pragma once
// A table of subjects for the grids, read a screenful at a time: opening or searching a register of
// a hundred thousand subjects reads only the rows the view shows, and every page is an index seek.
// The model keeps no statement open between pages, so other writes to the file are never blocked.

#include "store/Database.h"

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

  // Reads the first page of the whole register, or of the rows whose field equals `value` exactly.
  Status showAll();
  Status showWhere(const QString &field, const QString &value);
  // Re-reads one row from the file (after it was saved).
  Status refreshRow(int row);
  // The error of the last read that failed (empty after a good one).
  QString lastError() const { return m_error; }

  qint64 idAt(int row) const { return m_ids.value(row); }
  QString valueAt(int row, int column) const { return m_rows.value(row).value(column); }
  QString filterField() const { return m_whereField; }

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

  store::Connection &m_conn;
  QList<Column> m_columns;
  QStringList m_fields;
  QString m_whereField;
  QString m_whereValue;
  QList<qint64> m_ids;
  QList<QStringList> m_rows;
  bool m_atEnd = true;
  QString m_error;
};

} // namespace vorp::subjects
