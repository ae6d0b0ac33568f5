#pragma once
// Writing the clinic's details and the logo flag into the one row of Theme (reading is Clinic.h's).

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "store/Database.h"

#include <QStringList>

namespace vorp::store::clinic {

// The fields of the clinic-details inputs in the order they are shown: Name, Adress, T1..T6.
QStringList detailFields();
// Writes these fields into the clinic row; a settings file without the row gets one.
Status saveDetails(const ProgramDir &dir, const store::Row &values);
// Writes the details the user changed (the fields of `values` that differ from `asRead`, the row as
// it was read), unless another workstation changed one of them since: then nothing is written and
// the outcome names them. A settings file without the row gets one with every field of `values`.
Result<store::CheckedUpdate> saveDetailsChecked(const ProgramDir &dir, const store::Row &asRead,
                                                const store::Row &values);
// Writes Check1: "1" prints the logo on the profiles, "0" does not.
Status savePrintLogo(const ProgramDir &dir, bool on);

} // namespace vorp::store::clinic
