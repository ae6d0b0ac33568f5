#include "administration/AnswerRecord.h"
#include "profiles/ScoreExport.h"
#include "scoring/ScoringRun.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "subjects/SubjectRecord.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>

using namespace vorp;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {

constexpr int Workstations = 8;
constexpr int PagesPerSubject = 4;
// Every fifth round all workstations try to register the same next code: exactly one may get it.
constexpr int SharedEvery = 5;

// The answer a workstation gives to an item of its n-th subject: known to the checker too.
QString answerOf(int workstation, int n, int item) { return QString::number((workstation + n + item) % 3); }

// The items of one page of answers: a quarter of the checklist each.
QList<int> itemsOfPage(int page) {
  QList<int> items;
  for (int item = 1 + page; item <= store::schema::ItemCount; item += PagesPerSubject)
    items << item;
  return items;
}

QString ownCode(int workstation, int n) { return QStringLiteral("w%1-%2").arg(workstation).arg(n); }
QString sharedCode(int k) { return QStringLiteral("s%1").arg(k); }

store::Row ideFor(const QString &code) {
  return {{f::Code, code},
          {f::FirstName, QStringLiteral("علي")},
          {f::LastName, QStringLiteral("احمدي")},
          {f::Sex, QStringLiteral("پسر")},
          {f::Age, QStringLiteral("9")},
          {f::Education, QStringLiteral("3")}};
}

// Registers a subject as the registration panel does; a failure as a Status, busy where it was.
Status registering(store::Connection &c, const QString &code, subjects::Registration &r) {
  r = subjects::registerSubject(c, ideFor(code));
  if (r.outcome == subjects::RegistrationOutcome::Failed)
    return r.status;
  return Status::success();
}

struct Counts {
  int registered = 0, sharedWon = 0, sharedTried = 0, pages = 0, scores = 0, exports = 0, retries = 0;
};

// One workstation for the given seconds: registers its subjects, answers them a page at a time,
// scores and now and then exports the register, as a clinician's day goes but without pauses. A
// step the server refused because another workstation held what it needed is done again, as the
// user would; anything else ends the workstation with the reason.
int workstation(const QStringList &args) {
  const QString url = args.value(0);
  const int me = args.value(1).toInt();
  const QDeadlineTimer deadline(args.value(2).toInt() * 1000);
  QTemporaryDir folder;
  const ProgramDir dir = ProgramDir(folder.path()).withServer(url);
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn) {
    std::fprintf(stderr, "workstation %d: %s\n", me, qPrintable(conn.error()));
    return 1;
  }
  store::Connection &c = *conn.value();
  Counts n;
  auto fail = [&](const QString &what, const QString &why) {
    std::fprintf(stderr, "workstation %d: %s: %s\n", me, qPrintable(what), qPrintable(why));
    return 1;
  };
  // Runs a step until it is not refused as busy; false with `why` when it failed otherwise.
  auto again = [&](const std::function<Status()> &step, QString &why) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      const Status s = step();
      if (s.ok())
        return true;
      why = s.error();
      if (!s.busy())
        return false;
      ++n.retries;
      QThread::msleep(20);
    }
    return false;
  };
  for (int round = 0; !deadline.hasExpired(); ++round) {
    QString why;
    if (round % SharedEvery == 0) {
      const QString code = sharedCode(round / SharedEvery);
      subjects::Registration r;
      if (!again([&] { return registering(c, code, r); }, why))
        return fail("registering " + code, why);
      ++n.sharedTried;
      if (r.outcome == subjects::RegistrationOutcome::Saved)
        ++n.sharedWon;
      else if (r.outcome != subjects::RegistrationOutcome::Duplicate)
        return fail("registering " + code, QStringLiteral("outcome %1").arg(int(r.outcome)));
    }
    const QString code = ownCode(me, n.registered);
    subjects::Registration r;
    if (!again([&] { return registering(c, code, r); }, why))
      return fail("registering " + code, why);
    if (r.outcome != subjects::RegistrationOutcome::Saved)
      return fail("registering " + code, QStringLiteral("outcome %1").arg(int(r.outcome)));
    for (int page = 0; page < PagesPerSubject; ++page) {
      auto record = administration::AnswerRecord::load(c, code);
      if (!record)
        return fail("reading the answers of " + code, record.error());
      for (int item : itemsOfPage(page))
        record.value().setValue(store::schema::answerField(item), answerOf(me, n.registered, item));
      if (!again([&] { return record.value().commit(c); }, why))
        return fail("answering " + code, why);
      ++n.pages;
    }
    if (!again(
            [&] {
              const scoring::ScoringRun run = scoring::scoreSubject(c, code);
              if (run.outcome == scoring::RunOutcome::Scored)
                return Status::success();
              return Status(scoring::runFailure(run, code));
            },
            why))
      return fail("scoring " + code, why);
    ++n.scores;
    ++n.registered;
    if (round % 10 == 9) {
      if (!again([&] { return profiles::exportScores(dir, folder.filePath("scores.csv")).status(); }, why))
        return fail("exporting", why);
      ++n.exports;
    }
  }
  std::printf("%d %d %d %d %d %d %d\n", n.registered, n.sharedWon, n.sharedTried, n.pages, n.scores, n.exports,
              n.retries);
  std::fflush(stdout);
  return 0;
}

} // namespace

