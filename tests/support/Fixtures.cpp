/*
 * Builds the test fixtures: a program directory in a temporary folder, with a fresh test-server
 * database on the server engine, and its data files and skins created when asked. Its methods open
 * connections that end the run on failure, register subjects, set answers and read rows back. sql
 * and query reach the files outside the program through a short-lived Qt SQLite connection. The
 * recorders and FixedClock install themselves into the program's services in their constructors
 * and reset those services in their destructors, so their effect lasts as long as the object.
 */
#include "support/Fixtures.h"
#include "base/Clock.h"
#include "base/Skins.h"
#include "base/ui/Desktop.h"
#include "maintenance/ui/ProgramEnd.h"
#include "profiles/Csv.h"
#include "shell/ui/Application.h"
#include "shell/ui/Features.h"
#include "store/DataFiles.h"
#include "store/Schema.h"
#include "store/ServerLogin.h"
#include "store/Waiting.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace vorp::test {

void installProgramHooks() {
  // installAllFeatures runs first, so the empty login and wait hooks set after it replace whatever
  // it installed.
  shell::ui::installAllFeatures();
  hooks<store::LoginHooks>() = {};
  hooks<store::WaitHooks>() = {};
}

void setupTestApplication(QApplication &app) {
  // The workstation's own files outside the program folder (the audit trail's anchors) go to a
  // folder of this run, not the user's.
  static QTemporaryDir home;
  // The folder is static, so it lasts the whole run; the variable is set before setupApplication,
  // so setup already sees it.
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  shell::ui::setupApplication(app);
  installProgramHooks();
  // Nothing a test does may open a browser or a document viewer.
  ui::setUrlOpener([](const QUrl &) { return true; });
}

// m_dir's initializer reads m_tmp and m_server, which the header declares before it, so both are
// built by then.
ProgramDirFixture::ProgramDirFixture(bool createFiles, Engine engine)
    : m_server(engine == Engine::Server ? std::make_unique<ServerDatabase>() : nullptr),
      m_dir(m_server ? ProgramDir(m_tmp.path()).withServer(m_server->url()) : ProgramDir(m_tmp.path())) {
  if (createFiles) {
    auto r = store::ensureDataFiles(m_dir);
    if (!r)
      qFatal("cannot create data files: %s", qPrintable(r.error()));
    if (auto s = skins::ensureFiles(m_dir); !s)
      qFatal("cannot create skins: %s", qPrintable(s.error()));
  }
}

namespace {
std::unique_ptr<store::Connection> openOrDie(const ProgramDir &d, const char *file) {
  auto c = store::Connection::open(d, file);
  // qFatal ends the run, so callers always receive an open connection.
  if (!c)
    qFatal("cannot open %s: %s", file, qPrintable(c.error()));
  return std::move(c.value());
}
} // namespace

namespace {
// A Qt connection of its own for the life of one statement.
template <class F> auto withRawConnection(const QString &path, F f) {
  // Each call takes a fresh connection name, as Qt keeps one connection per name.
  static int counter = 0;
  const QString name = QStringLiteral("raw-test-%1").arg(++counter);
  // remove is declared before db, so db is destroyed first and removeDatabase runs with no handle
  // left open.
  struct Remove {
    QString name;
    ~Remove() { QSqlDatabase::removeDatabase(name); }
  } remove{name};
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
  db.setDatabaseName(path);
  db.open();
  return f(db);
}
} // namespace

bool ProgramDirFixture::sql(const char *file, const QString &statement, const QVariantList &binds) const {
  return withRawConnection(m_dir.file(QLatin1String(file)), [&](QSqlDatabase &db) {
    QSqlQuery q(db);
    // Binds are positional, and exec runs only when prepare succeeded.
    bool ok = q.prepare(statement);
    for (const QVariant &b : binds)
      q.addBindValue(b);
    ok = ok && q.exec();
    if (!ok)
      qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    return ok;
  });
}

