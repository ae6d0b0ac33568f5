/*
 * Builds the administrator's audit dialog and the free functions that turn trail entries into
 * shown text and CSV bytes. reload reads entries through the context's connections with the code,
 * login and a start date as the query's filter. It then drops entries by local date and action,
 * hands the rest to showEntries, which fills the table and keeps them in m_shown, and finally runs
 * checkAnchors. exportShown writes exactly m_shown through auditCsv, so the file holds what the
 * table shows. verifyChain runs the full chain check and the anchor check and passes both to
 * showChain, which writes the verdict into the chain label. The Actions table feeds both the
 * action filter and the words shown for each stored action.
 */
#include "maintenance/ui/AuditWindow.h"
#include "base/SafeFile.h"
#include "base/Texts.h"
#include "base/ui/Messages.h"
#include "base/ui/Prompts.h"
#include "base/ui/Skinning.h"
#include "calendar/PersianDate.h"
#include "maintenance/Texts.h"
#include "maintenance/TrailAnchors.h"
#include "maintenance/ui/Look.h"
#include "maintenance/ui/Session.h"
#include "profiles/Csv.h"
#include "store/ProgramFiles.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

namespace vorp::maintenance::ui {
namespace {

// The actions as the trail stores them, with their words, in the order the filter lists them.
constexpr std::pair<const char *, const char *> Actions[] = {
    {"registration", texts::ActionRegistration},
    {"particulars", texts::ActionParticulars},
    {"answers", texts::ActionAnswers},
    {"competence", texts::ActionCompetence},
    {"scores", texts::ActionScores},
    {"interpretation", texts::ActionInterpretation},
    {"deletion", texts::ActionDeletion},
    {"deletion of answers", texts::ActionDeletionOfAnswers},
    {"deletion of competence", texts::ActionDeletionOfCompetence},
    {"deletion of every row", texts::ActionDeletionOfEveryRow},
    {"view of scores", texts::ActionViewScores},
    {"view of profile", texts::ActionViewProfile},
    {"view of report", texts::ActionViewReport},
    {"export", texts::ActionExport},
    {"de-identified export", texts::ActionDeidentifiedExport},
    {"backup", texts::ActionBackup},
    {"restore", texts::ActionRestore},
    {"norms import", texts::ActionNormsImport},
    {"norms change", texts::ActionNormsChange},
    {"staff added", texts::ActionStaffAdded},
    {"staff role", texts::ActionStaffRole},
    {"staff disabled", texts::ActionStaffDisabled},
};

// Only the first 19 characters are parsed, a date and a time to the second in ISO form, so
// anything after the seconds is ignored. An unreadable string gives an invalid QDateTime.
QDateTime serverTimeOf(const QString &at) {
  QDateTime when = QDateTime::fromString(at.left(19), Qt::ISODate);
  // The parsed time is marked UTC whatever the text said, so that toLocalTime in the callers
  // shifts it into this computer's zone.
  when.setTimeSpec(Qt::UTC);
  return when;
}

// The date a box holds: none for an empty box; nullopt (said) for one that is not a date.
std::optional<QDate> typedDate(QWidget *owner, const QLineEdit *box) {
  const QString text = box->text().trimmed();
  // An empty box yields a null QDate. Callers read it through isValid() as "no bound", which is
  // distinct from nullopt (a bad date already reported).
  if (text.isEmpty())
    return QDate();
  // A null result from parsePersianDate is taken as text that is not a date.
  const QDate d = calendar::parsePersianDate(text);
  if (d.isNull()) {
    vorp::ui::warning(owner, t(vorp::texts::WarningTitle), t(texts::AuditBadDate).arg(text));
    return std::nullopt;
  }
  return d;
}
} // namespace

// This is a linear search of Actions by stored string. An action not in the table falls through
// and is returned unchanged.
QString auditActionText(const QString &action) {
  for (auto [stored, words] : Actions)
    if (action == QLatin1String(stored))
      return t(words);
  return action;
}

// Text that does not parse is shown as stored. Otherwise the time is converted to local time and
// given as the Persian date followed by a 24-hour time with seconds.
QString auditTimeText(const QString &serverTime) {
  const QDateTime when = serverTimeOf(serverTime);
  if (!when.isValid())
    return serverTime;
  const QDateTime local = when.toLocalTime();
  return calendar::persianDate(local.date()) + QLatin1Char(' ') + local.time().toString(QStringLiteral("HH:mm:ss"));
}

QByteArray auditCsv(const QList<store::AuditEntry> &entries) {
  // These three bytes are the UTF-8 byte-order mark, and they precede the heading row.
  QByteArray out("\xEF\xBB\xBF");
  profiles::csv::RecordWriter w(out, true);
  // The file has nine columns, while the window's table has seven: the CSV adds the raw server
  // time and the hash.
  for (const char *heading : {texts::AuditColumnNumber, texts::AuditColumnTime, texts::AuditColumnServerTime,
                              texts::AuditColumnLogin, texts::AuditColumnWorkstation, texts::AuditColumnAction,
                              texts::AuditColumnCode, texts::AuditColumnFields, texts::AuditColumnHash})
    w.text(t(heading));
  w.end();
  for (const store::AuditEntry &e : entries) {
    // Cells follow the heading order. Unlike the table, values here are not passed through
    // auditVisible; only the action and time are turned into words.
    w.number(e.number)
        .text(auditTimeText(e.at))
        .text(e.at)
        .text(e.login)
        .text(e.workstation)
        .text(auditActionText(e.action))
        .text(e.code)
        .text(e.fields)
        .text(e.hash);
    w.end();
  }
  return out;
}

AuditWindow::AuditWindow(vorp::ui::AppContext ctx, QWidget *parent) : QDialog(parent), m_ctx(std::move(ctx)) {
  auto *root =
      beginAdministratorWindow(*this, m_ctx, QStringLiteral("auditWindow"), t(texts::AuditCaption), QSize(980, 620));

  auto *filter = new QGridLayout();
  // Each box gets a label whose buddy is the box. Its accessible name is the caption with its last
  // character dropped.
  auto addBox = [&](const char *caption, const char *name, int row, int column) {
    auto *box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    auto *label = new QLabel(t(caption), this);
    label->setBuddy(box);
    box->setAccessibleName(t(caption).chopped(1));
    filter->addWidget(label, row, column);
    filter->addWidget(box, row, column + 1);
    return box;
  };
  m_code = addBox(texts::AuditCodeLabel, "auditCode", 0, 0);
  m_login = addBox(texts::AuditLoginLabel, "auditLogin", 0, 2);
  m_from = addBox(texts::AuditFromLabel, "auditFrom", 1, 0);
  m_to = addBox(texts::AuditToLabel, "auditTo", 1, 2);
  for (QLineEdit *box : {m_code, m_login})
    box->setLayoutDirection(Qt::LeftToRight);
  for (QLineEdit *box : {m_from, m_to})
    box->setPlaceholderText(t(texts::AuditDateHint));
  m_action = new QComboBox(this);
  m_action->setObjectName(QStringLiteral("auditAction"));
  // The first item carries empty data, which reload reads as "every action". The others carry the
  // stored string, so filtering compares it with e.action directly.
  m_action->addItem(t(texts::AuditEveryAction), QString());
  for (auto [stored, words] : Actions)
    m_action->addItem(t(words), QString::fromLatin1(stored));
  m_action->setAccessibleName(t(texts::AuditActionLabel).chopped(1));
  auto *actionLabel = new QLabel(t(texts::AuditActionLabel), this);
  actionLabel->setBuddy(m_action);
  filter->addWidget(actionLabel, 0, 4);
  filter->addWidget(m_action, 0, 5);
  auto *show = new QPushButton(t(texts::AuditShow), this);
  show->setObjectName(QStringLiteral("auditShow"));
  // As the default button, Show is pressed by Enter in any filter box, so Enter runs reload.
  show->setDefault(true);
  connect(show, &QPushButton::clicked, this, &AuditWindow::reload);
  filter->addWidget(show, 1, 5);
  root->addLayout(filter);

  // Seven columns, in the same order as the values showEntries appends per row; changing one
  // without the other misaligns the table.
  m_model = new QStandardItemModel(0, 7, this);
  m_model->setHorizontalHeaderLabels({t(texts::AuditColumnNumber), t(texts::AuditColumnTime),
                                      t(texts::AuditColumnLogin), t(texts::AuditColumnWorkstation),
                                      t(texts::AuditColumnAction), t(texts::AuditColumnCode),
                                      t(texts::AuditColumnFields)});
  m_table = new QTableView(this);
  m_table->setObjectName(QStringLiteral("auditTable"));
  m_table->setAccessibleName(t(texts::AuditTableName));
  m_table->setModel(m_model);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setTabKeyNavigation(false);
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->setStretchLastSection(true);
  root->addWidget(m_table, 1);
  m_count = new QLabel(this);
  m_count->setObjectName(QStringLiteral("auditCount"));
  root->addWidget(m_count);
  m_chain = new QLabel(this);
  m_chain->setObjectName(QStringLiteral("auditChain"));
  m_chain->setWordWrap(true);
  m_chain->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  // The label stays hidden until checkAnchors finds a disagreement or verifyChain reports.
  m_chain->hide();
  root->addWidget(m_chain);

  auto *buttons = new QHBoxLayout();
  auto *save = new QPushButton(t(texts::AuditExport), this);
  save->setObjectName(QStringLiteral("auditExport"));
  connect(save, &QPushButton::clicked, this, &AuditWindow::exportShown);
  auto *verify = new QPushButton(t(texts::AuditVerify), this);
  verify->setObjectName(QStringLiteral("auditVerify"));
  connect(verify, &QPushButton::clicked, this, &AuditWindow::verifyChain);
  auto *close = new QPushButton(t(vorp::texts::BtnClose), this);
  close->setObjectName(QStringLiteral("auditClose"));
  // Without this, Close could take Enter as an auto-default button.
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  buttons->addWidget(save);
  buttons->addWidget(verify);
  buttons->addStretch(1);
  buttons->addWidget(close);
  root->addLayout(buttons);
  vorp::ui::applyCurrentSkin(this, m_ctx.dir);
}

bool AuditWindow::reload() {
  // Both boxes are read before either is tested, so two bad dates give two warnings.
  const auto from = typedDate(this, m_from);
  const auto to = typedDate(this, m_to);
  if (!from || !to)
    return false;
  // A reversed range is refused only when both dates are given; one open end is always accepted.
  if (from->isValid() && to->isValid() && *from > *to) {
    vorp::ui::warning(this, t(vorp::texts::WarningTitle), t(texts::AuditDatesReversed));
    return false;
  }
  store::AuditFilter filter;
  filter.code = m_code->text().trimmed();
  filter.login = m_login->text().trimmed();
  // The trail's day is the server's; the dates typed are this computer's. A day earlier from the
  // server, then each entry by its local date here.
  if (from->isValid())
    filter.since = from->addDays(-1);
  // The query narrows by code, login and start day. The end day and the action are applied in the
  // loop below, by local date.
  auto entries = m_ctx.connections->run(QLatin1String(store::schema::file::Subjects),
                                        [&](store::Connection &c) { return store::auditEntries(c, filter); });
  if (!entries) {
    vorp::ui::error(this, t(vorp::texts::ErrorTitle), t(texts::AuditNotRead).arg(vorp::ui::failureText(entries)));
    return false;
  }
  const QString action = m_action->currentData().toString();
  QList<store::AuditEntry> shown;
  for (const store::AuditEntry &e : std::as_const(*entries)) {
    // Each entry is judged by its local day. For example, with From set to day D, the query starts
    // at D-1 on the server. An entry late on D-1 in UTC that falls on D locally is kept, and one
    // still on D-1 locally is dropped here.
    const QDate day = serverTimeOf(e.at).toLocalTime().date();
    if ((from->isValid() && day < *from) || (to->isValid() && day > *to) || (!action.isEmpty() && e.action != action))
      continue;
    shown << e;
  }
  // Anchors are compared after every successful read, so a disagreement shows in the chain label
  // even though reload returns true.
  showEntries(shown);
  checkAnchors();
  return true;
}

void AuditWindow::showEntries(const QList<store::AuditEntry> &entries) {
  // m_shown is replaced whole; exportShown writes this list, so an export always matches the last
  // shown table.
  m_shown = entries;
  // Old rows are removed before appending, so the model holds only these entries.
  m_model->removeRows(0, m_model->rowCount());
  for (const store::AuditEntry &e : std::as_const(m_shown)) {
    QList<QStandardItem *> row;
    // A line end or a direction override in a code or a login is shown as an escape: each entry
    // stays one row that reads as it is, the code in its own left-to-right order.
    for (const QString &value : {QString::number(e.number), auditTimeText(e.at), store::auditVisible(e.login),
                                 store::auditVisible(e.workstation), store::auditVisible(auditActionText(e.action)),
                                 vorp::texts::ltr(store::auditVisible(e.code)), store::auditVisible(e.fields)})
      row << new QStandardItem(value);
    m_model->appendRow(row);
  }
  m_table->resizeColumnsToContents();
  m_table->horizontalHeader()->setStretchLastSection(true);
  // The count is of the entries shown after filtering, not of those read.
  m_count->setText(t(texts::AuditShown).arg(m_shown.size()));
}

void AuditWindow::exportShown() {
  const QString path = vorp::ui::prompts().saveFile(
      this, t(texts::AuditExport), QDir::homePath() + QStringLiteral("/audit.csv"), t(texts::AuditFileFilter));
  // An empty path means the dialog was cancelled. A target that refuseProgramFile names is refused
  // and reported by refusedTarget.
  if (path.isEmpty() || vorp::ui::refusedTarget(this, store::refuseProgramFile(m_ctx.dir, path), path))
    return;
  // Who saw which child's record is itself private: the file is readable by its owner only.
  if (auto s = writeWholeFile(path, auditCsv(m_shown), FileAccess::OwnerOnly); !s) {
    vorp::ui::error(this, t(vorp::texts::ErrorTitle), t(texts::AuditNotSaved).arg(s.error()));
    return;
  }
  // The message gives the number of entries written and the path with native separators, kept
  // left-to-right.
  vorp::ui::information(this, t(vorp::texts::SuccessTitle),
                        t(texts::AuditSaved).arg(m_shown.size()).arg(vorp::texts::ltr(QDir::toNativeSeparators(path))));
}

void AuditWindow::verifyChain() {
  // The chain check and the anchor check run as two separate calls. A failure of either hides the
  // label so that no earlier verdict stays on screen beside the error.
  auto check = m_ctx.connections->run(QLatin1String(store::schema::file::Subjects),
                                      [](store::Connection &c) { return store::verifyAudit(c); });
  if (!check) {
    m_chain->hide();
    vorp::ui::error(this, t(vorp::texts::ErrorTitle), t(texts::AuditNotVerified).arg(vorp::ui::failureText(check)));
    return;
  }
  auto anchors = m_ctx.connections->run(QLatin1String(store::schema::file::Subjects), [&](store::Connection &c) {
    return maintenance::checkFoundAnchors(m_ctx.dir, c);
  });
  if (!anchors) {
    m_chain->hide();
    vorp::ui::error(this, t(vorp::texts::ErrorTitle), t(texts::AuditNotVerified).arg(vorp::ui::failureText(anchors)));
    return;
  }
  showChain(*check, *anchors);
}

namespace {
// What a head kept outside the register says of the chain, when it disagrees.
QString disagreementText(const store::AnchorCheck &a) {
  // An anchor kept on this workstation is named as this computer; any other is named by its source
  // path.
  const QString where = a.anchor.workstation ? t(texts::AuditAnchorThisComputer)
                                             : vorp::texts::ltr(QDir::toNativeSeparators(a.anchor.source));
  // With a.cut set, the text gives the anchor head's entry and the chain's end. Otherwise it gives
  // the head's entry only.
  return a.cut ? t(texts::AuditAnchorCut).arg(where).arg(a.anchor.head.entry).arg(a.chainEnd)
               : t(texts::AuditAnchorRewritten).arg(where).arg(a.anchor.head.entry);
}
} // namespace

bool AuditWindow::checkAnchors() {
  // This runs the same anchor check verifyChain uses, without the full chain walk.
  auto anchors = m_ctx.connections->run(QLatin1String(store::schema::file::Subjects), [&](store::Connection &c) {
    return maintenance::checkFoundAnchors(m_ctx.dir, c);
  });
  // (A head that cannot be compared now is said by the full check of the chain.)
  if (!anchors)
    return true;
  QStringList disagreements;
  for (const store::AnchorCheck &a : std::as_const(*anchors))
    if (!a.agrees)
      disagreements << disagreementText(a);
  // When every anchor agrees, the label is left as it was and the call returns true.
  if (disagreements.isEmpty())
    return true;
  m_chain->setText(disagreements.join(QLatin1Char('\n')));
  vorp::ui::markAlert(m_chain);
  // The accessible name repeats the text so that a screen reader announces the disagreement.
  m_chain->setAccessibleName(m_chain->text());
  m_chain->show();
  return false;
}

void AuditWindow::showChain(const store::AuditCheck &check, const QList<store::AnchorCheck> &anchors) {
  qsizetype agreeing = 0;
  QStringList disagreements;
  for (const store::AnchorCheck &a : anchors) {
    if (!a.agrees)
      disagreements << disagreementText(a);
    // This counts anchors that both agree and were checked. For example, with one checked and
    // agreeing, one agreeing but not checked, and one disagreeing, agreeing is 1 and there is one
    // disagreement line.
    agreeing += a.agrees && a.checked;
  }
  const bool disagrees = !disagreements.isEmpty();
  // A chain consistent in itself that an anchor contradicts is not called intact.
  QStringList lines{!check.intact
                        ? t(texts::AuditBroken).arg(check.broken).arg(vorp::texts::ltr(check.why.simplified()))
                    : disagrees ? t(texts::AuditConsistentOnly).arg(check.entries)
                                : t(texts::AuditIntact).arg(check.entries)};
  lines << disagreements;
  // The agreement line appears only when the chain is intact, nothing disagrees and at least one
  // anchor was actually checked.
  if (check.intact && !disagrees && agreeing > 0)
    lines << t(texts::AuditAnchorsAgree).arg(agreeing);
  m_chain->setText(lines.join(QLatin1Char('\n')));
  if (!check.intact || disagrees)
    vorp::ui::markAlert(m_chain);
  m_chain->setAccessibleName(m_chain->text());
  m_chain->show();
  // Focus moves to the verdict so that a keyboard or screen-reader user lands on it.
  m_chain->setFocus(Qt::OtherFocusReason);
}

} // namespace vorp::maintenance::ui