VORP_TEST_CHILD("workstation", workstation)

// Eight workstations on one register for a minute (VORP_LOAD_SECONDS to change it); afterwards no
// subject is lost or doubled, no code was given twice, and every answer is as it was written.
class TestLoad : public QObject {
  Q_OBJECT
private slots:
  void eightWorkstationsAtOnce() {
    VORP_REQUIRE_SERVER();
    const int seconds =
        qEnvironmentVariableIsSet("VORP_LOAD_SECONDS") ? qEnvironmentVariableIntValue("VORP_LOAD_SECONDS") : 60;
    test::ProgramDirFixture fx(true, test::Engine::Server);
    std::vector<std::unique_ptr<QProcess>> running;
    for (int w = 0; w < Workstations; ++w)
      running.push_back(
          test::startChild("workstation", {fx.server()->url(), QString::number(w), QString::number(seconds)}));
    QList<Counts> counts;
    Counts total;
    for (int w = 0; w < Workstations; ++w) {
      QProcess &p = *running[w];
      QVERIFY2(p.waitForFinished((seconds + 120) * 1000), qPrintable(QStringLiteral("workstation %1 hangs").arg(w)));
      QCOMPARE(p.exitCode(), 0);
      const QStringList fields = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
      QCOMPARE(fields.size(), 7);
      Counts c{fields[0].toInt(), fields[1].toInt(), fields[2].toInt(), fields[3].toInt(),
               fields[4].toInt(), fields[5].toInt(), fields[6].toInt()};
      counts << c;
      total.registered += c.registered;
      total.sharedWon += c.sharedWon;
      total.sharedTried += c.sharedTried;
      total.pages += c.pages;
      total.scores += c.scores;
      total.exports += c.exports;
      total.retries += c.retries;
    }
    qInfo("%d workstations, %d s: %d registrations (+%d of %d contended codes won), %d answer pages, %d scorings, "
          "%d exports, %d steps retried after another workstation held the register",
          Workstations, seconds, total.registered, total.sharedWon, total.sharedTried, total.pages, total.scores,
          total.exports, total.retries);
    QVERIFY(total.registered > 0);

    auto c = fx.subjects();
    QHash<QString, int> ides, answerRows, activityRows;
    QHash<QString, store::Row> answers;
    QHash<QString, QString> scored;
    const auto ideRows = store::selectAll(*c, t::Subject), answerRowsRead = store::selectAll(*c, t::Answer),
               activityRowsRead = store::selectAll(*c, t::Activity);
    QVERIFY(ideRows.ok() && answerRowsRead.ok() && activityRowsRead.ok());
    for (const store::Row &r : *ideRows) {
      ++ides[r.value(f::Code)];
      scored.insert(r.value(f::Code), r.value(f::RawAG));
    }
    for (const store::Row &r : *answerRowsRead) {
      ++answerRows[r.value(f::Code)];
      answers.insert(r.value(f::Code), r);
    }
    for (const store::Row &r : *activityRowsRead)
      ++activityRows[r.value(f::Code)];

    // Each contended code registered once, by one workstation; as many as were won.
    int sharedCodes = 0;
    for (auto it = ides.cbegin(); it != ides.cend(); ++it)
      if (it.key().startsWith(QLatin1Char('s'))) {
        ++sharedCodes;
        QVERIFY2(it.value() == 1, qPrintable(it.key() + " registered " + QString::number(it.value()) + " times"));
      }
    QCOMPARE(sharedCodes, total.sharedWon);
    QCOMPARE(ides.size(), total.registered + total.sharedWon);
    QCOMPARE(answerRows.size(), ides.size());
    QCOMPARE(activityRows.size(), ides.size());
    for (int w = 0; w < Workstations; ++w)
      for (int n = 0; n < counts[w].registered; ++n) {
        const QString code = ownCode(w, n);
        QCOMPARE(ides.value(code), 1);
        QCOMPARE(answerRows.value(code), 1);
        QCOMPARE(activityRows.value(code), 1);
        QVERIFY2(!scored.value(code).isEmpty(), qPrintable(code + " was scored but holds no score"));
        const store::Row &a = answers[code];
        for (int item = 1; item <= store::schema::ItemCount; ++item)
          QVERIFY2(
              a.value(store::schema::answerField(item)) == answerOf(w, n, item),
              qPrintable(
                  QStringLiteral("%1 item %2: %3").arg(code).arg(item).arg(a.value(store::schema::answerField(item)))));
      }
  }
};

VORP_TEST_CLASS(TestLoad)
#include "tst_load.moc"
