/*
 * Registers the reports subsystem's named shots, each of which builds a window on demonstration
 * subject 1 and returns it. Before opening a window, a builder puts the data into a known state:
 * shotProfile stores an interpretation and fills in empty clinic details, and followSubjectOne
 * adds later administrations. The window is then opened as the program opens it. The four shots of
 * history child windows each open a fresh history, run one of its open commands, and look up the
 * child by object name.
 */
#include "reports/ui/Shots.h"
#include "base/ui/Host.h"
#include "profiles/ReportSource.h"
#include "profiles/SubjectProfiles.h"
#include "reports/ui/HistoryWindow.h"
#include "reports/ui/ReportActions.h"
#include "reports/ui/SubjectFileWindow.h"
#include "scoring/Scales.h"
#include "store/Administrations.h"
#include "store/Schema.h"

#include <QPrintPreviewDialog>

namespace vorp::reports::ui {

namespace {

// Demonstration subject 1 with a stored interpretation and a clinic that prints its name, address
// and contact lines, as a clinic would have them.
Result<ProfileOutput> shotProfile(const ProgramDir &dir, ProfileKind kind) {
  // Fails before writing anything if subject 1 has no profile. Each update that follows is skipped
  // without a message when its database does not open.
  auto subject = profiles::profileSubject(dir, QStringLiteral("1"));
  if (!subject)
    return subject.failure();
  if (auto subjects = store::Connection::open(dir, store::schema::file::Subjects)) {
    // The interpretation goes into the field for the profile kind being shot, and its text comes
    // from interpretationText on the matching profile.
    const QString field = QString::fromLatin1(kind == ProfileKind::Dsm ? store::schema::field::DsmInterpretation
                                                                       : store::schema::field::SyndromeInterpretation);
    const profiles::Profile &p = kind == ProfileKind::Dsm ? subject->dsm : subject->syndrome;
    store::updateByCode(*subjects.value(), store::schema::table::Subject, QStringLiteral("1"),
                        {{field, profiles::interpretationText(p)}});
  }
  if (auto settings = store::Connection::open(dir, store::schema::file::Settings)) {
    auto rows = store::selectAll(*settings.value(), store::schema::table::Theme);
    // Only the first Theme row is changed, and only when its clinic name is empty, so running the
    // shots again leaves existing clinic details alone.
    if (rows && !rows->isEmpty() && rows->first().value(store::schema::field::ClinicName).isEmpty()) {
      using namespace store::schema::field;
      store::updateById(*settings.value(), store::schema::table::Theme, store::rowId(rows->first()),
                        {{ClinicName, QStringLiteral("كلينيك روانشناسي كودك")},
                         {ClinicAddress, QStringLiteral("تهران، خيابان آزادي، پلاك ۱۲")},
                         {Email, QStringLiteral("تلفن: ۰۲۱-۱۲۳۴۵۶۷۸")},
                         {Instagram, QStringLiteral("clinic@example.org")}});
    }
  }
  // The output is read back after the updates, so it carries the stored interpretation and the
  // clinic lines.
  return profiles::profileOutputFor(dir, QStringLiteral("1"), kind);
}

// Any failure returns nullptr and builds no dialog.
QWidget *previewShot(vorp::ui::Host &main, bool useTemplate) {
  auto profile = shotProfile(main.dir(), ProfileKind::Syndrome);
  if (!profile)
    return nullptr;
  auto preview = useTemplate ? templateReportPreview(main.dir(), *profile) : dataReportPreview(main.dir(), *profile);
  if (!preview)
    return nullptr;
  QPrintPreviewDialog *dialog = createPreviewDialog(nullptr, *preview);
  // Shown without exec so the shot returns at once. Delete-on-close is turned off and there is no
  // parent, so the returned pointer is the dialog's only owner.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->show();
  return dialog;
}

// Demonstration subject 1 followed over a year: two more administrations, six months apart, with
// fewer problems each time (an answer kept on every third item, then on every fifth, one lower on
// the rest), the second by the father.
void followSubjectOne(const ProgramDir &dir) {
  auto subjects = store::Connection::open(dir, store::schema::file::Subjects);
  if (!subjects)
    return;
  store::Connection &c = *subjects.value();
  const QString code = QStringLiteral("1");
  for (int n = 0; n < 2; ++n) {
    auto all = store::administrationsOf(c, code);
    // Stops once subject 1 has three or more administrations, so repeated runs never take the
    // total past three. A subject with none is left alone, because there are no answers to step
    // down from.
    if (!all || all->size() >= 3 || all->isEmpty())
      return;
    store::NewAdministration fresh;
    // The first new administration is entered as a sheet and the second as a workbook, with the
    // father as its relation.
    fresh.entry = n == 0 ? store::EntryRoute::Sheet : store::EntryRoute::Workbook;
    fresh.date = n == 0 ? QStringLiteral("1404/01/20") : QStringLiteral("1404/07/20");
    fresh.time = QStringLiteral("10:30:00");
    if (n == 1) {
      fresh.relation = QStringLiteral("پدر");
      fresh.informant = QStringLiteral("حسن");
    }
    // Each pass reads the newest administration, so the second pass steps down from the first
    // pass's answers.
    const store::Row &was = all->last().answers;
    int item = 0;
    for (const QString &field : scoring::problemItemFields()) {
      const int before = scoring::answerValue(was.value(field));
      // item counts from 1. In the first pass items 3, 6, 9 and so on keep their answer; in the
      // second, items 5, 10, 15 and so on. Every other answer drops by one but never below 0: 2
      // becomes 1 and 0 stays 0.
      const bool kept = ++item % (n == 0 ? 3 : 5) == 0;
      fresh.answers.insert(field, QString::number(kept ? before : std::max(0, before - 1)));
    }
    store::beginAdministration(c, code, fresh);
  }
}

HistoryWindow *historyShot(vorp::ui::Host &main) {
  // The history opens after subject 1 has been followed, so it lists the added administrations.
  followSubjectOne(main.dir());
  return openHistory(main.context(), QStringLiteral("1"), main.widget());
}

} // namespace

void addShots(QList<vorp::ui::Shot> &s) {
  s.append({QStringLiteral("reports-printed-profile"), [](vorp::ui::Host &m) { return previewShot(m, false); }});
  s.append({QStringLiteral("reports-template"), [](vorp::ui::Host &m) { return previewShot(m, true); }});
  s.append({QStringLiteral("reports-subject-file"), [](vorp::ui::Host &main) -> QWidget * {
              auto *w = new SubjectFileWindow(main.dir(), main.widget());
              w->selectCode(QStringLiteral("1"));
              w->show();
              return w;
            }});
  s.append({QStringLiteral("reports-history"), [](vorp::ui::Host &main) -> QWidget * { return historyShot(main); }});
  // The windows the history opens, each with what it opens on when nothing is chosen.
  const std::pair<const char *, void (HistoryWindow::*)()> fromHistory[] = {
      {"progressWindow", &HistoryWindow::openProgress},
      {"changeWindow", &HistoryWindow::openChange},
      {"informantsWindow", &HistoryWindow::openInformants},
      {"progressReportWindow", &HistoryWindow::openProgressReport}};
  const char *names[] = {"reports-progress", "reports-change", "reports-informants", "reports-progress-report"};
  // fromHistory and names pair up by index, and the bound 4 matches both arrays. Each lambda
  // captures its pair by value.
  for (int i = 0; i < 4; ++i)
    s.append({QLatin1String(names[i]), [window = fromHistory[i]](vorp::ui::Host &main) -> QWidget * {
                HistoryWindow *history = historyShot(main);
                if (!history)
                  return nullptr;
                (history->*window.second)();
                // Each of these shots builds its own history window. The child is found by the
                // object name paired with its open command, and nullptr comes back if the command
                // made no such child.
                return history->findChild<QWidget *>(QLatin1String(window.first));
              }});
}

} // namespace vorp::reports::ui
