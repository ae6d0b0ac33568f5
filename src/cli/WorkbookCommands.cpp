#include "cli/CommandList.h"
#include "store/Schema.h"
#include "subjects/SubjectSelection.h"
#include "subjects/Texts.h"
#include "workbook/Texts.h"
#include "workbook/WorkbookBlank.h"
#include "workbook/WorkbookImport.h"

namespace vorp::cli {
using namespace vorp::workbook;

namespace {

// Selects, reads and saves exactly as the subject-file window does; every message the window
// would show goes to stderr (failures) or stdout (successes).
int importWorkbook(cli::Context &ctx, const QStringList &args) {
  if (args.size() != 2) {
    ctx.err << "usage: vorp-cli import-workbook CODE FILE\n";
    return 2;
  }
  const QString &code = args.at(0);
  const QString &file = args.at(1);
  auto conn = store::Connection::open(ctx.dir, schema::file::Subjects);
  if (!conn) {
    ctx.err << "vorp-cli import-workbook: " << conn.error() << "\n";
    return 1;
  }
  store::Connection &c = *conn.value();
  const subjects::Selection s = subjects::selectByCode(c, code);
  switch (s.outcome) {
  case subjects::SelectionOutcome::Selected:
    break;
  case subjects::SelectionOutcome::EmptyCode:
    ctx.err << QString::fromUtf8(subjects::texts::MustEnterCode) << "\n";
    return 1;
  case subjects::SelectionOutcome::NotFound:
    ctx.err << QString::fromUtf8(subjects::texts::NoSuchSubject) << "\n";
    return 1;
  case subjects::SelectionOutcome::Failed:
    ctx.err << "vorp-cli import-workbook: " << s.error << "\n";
    return 1;
  }
  if (Status st = workbook::ensureAnswerRow(c, code); !st) {
    ctx.err << QString::fromUtf8(workbook::texts::NotSaved).arg(st.error()) << "\n";
    return 1;
  }
  const workbook::AnswerWorkbook read = workbook::readAnswerWorkbook(file);
  const workbook::Notice notice = workbook::readNotice(read);
  if (!read.ok()) {
    ctx.err << notice.title << "\n" << notice.text << "\n(" << read.detail << ")\n";
    return 1;
  }
  ctx.out << notice.text << "\n";
  if (Status st = workbook::saveAnswerSlots(c, code, read.answers); !st) {
    ctx.err << QString::fromUtf8(workbook::texts::NotSaved).arg(st.error()) << "\n";
    return 1;
  }
  ctx.out << QString::fromUtf8(workbook::texts::Saved) << "\n";
  return 0;
}

int blankWorkbook(cli::Context &ctx, const QStringList &args) {
  if (args.size() != 1) {
    ctx.err << "usage: vorp-cli blank-workbook FILE.xlsx\n";
    return 2;
  }
  if (Status st = workbook::writeBlankWorkbook(ctx.dir, args.first()); !st) {
    ctx.err << QString::fromUtf8(workbook::texts::BlankNotSaved).arg(st.error()) << "\n";
    return 1;
  }
  ctx.out << QString::fromUtf8(workbook::texts::BlankSaved) << "\n";
  return 0;
}

} // namespace

void addWorkbookCommands(QList<Command> &c) {
  c.append({QStringLiteral("import-workbook"),
            QStringLiteral("CODE FILE   read a filled answer workbook (.xlsx/.xls) into the subject's answers"),
            importWorkbook});
  c.append(
      {QStringLiteral("blank-workbook"), QStringLiteral("FILE.xlsx   write the blank answer workbook"), blankWorkbook});
}

} // namespace vorp::cli
