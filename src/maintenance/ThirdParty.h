#pragma once
// The parts of the program others made, with the licence each is used under, as the about screen
// lists them; the full texts are where licencesPlace() says (a folder beside the program on
// Windows, the package's copyright file on Linux).

#include <QList>
#include <QString>

namespace vorp::maintenance {

struct ThirdPartyPart {
  QString name;
  QString licence; // SPDX-style short name
};

QList<ThirdPartyPart> thirdPartyParts();
QString licencesPlace();

} // namespace vorp::maintenance
