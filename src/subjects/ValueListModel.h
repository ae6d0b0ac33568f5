#pragma once
// The values a search box offers (the distinct first or last names of the register), read a page
// at a time as the drop-down list scrolls, so a long register opens its search boxes at once.

#include "store/Database.h"

#include <QAbstractListModel>
#include <QStringList>

namespace vorp::subjects {

class ValueListModel : public QAbstractListModel {
  Q_OBJECT
public:
  static constexpr int PageSize = 200;
  ValueListModel(store::Connection &subjects, QString field, QObject *parent = nullptr);

  // Reads the first page again.
  Status reload();
  QString lastError() const { return m_error; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;

private:
  Status readPage(bool reset);

  store::Connection &m_conn;
  QString m_field;
  QStringList m_values;
  bool m_atEnd = true;
  QString m_error;
};

} // namespace vorp::subjects
