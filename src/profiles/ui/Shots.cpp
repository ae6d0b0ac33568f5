#include "profiles/ui/Shots.h"
#include "base/ui/Host.h"
#include "profiles/ui/ProfileWindow.h"
#include "scoring/Scales.h"
#include "store/Schema.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace vorp::profiles::ui {
namespace {

// A boy of 8 whose answers put the scales in all three ranges of the demonstration norms:
// normal (AD, SP, RB, Ext), borderline (WD, TP, AG) and clinical (SC, AP, Int).
scoring::ScoringResult mixedSubject(int blanks = 0) {
  const QList<std::pair<const char *, int>> targets{{"AD", 4}, {"WD", 5},  {"SC", 12}, {"SP", 2},
                                                    {"TP", 8}, {"AP", 10}, {"RB", 3},  {"AG", 10}};
  // Every item answered, so that the picture shows a profile that can be trusted.
  store::Row answers;
  for (const QString &f : scoring::problemItemFields())
    answers.insert(f, QStringLiteral("0"));
  for (auto [code, raw] : targets) {
    const QStringList items = scoring::itemsOf(QLatin1String(code));
    for (qsizetype i = 0; i < items.size(); ++i) {
      const int left = raw - 2 * static_cast<int>(i);
      answers.insert(items[i], QString::number(std::clamp(left, 0, 2)));
    }
  }
  // The warned picture: the first items left empty, and two holding what no answer can be.
  for (int i = 1; i <= blanks; ++i)
    answers.insert(store::schema::answerField(i), QString());
  if (blanks > 0) {
    answers.insert(store::schema::answerField(blanks + 1), QStringLiteral("12"));
    answers.insert(store::schema::answerField(blanks + 2), QStringLiteral("3"));
  }
  using namespace store::schema::field;
  store::Row ide{{Code, "1"}, {FirstName, "آرش"}, {LastName, "رحيمي"},         {Sex, "پسر"},
                 {Age, "8"},  {Education, "دوم"}, {InformantRelation, "مادر"}, {CompletionDate, "1403/07/15"}};
  return scoring::score(ide, answers);
}

QWidget *open(vorp::ui::Host &main, ProfileKind kind, bool withInterpretation, int blanks = 0) {
  ProfileWindow *w = openProfile(kind, main.context(), mixedSubject(blanks), nullptr);
  if (w && withInterpretation) {
    w->findChild<QPushButton *>(QStringLiteral("viewInterpretationButton"))->click();
    w->findChild<QPushButton *>(QStringLiteral("newInterpretationButton"))->click();
  }
  return w;
}

} // namespace

void addShots(QList<vorp::ui::Shot> &shots) {
  shots.append(
      {QStringLiteral("profiles-syndrome"), [](vorp::ui::Host &m) { return open(m, ProfileKind::Syndrome, false); }});
  shots.append({QStringLiteral("profiles-syndrome-interpretation"),
                [](vorp::ui::Host &m) { return open(m, ProfileKind::Syndrome, true); }});
  shots.append({QStringLiteral("profiles-dsm"), [](vorp::ui::Host &m) { return open(m, ProfileKind::Dsm, false); }});
  shots.append({QStringLiteral("profiles-dsm-interpretation"),
                [](vorp::ui::Host &m) { return open(m, ProfileKind::Dsm, true); }});
  // Eight items empty and two invalid: more than eight cannot be counted, and the window says so.
  shots.append({QStringLiteral("profiles-syndrome-unreliable"),
                [](vorp::ui::Host &m) { return open(m, ProfileKind::Syndrome, false, 8); }});
}

} // namespace vorp::profiles::ui
