/*
 * Shows one child's administrations in a table and runs the history commands on them. reload reads
 * the history through the shared Subjects and Norms connections and records the view in the audit
 * trail. It also keeps the entries, the demonstration flag and the reliabilities, and then fill
 * rebuilds the table rows in m_entries order. Commands find their entries through current() or
 * selected(), which map table rows straight onto m_entries indexes. The comparisons go through
 * chosenPair, and a delete reloads afterwards. openHistory builds the window, reloads it, and
 * discards it if the read fails.
 */
#include "reports/ui/HistoryWindow.h"
#include "base/Texts.h"
#include "base/Twips.h"
#include "base/ui/Messages.h"
#include "base/ui/Skinning.h"
#include "maintenance/Backup.h"
#include "profiles/ReportSource.h"
#include "profiles/SubjectProfiles.h"
#include "profiles/Texts.h"
#include "profiles/ui/ComparisonWindows.h"
#include "profiles/ui/ProfileWindow.h"
#include "profiles/ui/ProgressWindow.h"
#include "reports/Texts.h"
#include "reports/ui/ProgressReportWindow.h"
#include "store/Audit.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"
#include "store/SharedConnections.h"
#include "store/Views.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vorp::reports::ui {
namespace {
namespace h = texts::history;
namespace f = store::schema::field;
using profiles::HistoryEntry;
using profiles::ProfileKind;

// Gives every button a translated caption and an object name through the shared command-button
// helper.
QPushButton *command(QWidget *parent, const char *caption, const char *name) {
  return profiles::ui::commandButton(parent, t(caption), name);
}

// Each call makes a new item; setItem hands its ownership to the table.
QTableWidgetItem *cell(const QString &text) {
  auto *item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

} // namespace

HistoryWindow::HistoryWindow(const vorp::ui::AppContext &ctx, const QString &code, QWidget *parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx), m_code(code) {
  // Opened outside a run of the program (a test, a picture), it keeps a connection of its own.
  if (!m_ctx.connections)
    m_ctx.connections = std::make_shared<store::SharedConnections>(m_ctx.dir);
  setObjectName(QStringLiteral("historyWindow"));
  // Closing deletes the window, so a pointer returned by openHistory must not be used after the
  // window closes.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(t(h::Title));
  resize(twips::size(16500, 6600));
  auto *layout = new QVBoxLayout(this);
  m_subject = new QLabel(this);
  m_subject->setObjectName(QStringLiteral("subjectLine"));
  layout->addWidget(m_subject);
  m_table = profiles::ui::textTable(this, QStringLiteral("administrations"), t(h::TableName), {}, {});
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Extended selection lets several rows be picked, and selected() reads them for the comparison
  // commands.
  m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(m_table, 1);

  auto *buttons = new QHBoxLayout;
  auto *profilesButton = command(this, h::BtnProfiles, "profilesButton");
  auto *answers = command(this, h::BtnAnswers, "answersButton");
  m_delete = command(this, h::BtnDelete, "deleteButton");
  auto *progress = command(this, h::BtnProgress, "progressButton");
  auto *change = command(this, h::BtnChange, "changeButton");
  auto *informants = command(this, h::BtnInformants, "informantsButton");
  auto *report = command(this, h::BtnProgressReport, "progressReportButton");
  auto *exit = command(this, vorp::texts::BtnExit, "exitButton");
  // The delete button is laid out after the comparison buttons and just before exit, whatever
  // order the buttons were created in.
  for (QPushButton *b : {profilesButton, answers, progress, change, informants, report, m_delete, exit})
    buttons->addWidget(b);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(profilesButton, &QPushButton::clicked, this, &HistoryWindow::openProfiles);
  connect(answers, &QPushButton::clicked, this, &HistoryWindow::showAnswers);
  connect(m_delete, &QPushButton::clicked, this, &HistoryWindow::deleteCurrent);
  connect(progress, &QPushButton::clicked, this, &HistoryWindow::openProgress);
  connect(change, &QPushButton::clicked, this, &HistoryWindow::openChange);
  connect(informants, &QPushButton::clicked, this, &HistoryWindow::openInformants);
  connect(report, &QPushButton::clicked, this, &HistoryWindow::openProgressReport);
  connect(exit, &QPushButton::clicked, this, &QWidget::close);
  // Enter on a row opens its profiles, as a double click does.
  connect(m_table, &QTableWidget::itemActivated, this, [this] { openProfiles(); });
  auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, &QWidget::close);
  vorp::ui::applyCurrentSkin(this, m_ctx.dir);
}

