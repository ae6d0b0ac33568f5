#pragma once
// Small pieces the subject windows share.

#include "base/ProgramDir.h"
#include "base/Texts.h"
#include "store/Database.h"

#include <QString>
#include <memory>

class QTableView;
class QWidget;

namespace vorp::subjects::ui {

// A read-only grid of subjects: whole rows, one at a time, the columns sharing the width.
QTableView *subjectGrid(QWidget *parent, const char *objectName);
// Says that the register could not be read, naming the problem.
void sayReadFailed(QWidget *owner, const QString &error);
// Opens the subject register for a window; when it cannot be opened the user is told at once and
// nothing is returned.
std::unique_ptr<store::Connection> openRegister(QWidget *owner, const ProgramDir &dir);

} // namespace vorp::subjects::ui
