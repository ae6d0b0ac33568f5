#pragma once
// The profile window paints its table and its notices; a screen reader cannot see paint. These two
// widgets lie over what is painted, paint nothing and take no mouse, and give the accessibility
// interface the same texts: the three-row table as a table (rows raw score, T-score, percentile; one
// column per scale) and a notice as static text.

#include "profiles/Profile.h"

#include <QWidget>

namespace vorp::profiles::ui {

class ProfileTable : public QWidget {
  Q_OBJECT
public:
  explicit ProfileTable(QWidget *parent);
  void setProfile(const Profile &profile);
  const Profile &profile() const { return m_profile; }

private:
  Profile m_profile;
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