bool dropTable(const ProgramDirFixture &fx, const char *table) {
  // On the server engine the statement goes to the server database; otherwise it goes to the data
  // file the schema names for the table.
  const QString statement = QStringLiteral("DROP TABLE \"%1\"").arg(QLatin1String(table));
  return fx.server() ? fx.server()->sql(statement)
                     : fx.sql(store::schema::fileOf(QLatin1String(table)).toUtf8().constData(), statement);
}

QList<QStringList> ProgramDirFixture::query(const char *file, const QString &statement) const {
  return withRawConnection(m_dir.file(QLatin1String(file)), [&](QSqlDatabase &db) {
    QList<QStringList> rows;
    QSqlQuery q(db);
    // A failing query warns and gives no rows.
    if (!q.exec(statement))
      qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i)
        row << q.value(i).toString();
      rows << row;
    }
    return rows;
  });
}

std::unique_ptr<store::Connection> ProgramDirFixture::subjects() const {
  return openOrDie(m_dir, store::schema::file::Subjects);
}
std::unique_ptr<store::Connection> ProgramDirFixture::settings() const {
  return openOrDie(m_dir, store::schema::file::Settings);
}
std::unique_ptr<store::Connection> ProgramDirFixture::norms() const {
  return openOrDie(m_dir, store::schema::file::Norms);
}

void ProgramDirFixture::addSubject(const QString &code, const QString &first, const QString &last, const QString &sex,
                                   const QString &age) const {
  auto c = subjects();
  using namespace store::schema::field;
  store::Row ide{{Code, code},
                 {FirstName, first},
                 {LastName, last},
                 {Sex, sex},
                 {Age, age},
                 {Education, "2"},
                 {CompletionDate, "1402/05/09"},
                 {RegistrationTime, "10:00"},
                 {InformantRelation, "مادر"},
                 {NotInSchool, "0"}};
  // The three rows are inserted one by one, and a failure at any of them ends the run.
  if (!store::insertRow(*c, store::schema::table::Subject, ide) ||
      !store::insertRow(*c, store::schema::table::Answer, {{Code, code}}) ||
      !store::insertRow(*c, store::schema::table::Activity, {{Code, code}}))
    qFatal("cannot add subject %s", qPrintable(code));
}

void ProgramDirFixture::answerAll(const QString &code, const QString &value) const {
  store::Row r;
  // Items 1 to ItemCount and then item 56's sub-fields all get the same value.
  for (int i = 1; i <= store::schema::ItemCount; ++i)
    r.insert(store::schema::answerField(i), value);
  for (auto s : store::schema::Item56SubFields)
    r.insert(QLatin1String(s), value);
  setAnswers(code, r);
}

void ProgramDirFixture::setAnswers(const QString &code, const store::Row &values) const {
  auto c = subjects();
  auto n = store::updateByCode(*c, store::schema::table::Answer, code, values);
  // Updating no row counts as failure, so the subject must be added before its answers are set.
  if (!n || *n == 0)
    qFatal("cannot set answers of %s", qPrintable(code));
}

store::Row ProgramDirFixture::ideRow(const QString &code) const {
  auto c = subjects();
  // An empty Row stands for both a missing row and a failed query.
  return store::firstByCode(*c, store::schema::table::Subject, code).valueOr(std::nullopt).value_or(store::Row());
}

store::Row ProgramDirFixture::answerRow(const QString &code) const {
  auto c = subjects();
  return store::firstByCode(*c, store::schema::table::Answer, code).valueOr(std::nullopt).value_or(store::Row());
}

MessageRecorder::MessageRecorder() { ui::setMessageService(this); }
MessageRecorder::~MessageRecorder() { ui::setMessageService(nullptr); }