// A refused failure is shown with the Refused text and its error. Any other failure fills the
// caller's message with failureText.
void HistoryWindow::said(const char *what, const Status &failed) {
  const QString title = t(vorp::texts::ErrorTitle);
  if (failed.failure().refused())
    vorp::ui::error(this, title, t(h::Refused).arg(failed.error()));
  else
    vorp::ui::error(this, title, t(what).arg(vorp::ui::failureText(failed)));
}

bool HistoryWindow::reload() {
  using R = Result<QList<HistoryEntry>>;
  // Norms is opened inside the Subjects run, so both connections are open together when historyOf
  // reads across them.
  const R read = m_ctx.connections->run(store::schema::file::Subjects, [&](store::Connection &subjects) {
    return m_ctx.connections->run(store::schema::file::Norms, [&](store::Connection &norms) -> R {
      // When the norms cannot say what they are, the warning stays (as on every profile).
      m_demonstration = store::normsAreDemonstration(norms).valueOr(true);
      // m_demonstration is already set here, so it keeps its new value even if loading the
      // reliabilities then fails.
      auto reliabilities = profiles::loadReliabilities(norms, m_demonstration);
      if (!reliabilities)
        return reliabilities.failure();
      m_reliabilities = *reliabilities;
      auto history = profiles::historyOf(subjects, norms, m_demonstration, m_code);
      // Nobody sees a child's scores without its entry in the audit trail.
      if (history)
        if (auto s =
                store::endView(subjects, store::AuditedAction::ViewScores, m_code, store::AuditOutcome::Done, true);
            !s)
          return profiles::viewNotRecorded(m_code, s);
      return history;
    });
  });
  // On failure, m_entries and the table keep their earlier contents.
  if (!read) {
    said(h::NotRead, read.status());
    return false;
  }
  m_entries = *read;
  fill();
  return true;
}

void HistoryWindow::fill() {
  QStringList headings{t(h::ColumnNumber), t(h::ColumnDate), t(h::ColumnRelation), t(h::ColumnInformant),
                       t(h::ColumnEntry)};
  const QStringList syndrome = profiles::profileCodes(ProfileKind::Syndrome);
  const QStringList dsm = profiles::profileCodes(ProfileKind::Dsm);
  // There are five record columns, then one T-score column for each syndrome code, then one for
  // each DSM code.
  for (const QString &code : syndrome + dsm)
    headings << t(h::ColumnT).arg(code);
  // clear removes both the items and the header labels, so the column count and the headings are
  // set afresh.
  m_table->clear();
  m_table->setColumnCount(int(headings.size()));
  m_table->setHorizontalHeaderLabels(headings);
  m_table->setRowCount(int(m_entries.size()));
  for (int row = 0; row < m_entries.size(); ++row) {
    const HistoryEntry &e = m_entries[row];
    int column = 0;
    for (const QString &text : {QString::number(e.record.id), vorp::texts::ltr(e.record.date), e.record.relation,
                                e.record.informant, profiles::entryText(e.record.entry)})
      m_table->setItem(row, column++, cell(text));
    // column is shared across both calls to add, so the DSM columns follow the syndrome ones.
    // Example: with no profile, or a profile holding three scales against four codes, the missing
    // columns show NoScores.
    const auto add = [&](const profiles::Profile *profile, const QStringList &codes) {
      for (int i = 0; i < codes.size(); ++i)
        m_table->setItem(
            row, column++,
            cell(profile && i < profile->scales.size() ? vorp::texts::ltr(profile->scales[i].tText) : t(h::NoScores)));
    };
    add(e.profiles ? &e.profiles->syndrome : nullptr, syndrome);
    add(e.profiles ? &e.profiles->dsm : nullptr, dsm);
  }
  m_table->resizeColumnsToContents();
  // The subject line comes from the last entry, and the current cell moves to the last row, so
  // commands act on the latest administration by default. With no entries, the label keeps its old
  // text.
  if (!m_entries.isEmpty()) {
    const HistoryEntry &latest = m_entries.last();
    m_subject->setText(profiles::subjectLine(scoring::particulars(latest.record.subject)));
    m_table->setCurrentCell(int(m_entries.size()) - 1, 0);
  }
  // Delete stays disabled unless there are at least two entries; deleteCurrent checks this again
  // itself.
  m_delete->setEnabled(m_entries.size() > 1);
  m_delete->setToolTip(m_entries.size() > 1 ? QString() : t(h::OnlyOne));
}

const HistoryEntry *HistoryWindow::current() const {
  const int row = m_table->currentRow();
  // currentRow is -1 when there is no current row, and that case gives nullptr.
  return row >= 0 && row < m_entries.size() ? &m_entries[row] : nullptr;
}

