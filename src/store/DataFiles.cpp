#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <cmath>

namespace vorp::store {
namespace {

QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

QString createTable(const QString &table) {
  QStringList cols;
  for (const QString &f : schema::fieldsOf(table)) {
    if (f == QLatin1String(schema::field::ID))
      cols << quoted(f) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    else
      cols << quoted(f) + QStringLiteral(" TEXT");
  }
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
      auto r = insertRow(c, schema::table::QUS,
                         {{schema::field::QusCode, QString::number(i)}, {schema::field::QU, placeholderQuestion(i)}});
      if (!r)
        return r.failure();
    }
  } else if (fileName == QLatin1String(schema::file::Settings)) {
    Row theme;
    for (const QString &f : schema::themeFields())
      if (f != QLatin1String(schema::field::ID))
        theme.insert(f, QString());
    theme.insert(schema::field::Check1, QStringLiteral("0"));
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
      if (auto r = insertRow(c, schema::table::NormsInfo,
                             {{schema::field::InfoKey, QString::fromLatin1(k)}, {schema::field::InfoValue, QString::fromLatin1(v)}});
          !r)
        return r.failure();
    }
  }
  return Status::success();
}

} // namespace

QString placeholderQuestion(int item) {
  return QStringLiteral("متن سوال %1 هنوز وارد نشده است (از تنظيمات، ويرايش سوالات)").arg(item);
}

int maxRawScore(const QString &scale) {
  // Item counts of the scale table, which lives above the store; the scoring tests hold the two
  // to each other.
  static const QHash<QString, int> items{{"AD", 13}, {"WD", 8},  {"SC", 11},  {"SP", 11},  {"TP", 14}, {"AP", 10},
                                         {"RB", 17}, {"AG", 18}, {"AFP", 13}, {"ANP", 6},  {"SOP", 7}, {"ADH", 7},
                                         {"OPP", 5}, {"COP", 17}};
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

QStringList schemaStatements(const QString &fileName) {
  QStringList s;
  if (fileName == QLatin1String(schema::file::Subjects)) {
    for (const char *t : {schema::table::IDE, schema::table::Answer, schema::table::Activity})
      s << createTable(t) << createCodeIndex(t, schema::field::Code);
    // The lookup window searches the register by these fields; a clinic's register grows for years.
    for (const char *f : {schema::field::FName, schema::field::LName, schema::field::Group})
      s << createFieldIndex(schema::table::IDE, f);
    s << createTable(schema::table::QUS) << createCodeIndex(schema::table::QUS, schema::field::QusCode);
  } else if (fileName == QLatin1String(schema::file::Settings)) {
    s << createTable(schema::table::Theme);
  } else if (fileName == QLatin1String(schema::file::Norms)) {
    for (const char *t : {schema::table::BoysNorms, schema::table::GirlsNorms})
      s << createTable(t) << createCodeIndex(t, schema::field::NormCode);
    s << createTable(schema::table::NormsInfo);
  }
  return s;
}

Status createDataFile(const QString &fileName, const QString &path) {
  if (QFileInfo::exists(path))
    return Status::failure(QStringLiteral("%1 exists already").arg(path));
  const QString tmp = path + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
  {
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly))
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
    for (const QString &stmt : schemaStatements(fileName)) {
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

Result<QStringList> ensureDataFiles(const ProgramDir &dir) {
  QStringList created;
  // An installed program's data folder does not exist before its first start.
  if (!QDir().mkpath(dir.path()))
    return Result<QStringList>::failure(QStringLiteral("cannot create the folder %1").arg(dir.path()));
  for (const char *name : {schema::file::Subjects, schema::file::Settings, schema::file::Norms}) {
    const QString path = dir.file(name);
    if (QFileInfo::exists(path))
      continue;
    if (auto s = createDataFile(name, path); !s)
      return Result<QStringList>::failure(QStringLiteral("%1: %2").arg(QLatin1String(name), s.error()));
    created << name;
  }
  return created;
}

} // namespace vorp::store
