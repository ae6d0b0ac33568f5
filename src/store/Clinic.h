#pragma once
// The clinic header the main window holds and the reports print: name, address, contact block, logo.

#include "base/ProgramDir.h"
#include "store/Database.h"

#include <QImage>
#include <QString>

namespace vorp::store::clinic {

struct Header {
  QString name;
  QString address;
  QString contactBlock;
  QImage logo;
  bool printLogo = false;
};

// Each non-empty value of T1..T6, in that order, followed by CR LF.
QString contactBlock(const store::Row &themeRow);
// The one Theme row (empty row when there is none).
Result<store::Row> readThemeRow(const ProgramDir &dir);
// The clinic logo from VORPpic.jpg; a null image when missing or unreadable.
QImage loadLogo(const ProgramDir &dir);
// Everything at once; failures leave the parts empty, as the start-up does.
Header load(const ProgramDir &dir);

} // namespace vorp::store::clinic
