#include "reports/ui/Shots.h"
#include "base/ui/Host.h"
#include "profiles/ReportSource.h"
#include "profiles/SubjectProfiles.h"
#include "reports/ui/ReportActions.h"
#include "reports/ui/SubjectFileWindow.h"
#include "store/Schema.h"

#include <QPrintPreviewDialog>

namespace vorp::reports::ui {

namespace {

// Demonstration subject 1 with a stored interpretation and a clinic that prints its name, address
// and contact lines, as a clinic would have them.
Result<ProfileOutput> shotProfile(const ProgramDir &dir, ProfileKind kind) {
  auto subject = profiles::profileSubject(dir, QStringLiteral("1"));
  if (!subject)
    return subject.failure();
  if (auto subjects = store::Connection::open(dir, schema::file::Subjects)) {
    const QString field = QString::fromLatin1(kind == ProfileKind::Dsm ? schema::field::Taf2 : schema::field::Taf);
    const profiles::Profile &p = kind == ProfileKind::Dsm ? subject->dsm : subject->syndrome;
    store::updateByCode(*subjects.value(), schema::table::IDE, QStringLiteral("1"),
                        {{field, profiles::interpretationText(p)}});
  }
  if (auto settings = store::Connection::open(dir, schema::file::Settings)) {
    auto rows = store::selectAll(*settings.value(), schema::table::Theme);
    if (rows && !rows->isEmpty() && rows->first().value(schema::field::Name).isEmpty()) {
      using namespace schema::field;
      store::updateById(*settings.value(), schema::table::Theme, store::rowId(rows->first()),
                        {{Name, QStringLiteral("كلينيك روانشناسي كودك")},
                         {Adress, QStringLiteral("تهران، خيابان آزادي، پلاك ۱۲")},
                         {T1, QStringLiteral("تلفن: ۰۲۱-۱۲۳۴۵۶۷۸")},
                         {T3, QStringLiteral("clinic@example.org")}});
    }
  }
  return profiles::profileOutputFor(dir, QStringLiteral("1"), kind);
}

QWidget *previewShot(vorp::ui::Host &main, bool useTemplate) {
  auto profile = shotProfile(main.dir(), ProfileKind::Syndrome);
  if (!profile)
    return nullptr;
  auto preview = useTemplate ? templateReportPreview(main.dir(), *profile) : dataReportPreview(main.dir(), *profile);
  if (!preview)
    return nullptr;
  QPrintPreviewDialog *dialog = createPreviewDialog(nullptr, *preview);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->show();
  return dialog;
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
}

} // namespace vorp::reports::ui