QList<const HistoryEntry *> HistoryWindow::selected() const {
  QList<int> rows;
  // selectedIndexes returns one index per cell, so a selected row appears once for each column.
  // Example: rows 3 and 1 picked across 21 columns give [1, 3] after removing duplicates and
  // sorting.
  for (const QModelIndex &index : m_table->selectionModel()->selectedIndexes())
    if (!rows.contains(index.row()))
      rows << index.row();
  std::sort(rows.begin(), rows.end());
  QList<const HistoryEntry *> out;
  for (int row : rows)
    if (row >= 0 && row < m_entries.size())
      out << &m_entries[row];
  return out;
}

void HistoryWindow::openProfiles() {
  const HistoryEntry *e = current();
  if (!e)
    return;
  if (!e->profiles)
    return vorp::ui::error(this, t(vorp::texts::ErrorTitle), t(h::NoProfile));
  const scoring::ScoringResult &subject = e->profiles->run.result;
  // The syndrome window opens first, then the DSM one.
  for (ProfileKind kind : {ProfileKind::Syndrome, ProfileKind::Dsm}) {
    std::optional<profiles::ui::ProfileWindow::Earlier> earlier;
    // The latest is the child's rows themselves: its windows read and save its interpretation there.
    if (!e->record.latest)
      earlier = profiles::ui::ProfileWindow::Earlier{profiles::administrationLabel(e->record),
                                                     kind == ProfileKind::Syndrome ? e->record.interpretation
                                                                                   : e->record.dsmInterpretation,
                                                     profiles::competencePartsOf(e->record.competence)};
    // A false return stops here, before the DSM window opens.
    if (!profiles::ui::openProfile(kind, m_ctx, subject, this, std::move(earlier)))
      return;
  }
}