void MessageRecorder::timedNotice(QWidget *, const QString &text) {
  messages.append({QStringLiteral("timed"), QStringLiteral("پیام"), text, ui::Icon::None});
}
void MessageRecorder::show(QWidget *, const QString &title, const QString &text, ui::Icon icon) {
  messages.append({QStringLiteral("show"), title, text, icon});
}
bool MessageRecorder::ask(QWidget *, const QString &title, const QString &text, ui::Icon icon) {
  messages.append({QStringLiteral("ask"), title, text, icon});
  // Unscripted questions are answered yes.
  if (m_answers.empty())
    return true;
  const bool a = m_answers.front();
  m_answers.pop_front();
  return a;
}
int MessageRecorder::choose(QWidget *, const QString &title, const QString &text, const QStringList &buttons,
                            ui::Icon icon) {
  messages.append({QStringLiteral("choose"), title, text, icon});
  if (m_choices.empty())
    return static_cast<int>(buttons.size()) - 1;
  const int c = m_choices.front();
  m_choices.pop_front();
  return c;
}
QStringList MessageRecorder::texts() const {
  QStringList t;
  for (const auto &m : messages)
    t << m.text;
  return t;
}

PromptRecorder::PromptRecorder() { ui::setPromptService(this); }
PromptRecorder::~PromptRecorder() { ui::setPromptService(nullptr); }

std::optional<QString> PromptRecorder::text(QWidget *, const QString &title, const QString &label, const QString &) {
  asked.append({QStringLiteral("text"), title, label, QString()});
  if (m_texts.empty()) {
    // qFail records the failure, and nullopt is then handed back as a cancel.
    QTest::qFail("unscripted text prompt", __FILE__, __LINE__);
    return std::nullopt;
  }
  auto a = m_texts.front();
  m_texts.pop_front();
  return a;
}
// Open and save prompts draw from one queue, in the order they are asked, and get an empty path
// once it runs out.
QString PromptRecorder::openFile(QWidget *, const QString &caption, const QString &, const QString &filter) {
  asked.append({QStringLiteral("open"), caption, QString(), filter});
  if (m_files.empty())
    return QString();
  const QString f = m_files.front();
  m_files.pop_front();
  return f;
}
QString PromptRecorder::saveFile(QWidget *, const QString &caption, const QString &, const QString &filter) {
  asked.append({QStringLiteral("save"), caption, QString(), filter});
  if (m_files.empty())
    return QString();
  const QString f = m_files.front();
  m_files.pop_front();
  return f;
}

ProgramEndRecorder::ProgramEndRecorder() {
  // endProgram calls only bump count while this object lives; the destructor puts back an empty
  // ender.
  maintenance::ui::setProgramEnder([this] { ++count; });
}
ProgramEndRecorder::~ProgramEndRecorder() { maintenance::ui::setProgramEnder({}); }

FixedClock::FixedClock(const QDateTime &when) {
  // The source returns the captured time on every call; the destructor's empty source undoes it.
  Clock::setSource([when] { return when; });
}
FixedClock::~FixedClock() { Clock::setSource({}); }

QString writeDemonstrationNormFile(const QString &path, bool girls) {
  // A header from normFields, then 71 rows for raw scores 0 to 70. Each row holds the raw score
  // and then, for every scale and for younger then older, the demonstration T score and
  // percentile.
  QString text = profiles::csv::record(store::schema::normFields());
  for (int raw = 0; raw <= 70; ++raw) {
    QStringList r{QString::number(raw)};
    for (auto code : store::schema::ScaleCodes)
      for (bool older : {false, true}) {
        const auto n = store::demonstrationNorm(QLatin1String(code), girls, older, raw);
        r << QString::number(n.tScore) << n.percentile;
      }
    text += profiles::csv::record(r);
  }
  QFile f(path);
  // A short write only warns, and the path is returned either way.
  if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) != text.toUtf8().size())
    qWarning("cannot write %s", qPrintable(path));
  return path;
}

} // namespace vorp::test
