/*
 * Provides two vorp-cli commands: `import-workbook`, which reads a filled answer workbook into a
 * subject's data, and `blank-workbook`, which writes an empty one. `import-workbook` follows a
 * fixed order: parse flags, open the subjects file, select the subject by code, check that the
 * login may store answers, read the workbook, then save. The save goes either into the subject's
 * answer slots or into a new administration stamped with the current Persian date and time.
 * Messages reuse the texts of the subject and workbook windows.
 */
#include "base/Clock.h"
#include "calendar/PersianDate.h"
#include "cli/CommandList.h"
#include "store/Administrations.h"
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
int importWorkbook(cli::Context &ctx, const QStringList &argsIn) {
  QStringList args = argsIn;
  // `--new-administration` is removed first because `--informant` and `--relation` are accepted
  // only alongside it.
  const bool fresh = args.removeAll(QStringLiteral("--new-administration")) > 0;
  std::optional<QString> informant, relation;
  // `slot` points at the matching optional. Only the first occurrence of each flag is taken, and
  // its value is removed with it. A second copy stays in `args` and causes the count check below
  // to fail. For example, `C1 f.xlsx --new-administration --informant X` leaves `[C1, f.xlsx]`.
  for (auto [name, slot] :
       {std::pair{QStringLiteral("--informant"), &informant}, std::pair{QStringLiteral("--relation"), &relation}}) {
    const qsizetype at = args.indexOf(name);
    if (at < 0)
      continue;
    // A flag without `--new-administration`, or a flag with no value after it, is a usage error.
    if (!fresh || at + 1 >= args.size()) {
      ctx.err << "usage: vorp-cli import-workbook CODE FILE [--new-administration [--informant TEXT] "
                 "[--relation TEXT]]\n";
      return 2;
    }
    *slot = args[at + 1];
    args.remove(at, 2);
  }
  if (args.size() != 2) {
    ctx.err << "usage: vorp-cli import-workbook CODE FILE [--new-administration [--informant TEXT] "
               "[--relation TEXT]]\n";
    return 2;
  }
  const QString &code = args.at(0);
  const QString &file = args.at(1);
  auto conn = store::Connection::open(ctx.dir, store::schema::file::Subjects);
  if (!conn) {
    ctx.err << "vorp-cli import-workbook: " << conn.error() << "\n";
    return 1;
  }
  store::Connection &c = *conn.value();
  const auto selected = subjects::selectByCode(c, code);
  if (!selected) {
    ctx.err << "vorp-cli import-workbook: " << selected.error() << "\n";
    return 1;
  }
  // Only `Selected` continues. An empty code and an unknown code each print the window's own
  // message and exit with 1.
  switch (selected->outcome) {
  case subjects::SelectionOutcome::Selected:
    break;
  case subjects::SelectionOutcome::EmptyCode:
    ctx.err << QString::fromUtf8(subjects::texts::MustEnterCode) << "\n";
    return 1;
  case subjects::SelectionOutcome::NotFound:
    ctx.err << QString::fromUtf8(subjects::texts::NoSuchSubject) << "\n";
    return 1;
  }
  // Asked before anything is read: a login whose role may not store the answers is told so, and
  // nothing is said to have come in. (The answers' row is made, when missing, in the save's own
  // transaction.)
  if (Status st = store::checkAnswerStoreAllowed(c, fresh); !st) {
    ctx.err << "vorp-cli import-workbook: refused: " << st.error() << "; nothing was stored\n";
    return 1;
  }
  // The notice is built before `ok()` is checked because both paths use it: on failure its title,
  // text and the read detail are printed, and on success its text.
  const workbook::AnswerWorkbook read = workbook::readAnswerWorkbook(file);
  const workbook::Notice notice = workbook::readNotice(read);
  if (!read.ok()) {
    ctx.err << notice.title << "\n" << notice.text << "\n(" << read.detail << ")\n";
    return 1;
  }
  if (fresh) {
    // A single `now` supplies both the date and the time, so the two cannot straddle midnight.
    const QDateTime now = Clock::now();
    auto id = workbook::saveAsNewAdministration(c, code, read.answers, calendar::persianDate(now),
                                                now.time().toString(QStringLiteral("HH:mm:ss")), informant, relation);
    if (!id) {
      ctx.err << QString::fromUtf8(workbook::texts::NotSaved).arg(id.error()) << "\n";
      return 1;
    }
    ctx.out << notice.text << "\n" << QString::fromUtf8(workbook::texts::Saved) << "\n";
    ctx.out << "administration " << *id << " of subject " << code << "\n";
    return 0;
  }
  // Without `--new-administration`, the answers are written into the subject's existing answer
  // slots instead of creating a new administration.
  if (Status st = workbook::saveAnswerSlots(c, code, read.answers); !st) {
    ctx.err << QString::fromUtf8(workbook::texts::NotSaved).arg(st.error()) << "\n";
    return 1;
  }
  ctx.out << notice.text << "\n" << QString::fromUtf8(workbook::texts::Saved) << "\n";
  return 0;
}

// Takes exactly one target file. Writing goes through `writeBlankWorkbook` with the program
// folder, and the outcome is reported with the window's saved or not-saved text.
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
            QStringLiteral("CODE FILE [--new-administration [--informant TEXT] [--relation TEXT]]   read a filled "
                           "answer workbook (.xlsx/.xls) into the subject's answers, or into a new administration"),
            importWorkbook});
  c.append(
      {QStringLiteral("blank-workbook"), QStringLiteral("FILE.xlsx   write the blank answer workbook"), blankWorkbook});
}

} // namespace vorp::cli