void HistoryWindow::showAnswers() {
  const HistoryEntry *e = current();
  if (!e)
    return;
  auto *dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("answersDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(t(h::AnswersTitle).arg(profiles::administrationLabel(e->record)));
  auto *layout = new QVBoxLayout(dialog);
  QList<QStringList> rows;
  // The answers table has one row per problem item field: the field name and the recorded answer
  // for it.
  for (const QString &item : scoring::problemItemFields())
    rows << QStringList{item, e->record.answers.value(item)};
  QTableWidget *table = profiles::ui::textTable(dialog, QStringLiteral("answers"), dialog->windowTitle(),
                                                {t(h::AnswersColumnItem), t(h::AnswersColumnAnswer)}, rows);
  layout->addWidget(table);
  auto *close = command(dialog, vorp::texts::BtnClose, "closeButton");
  connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  layout->addWidget(close);
  dialog->resize(twips::size(4500, 7500));
  vorp::ui::applyCurrentSkin(dialog, m_ctx.dir);
  table->setFocus();
  dialog->show();
}

void HistoryWindow::deleteCurrent() {
  const HistoryEntry *e = current();
  if (!e)
    return;
  // With fewer than two entries the delete is refused: the check here matches the disabled button.
  if (m_entries.size() < 2)
    return vorp::ui::information(this, t(h::DeleteTitle), t(h::OnlyOne));
  QString question = t(h::DeleteQuestion).arg(profiles::administrationLabel(e->record));
  if (e->record.latest)
    question += t(h::DeleteLatestNote);
  if (!vorp::ui::askYesNo(this, t(h::DeleteTitle), question, vorp::ui::Icon::Warning))
    return;
  // The id is copied before deleting, because e points into m_entries, which reload replaces.
  const int id = e->record.id;
  // copy starts out as a failure, and each retry overwrites it. After success it holds the path of
  // the safety copy that the message shows.
  Result<QString> copy = Failure(QString());
  const Status done = vorp::ui::retryWhileUnavailable(this, [&] {
    copy = maintenance::deleteAdministrationKeepingCopy(m_ctx.dir, m_code, id);
    return copy.status();
  });
  if (!done)
    return said(h::NotDeleted, done);
  vorp::ui::information(this, t(h::DeleteTitle), t(h::Deleted).arg(vorp::texts::ltr(*copy)));
  // The result is ignored because reload reports its own failure.
  reload();
}

QList<HistoryEntry> HistoryWindow::forProgress() const {
  // The rows chosen, or with fewer than two chosen every administration; the charts take the last four.
  QList<const HistoryEntry *> chosen = selected();
  QList<HistoryEntry> entries;
  if (chosen.size() < 2)
    entries = m_entries;
  else
    for (const HistoryEntry *e : std::as_const(chosen))
      entries << *e;
  QList<HistoryEntry> profiled;
  for (const HistoryEntry &e : std::as_const(entries))
    if (e.profiles)
      profiled << e;
  // Example: five profiled entries and a limit of four give mid(1), which keeps the last four. The
  // max with 0 keeps the start at 0 when there are fewer entries than the limit.
  return profiled.mid(std::max<qsizetype>(0, profiled.size() - profiles::MaxProgressLines));
}

void HistoryWindow::openProgress() {
  const QList<HistoryEntry> entries = forProgress();
  auto *w = new profiles::ui::ProgressWindow(m_ctx, m_subject->text(),
                                             profiles::progressLines(entries, ProfileKind::Syndrome),
                                             profiles::progressLines(entries, ProfileKind::Dsm), m_demonstration, this);
  w->show();
}

void HistoryWindow::openProgressReport() {
  const QList<HistoryEntry> entries = forProgress();
  // A progress report needs at least two profiled administrations to compare.
  if (entries.size() < 2)
    return vorp::ui::information(this, t(texts::progress::Title), t(h::PickTwo));
  ProgressReport report;
  report.subjectLine = m_subject->text();
  report.syndrome = profiles::progressLines(entries, ProfileKind::Syndrome);
  report.dsm = profiles::progressLines(entries, ProfileKind::Dsm);
  report.demonstrationNorms = m_demonstration;
  const HistoryEntry &first = entries.first(), &last = entries.last();
  report.between = t(profiles::texts::change::Between)
                       .arg(profiles::administrationLabel(first.record), profiles::administrationLabel(last.record));
  // Both dereferences are sound because forProgress keeps only entries that have profiles.
  report.change = profiles::changeTable(*first.profiles, *last.profiles, m_reliabilities);
  (new ProgressReportWindow(m_ctx, m_code, std::move(report), this))->show();
}

// The two administrations a comparison works on: the two rows chosen, or, with fewer or more
// chosen, `fallback` (which may give none, having said why).
std::optional<std::pair<const HistoryEntry *, const HistoryEntry *>>
HistoryWindow::chosenPair(const std::function<std::optional<std::pair<int, int>>()> &fallback) {
  const QList<const HistoryEntry *> chosen = selected();
  // Exactly two chosen rows are used in table order, since selected() sorts them.
  if (chosen.size() == 2)
    return std::make_pair(chosen[0], chosen[1]);
  const auto pair = fallback();
  if (!pair)
    return std::nullopt;
  // The fallback's indexes are used directly on m_entries, so they must lie within its range.
  return std::make_pair(&m_entries[pair->first], &m_entries[pair->second]);
}

bool HistoryWindow::bothProfiled(const HistoryEntry *a, const HistoryEntry *b) {
  if (a->profiles && b->profiles)
    return true;
  vorp::ui::error(this, t(vorp::texts::ErrorTitle), t(h::NoProfile));
  return false;
}

void HistoryWindow::openChange() {
  // Without two chosen: from the first administration to the latest, as the progress command gives.
  const auto pair = chosenPair([this]() -> std::optional<std::pair<int, int>> {
    if (m_entries.size() < 2) {
      vorp::ui::information(this, t(profiles::texts::change::Title), t(h::PickTwo));
      return std::nullopt;
    }
    // Example: with five entries, the fallback pair is (0, 4).
    return std::make_pair(0, int(m_entries.size()) - 1);
  });
  // A change table needs profiles on both sides; bothProfiled shows the error itself.
  if (!pair || !bothProfiled(pair->first, pair->second))
    return;
  const profiles::ChangeTable table =
      profiles::changeTable(*pair->first->profiles, *pair->second->profiles, m_reliabilities);
  (new profiles::ui::ChangeWindow(m_ctx, m_subject->text(), *pair->first, *pair->second, table, this))->show();
}

void HistoryWindow::openInformants() {
  const auto pair = chosenPair([this]() -> std::optional<std::pair<int, int>> {
    QList<store::AdministrationRecord> all;
    for (const HistoryEntry &e : std::as_const(m_entries))
      all << e.record;
    // The fallback looks across every record for the closest pair; when there is none it says so
    // and returns nullopt.
    const auto closest = profiles::closestInformantPair(all);
    if (!closest)
      vorp::ui::information(this, t(profiles::texts::informants::Title), t(profiles::texts::informants::NoPair));
    return closest;
  });
  if (!pair)
    return;
  // Two rows chosen by hand that share one informant are refused with a message.
  if (!profiles::differentInformants(pair->first->record, pair->second->record))
    return vorp::ui::information(this, t(profiles::texts::informants::Title),
                                 t(profiles::texts::informants::SameInformant));
  (new profiles::ui::InformantsWindow(m_ctx, m_subject->text(), *pair->first, *pair->second, this))->show();
}

HistoryWindow *openHistory(const vorp::ui::AppContext &ctx, const QString &code, QWidget *parent) {
  auto *w = new HistoryWindow(ctx, code, parent);
  if (!w->reload()) {
    // The window was never shown, so it is deleted later and the caller gets nullptr.
    w->deleteLater();
    return nullptr;
  }
  w->show();
  w->table()->setFocus();
  return w;
}

} // namespace vorp::reports::ui
