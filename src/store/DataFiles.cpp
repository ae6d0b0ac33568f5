#include "store/DataFiles.h"
#include "base/Temporaries.h"
#include "store/Database.h"
#include "store/Engine.h"
#include "store/FolderLock.h"
#include "store/RegisterAddress.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cmath>

namespace vorp::store {
namespace {

QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Every table with the engine's own types: on a server, text compares and sorts by its bytes, as in
// the files (and codes stay exact text whatever the database's locale), and IDs are never reused, as
// AUTOINCREMENT promises.
QString createTable(const QString &table, const detail::Engine &engine) {
  QStringList cols;
  for (const QString &f : schema::fieldsOf(table))
    cols << quoted(f) + QLatin1Char(' ') +
                (f == QLatin1String(schema::field::ID) ? engine.idColumnType() : engine.textColumnType());
  if (!schema::hasField(table, QLatin1String(schema::field::ID)) && !engine.orderColumnDefinition().isEmpty())
    cols << engine.orderColumnDefinition();
  return QStringLiteral("CREATE TABLE ") + quoted(table) + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
         QLatin1Char(')');
}

QString createCodeIndex(const QString &table, const QString &codeField) {
  return QStringLiteral("CREATE INDEX ") + quoted(QStringLiteral("idx_") + table + QStringLiteral("_code")) +
         QStringLiteral(" ON ") + quoted(table) + QStringLiteral(" (") + quoted(codeField) + QLatin1Char(')');
}

QString createFieldIndex(const QString &table, const QString &field) {
  return QStringLiteral("CREATE INDEX ") + quoted(QStringLiteral("idx_") + table + QLatin1Char('_') + field) +
         QStringLiteral(" ON ") + quoted(table) + QStringLiteral(" (") + quoted(field) + QLatin1Char(')');
}

Status seed(Connection &c, const QString &fileName) {
  if (fileName == QLatin1String(schema::file::Subjects)) {
    for (int i = 1; i <= schema::ItemCount; ++i) {
      auto r = insertRow(
          c, schema::table::Question,
          {{schema::field::QuestionItem, QString::number(i)}, {schema::field::QuestionText, placeholderQuestion(i)}});
      if (!r)
        return r.failure();
    }
  } else if (fileName == QLatin1String(schema::file::Settings)) {
    Row theme;
    for (const QString &f : schema::themeFields())
      if (f != QLatin1String(schema::field::ID))
        theme.insert(f, QString());
    theme.insert(schema::field::PrintLogo, QStringLiteral("0"));
    if (auto r = insertRow(c, schema::table::Theme, theme); !r)
      return r.failure();
  } else if (fileName == QLatin1String(schema::file::Norms)) {
    int top = 0;
    for (auto code : schema::ScaleCodes)
      top = std::max(top, maxRawScore(QLatin1String(code)));
    for (const char *table : {schema::table::BoysNorms, schema::table::GirlsNorms}) {
      const bool girls = QLatin1String(table) == QLatin1String(schema::table::GirlsNorms);
      for (int raw = 0; raw <= top; ++raw) {
        Row row{{schema::field::NormCode, QString::number(raw)}};
        for (auto code : schema::ScaleCodes) {
          for (bool older : {false, true}) {
            const auto cols = schema::normColumns(QLatin1String(code), older);
            const DemoNorm n = demonstrationNorm(QLatin1String(code), girls, older, raw);
            row.insert(cols.tScore, QString::number(n.tScore));
            row.insert(cols.percentile, n.percentile);
          }
        }
        if (auto r = insertRow(c, table, row); !r)
          return r.failure();
      }
    }
    for (auto [k, v] : {std::pair{schema::normsinfo::KindKey, schema::normsinfo::KindDemonstration},
                        std::pair{schema::normsinfo::SourceKey, "built-in demonstration formula"}}) {
      if (auto r = insertRow(
              c, schema::table::NormsInfo,
              {{schema::field::InfoKey, QString::fromLatin1(k)}, {schema::field::InfoValue, QString::fromLatin1(v)}});
          !r)
        return r.failure();
    }
  }
  return Status::success();
}

} // namespace

QString placeholderQuestion(int item) {
  return QStringLiteral("متن سوال %1 هنوز وارد نشده است (از تنظیمات، ویرایش سوالات)").arg(item);
}

int maxRawScore(const QString &scale) {
  // Item counts of the scale table, which lives above the store; the scoring tests hold the two
  // to each other.
  static const QHash<QString, int> items{{"AD", 13}, {"WD", 8},  {"SC", 11}, {"SP", 11},  {"TP", 14},
                                         {"AP", 10}, {"RB", 17}, {"AG", 18}, {"AFP", 13}, {"ANP", 6},
                                         {"SOP", 7}, {"ADH", 7}, {"OPP", 5}, {"COP", 17}};
  if (scale == QLatin1String("Int"))
    return maxRawScore("AD") + maxRawScore("WD") + maxRawScore("SC");
  if (scale == QLatin1String("Ext"))
    return maxRawScore("RB") + maxRawScore("AG");
  return 2 * items.value(scale, 0);
}

DemoNorm demonstrationNorm(const QString &scale, bool girls, bool twelveOrOver, int raw) {
  const int m = std::max(1, maxRawScore(scale));
  const double f = girls ? (twelveOrOver ? 60.0 : 63.0) : (twelveOrOver ? 57.0 : 60.0);
  const int t = std::min(100, static_cast<int>(std::lround(50.0 + f * raw / m)));
  const double cdf = 0.5 * std::erfc(-(t - 50.0) / (10.0 * std::sqrt(2.0)));
  const int pct = std::clamp(static_cast<int>(std::lround(cdf * 100.0)), 50, 99);
  return {t, QString::number(pct)};
}

QStringList schemaStatements(const QString &fileName, Connection &c) {
  const detail::Engine &engine = detail::engine(detail_state(c));
  QStringList s;
  if (fileName == QLatin1String(schema::file::Subjects)) {
    for (const char *t : {schema::table::Subject, schema::table::Answer, schema::table::Activity})
      s << createTable(t, engine) << createCodeIndex(t, schema::field::Code);
    // The lookup window searches the register by these fields; a clinic's register grows for years.
    for (const char *f : {schema::field::FirstName, schema::field::LastName, schema::field::Group})
      s << createFieldIndex(schema::table::Subject, f);
    s << createTable(schema::table::Question, engine)
      << createCodeIndex(schema::table::Question, schema::field::QuestionItem);
    s << createTable(schema::table::Administration, engine)
      << createCodeIndex(schema::table::Administration, schema::field::Code);
  } else if (fileName == QLatin1String(schema::file::Settings)) {
    s << createTable(schema::table::Theme, engine);
  } else if (fileName == QLatin1String(schema::file::Norms)) {
    for (const char *t : {schema::table::BoysNorms, schema::table::GirlsNorms})
      s << createTable(t, engine) << createCodeIndex(t, schema::field::NormCode);
    s << createTable(schema::table::NormsInfo, engine);
    // Read for every profile and changed only now and then: a connection keeps them in memory while
    // nobody changes them.
    for (const char *t : {schema::table::BoysNorms, schema::table::GirlsNorms})
      s << engine.countChangesOf(t);
  }
  return s;
}

QStringList tablesOfDataFile(const QString &fileName) {
  if (fileName == QLatin1String(schema::file::Subjects))
    return {schema::table::Subject, schema::table::Answer, schema::table::Activity, schema::table::Question,
            schema::table::Administration};
  if (fileName == QLatin1String(schema::file::Settings))
    return {schema::table::Theme};
  if (fileName == QLatin1String(schema::file::Norms))
    return {schema::table::BoysNorms, schema::table::GirlsNorms, schema::table::NormsInfo};
  return {};
}

QStringList laterTablesOf(const QString &fileName) {
  if (fileName == QLatin1String(schema::file::Subjects))
    return {schema::table::Administration};
  return {};
}

Status addLaterTables(Connection &c, const QString &fileName) {
  const detail::Engine &engine = detail::engine(detail_state(c));
  for (const QString &table : laterTablesOf(fileName)) {
    auto exists = tableExists(c, table);
    if (!exists)
      return exists.status();
    if (*exists)
      continue;
    ChangeScope change(c);
    if (!change.begun())
      return change.begun();
    // Asked again under the write lock: another program may have made it meanwhile.
    auto again = tableExists(c, table);
    if (!again)
      return again.status();
    if (*again)
      continue;
    for (const QString &stmt : {createTable(table, engine), createCodeIndex(table, schema::field::Code)})
      if (auto s = execute(c, stmt); !s)
        return s.failure().withContext(QStringLiteral("cannot add the table %1 to %2").arg(table, c.path()));
    if (auto s = change.commit(); !s)
      return s;
  }
  return Status::success();
}

Status createDataFile(const QString &fileName, const QString &path, FileAccess access) {
  if (QFileInfo::exists(path))
    return Status::failure(QStringLiteral("%1 exists already").arg(path));
  const QString tmp = path + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
  {
    QFile f(tmp);
    // An owner-only file is so from its creation, before SQLite writes a byte (its journal takes
    // the file's permissions).
    const bool opened = access == FileAccess::OwnerOnly
                            ? f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                            : f.open(QIODevice::WriteOnly);
    if (!opened)
      return Status::failure(QStringLiteral("cannot create %1: %2").arg(tmp, f.errorString()));
  }
  Status result = Status::success();
  {
    auto conn = Connection::openFile(tmp);
    if (!conn) {
      QFile::remove(tmp);
      return conn.failure();
    }
    Connection &c = *conn.value();
    Transaction tx(c);
    if (!tx.begun())
      result = tx.begun();
    for (const QString &stmt : schemaStatements(fileName, c)) {
      if (!result)
        break;
      result = execute(c, stmt);
    }
    if (result)
      result = seed(c, fileName);
    if (result)
      result = tx.commit();
  }
  if (result && !QFile::rename(tmp, path))
    result = Status::failure(QStringLiteral("cannot move the new file into place as %1").arg(path));
  if (!result)
    QFile::remove(tmp);
  return result;
}

namespace {
// A server's database gets the tables of each file it lacks whole, in one transaction; one that holds
// some of a file's tables but not all is someone else's and is left as it is.
Result<QStringList> ensureServerTables(const ProgramDir &dir) {
  using R = Result<QStringList>;
  auto conn = Connection::open(dir, schema::file::Subjects);
  if (!conn)
    return conn.failure();
  Connection &c = *conn.value();
  Transaction tx(c);
  if (!tx.begun())
    return tx.begun().failure();
  // Two workstations starting on a new database at once: the second waits here, then finds the tables.
  if (auto s = execute(c, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(SchemaLockKey)); !s)
    return s.failure();
  QStringList created;
  for (const char *name : {schema::file::Subjects, schema::file::Settings, schema::file::Norms}) {
    QStringList present, missing;
    const QStringList later = laterTablesOf(name);
    for (const QString &table : tablesOfDataFile(name)) {
      if (later.contains(table))
        continue;
      auto exists = tableExists(c, table);
      if (!exists)
        return exists.failure();
      (*exists ? present : missing) << table;
    }
    if (missing.isEmpty()) {
      if (auto s = addLaterTables(c, name); !s)
        return s.failure().withContext(QLatin1String(name));
      // A register made before its norm tables' changes were counted gets the counting now.
      if (name != QLatin1String(schema::file::Norms))
        continue;
      for (const char *table : {schema::table::BoysNorms, schema::table::GirlsNorms}) {
        const QStringList counting = detail::engine(detail_state(c)).countChangesOf(table);
        auto counter = detail::engine(detail_state(c)).changeCounter(table);
        if (!counter)
          return counter.failure();
        if (counter->isEmpty())
          for (const QString &stmt : counting)
            if (auto s = execute(c, stmt); !s)
              return s.failure().withContext(QLatin1String(name));
      }
      continue;
    }
    if (!present.isEmpty())
      return R::failure(QStringLiteral("the database %1 holds the tables %2 but not %3; it was left as it is")
                            .arg(c.path(), present.join(QStringLiteral(", ")), missing.join(QStringLiteral(", "))));
    for (const QString &stmt : schemaStatements(name, c))
      if (auto s = execute(c, stmt); !s)
        return s.failure().withContext(QLatin1String(name));
    if (auto s = seed(c, name); !s)
      return s.failure().withContext(QLatin1String(name));
    created << name;
  }
  if (auto s = ensureServerAccess(c); !s)
    return s.failure();
  if (auto s = ensureReadAudit(c); !s)
    return s.failure();
  if (auto s = tx.commit(); !s)
    return s.failure();
  return created;
}
} // namespace

bool holdsDataFiles(const QString &folder) {
  for (const char *name : {schema::file::Subjects, schema::file::Settings, schema::file::Norms})
    if (QFileInfo::exists(QDir(folder).filePath(QLatin1String(name))))
      return true;
  return false;
}

std::optional<WriteProblem> registerWriteProblem(const ProgramDir &dir) {
  if (RegisterAddress::onServer(dir) || !holdsDataFiles(dir.path()))
    return std::nullopt;
  // Tried for real: permission bits say nothing of a read-only mount or share, nor of root.
  {
    // Named as every temporary file is, so that one left by a killed program goes with the next.
    QFile probe(QDir(dir.path()).filePath(temporaryName()));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      return WriteProblem{QDir::toNativeSeparators(dir.path()), true, probe.errorString()};
    probe.remove();
  }
  for (const char *name : {schema::file::Subjects, schema::file::Settings, schema::file::Norms}) {
    QFile f(dir.file(QLatin1String(name)));
    if (f.exists() && !f.open(QIODevice::ReadWrite))
      return WriteProblem{QDir::toNativeSeparators(f.fileName()), false, f.errorString()};
  }
  return std::nullopt;
}

Status checkRegisterWritable(const ProgramDir &dir) {
  const auto problem = registerWriteProblem(dir);
  if (!problem)
    return Status::success();
  return Status::failure(
      QStringLiteral("the %1 %2 cannot be written: %3")
          .arg(problem->isFolder ? QStringLiteral("folder") : QStringLiteral("file"), problem->path, problem->reason));
}

Result<QStringList> ensureDataFiles(const ProgramDir &dir) {
  if (RegisterAddress::onServer(dir))
    return ensureServerTables(dir);
  QStringList created;
  const auto allThere = [&dir] {
    for (const char *name : {schema::file::Subjects, schema::file::Settings, schema::file::Norms})
      if (!QFileInfo::exists(dir.file(name)))
        return false;
    return true;
  };
  // A register made before gets the tables added since.
  const auto addLater = [&dir]() -> Status {
    for (const char *name : {schema::file::Subjects, schema::file::Settings, schema::file::Norms}) {
      if (laterTablesOf(name).isEmpty())
        continue;
      auto conn = Connection::open(dir, name);
      if (!conn)
        return conn.status();
      if (auto s = addLaterTables(*conn.value(), name); !s)
        return s.failure().withContext(QLatin1String(name));
      // The trail of a register in a folder lives with the children's records.
      if (name == QLatin1String(schema::file::Subjects))
        if (auto s = ensureFolderTrail(*conn.value()); !s)
          return s.failure().withContext(QLatin1String(name));
    }
    return Status::success();
  };
  if (allThere()) {
    if (auto s = addLater(); !s)
      return s.failure();
    return created;
  }
  // An installed program's data folder does not exist before its first start.
  if (!QDir().mkpath(dir.path()))
    return Result<QStringList>::failure(QStringLiteral("cannot create the folder %1").arg(dir.path()));
  // Made under the folder's hold: two first starts at once make each file once, and the half-made
  // file of a start that was killed is removed by the next one that takes the folder.
  FolderLock lock(dir.path(), QStringLiteral("the making of missing data files"), FolderLock::Share::WithOwnProcess,
                  FolderLock::Kind::Operation, FolderLock::Wait::WhileWorking);
  if (!lock.acquired())
    return lock.failure();
  for (const char *name : {schema::file::Subjects, schema::file::Settings, schema::file::Norms}) {
    const QString path = dir.file(name);
    if (QFileInfo::exists(path))
      continue;
    if (auto s = createDataFile(name, path); !s)
      return s.failure().withContext(QLatin1String(name));
    created << name;
  }
  if (auto s = addLater(); !s)
    return s.failure();
  return created;
}

} // namespace vorp::store
