#pragma once
// Writing the clinic's details and the logo flag into the one row of Theme (reading is Clinic.h's).

#include "store/Database.h"
#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QStringList>

namespace vorp::clinic {

// The fields of the clinic-details inputs in the order they are shown: Name, Adress, T1..T6.
QStringList detailFields();
// Writes these fields into the clinic row; a settings file without the row gets one.
Status saveDetails(const ProgramDir &dir, const store::Row &values);
// Writes Check1: "1" prints the logo on the profiles, "0" does not.
Status savePrintLogo(const ProgramDir &dir, bool on);

} // namespace vorp::clinic
