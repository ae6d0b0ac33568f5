#pragma once
// The profile window paints its table and its notices; a screen reader cannot see paint. These two
// widgets lie over what is painted, paint nothing and take no mouse, and give the accessibility
// interface the same texts: the three-row table as a table (rows raw score, T-score, percentile; one
// column per scale) and a notice as static text.

#include "profiles/Profile.h"

#include <QList>
#include <QStringList>
#include <QWidget>

namespace vorp::profiles::ui {

// What the table gives a screen reader: row captions, column headings and the cells row by row.
struct TableTexts {
  QStringList rows, columns;
  QList<QStringList> cells;
};

class ProfileTable : public QWidget {
  Q_OBJECT
public:
  explicit ProfileTable(QWidget *parent);
  void setProfile(const Profile &profile);
  // Any other painted table (the progress profile's: a row per administration).
  void setTexts(TableTexts texts) { m_texts = std::move(texts); }
  const TableTexts &texts() const { return m_texts; }

private:
  TableTexts m_texts;
};

// A painted notice (the demonstration-norms warning) read as static text; its accessible name is
// the notice.
class ProfileNotice : public QWidget {
  Q_OBJECT
public:
  explicit ProfileNotice(QWidget *parent);
};

// Lets Qt's accessibility find the interfaces of the two widgets; installed once.
void installProfileAccessibility();

} // namespace vorp::profiles::ui
