#include "store/Deidentified.h"
#include "store/Audit.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <array>
#include <cmath>

namespace vorp::store {

namespace {

// The table of the key, on either engine; one row.
constexpr auto KeyTable = "vorp_pseudonym_key";
constexpr int KeyBytes = 32;

// A stored age the export reads as years: what a number typed in a register looks like. The
// server's function matches the same pattern.
constexpr auto YearsPattern = R"(^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$)";
constexpr double YearsBelow = 150;

// The sex as the registration window stores it (boy, girl): the only values the export passes on.
constexpr const char *SexValues[] = {"پسر", "دختر"};

QString serverColumns() {
  QStringList cols{QStringLiteral("pseudonym text"), QStringLiteral("sex text"), QStringLiteral("age integer")};
  for (const QString &f : deidentifiedAnswerFields())
    cols << quotedIdentifier(QStringLiteral("a_") + f) + QStringLiteral(" text");
  return cols.join(QStringLiteral(", "));
}

// The folder's key, made on first need within the change open on the connection.
Result<QByteArray> folderKey(Connection &c) {
  const QString table = QLatin1String(KeyTable);
  if (auto s = execute(c, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (one INTEGER PRIMARY KEY CHECK (one = 1), "
                                         "key TEXT NOT NULL)")
                              .arg(table));
      !s)
    return s.failure();
  auto rows = queryRows(c, QStringLiteral("SELECT key FROM %1").arg(table), {});
  if (!rows)
    return rows.failure();
  if (!rows->isEmpty())
    return QByteArray::fromHex(rows->first().value(0).toLatin1());
  QByteArray key(KeyBytes, Qt::Uninitialized);
  // The system's own source of randomness, which a key wants.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(key.data()), KeyBytes / 4);
  if (auto s = execute(c, QStringLiteral("INSERT INTO %1 (one, key) VALUES (1, ?)").arg(table),
                       {QString::fromLatin1(key.toHex())});
      !s)
    return s.failure();
  return key;
}

} // namespace

Status carryPseudonymKey(Connection &from, Connection &into) {
  const QString table = QLatin1String(KeyTable);
  auto has = tableExists(from, table);
  if (!has || !*has)
    return has.status();
  auto rows = queryRows(from, QStringLiteral("SELECT key FROM %1").arg(table), {});
  if (!rows || rows->isEmpty())
    return rows.status();
  if (auto s = execute(into, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (one INTEGER PRIMARY KEY CHECK (one = 1), "
                                            "key TEXT NOT NULL)")
                                 .arg(table));
      !s)
    return s;
  return execute(into, QStringLiteral("INSERT OR REPLACE INTO %1 (one, key) VALUES (1, ?)").arg(table),
                 {rows->first().value(0)});
}

const QStringList &deidentifiedAnswerFields() {
  static const QStringList fields = [] {
    QStringList f;
    for (int i = 1; i <= schema::ItemCount; ++i)
      f << schema::answerField(i);
    for (const char *part : schema::Item56SubFields)
      f << QLatin1String(part);
    return f;
  }();
  return fields;
}

std::optional<int> wholeYears(QStringView stored) {
  static const QRegularExpression years{QString::fromLatin1(YearsPattern)};
  const QString s = stored.trimmed().toString();
  if (!years.match(s).hasMatch())
    return std::nullopt;
  const double v = s.toDouble();
  if (!(v >= 0 && v < YearsBelow))
    return std::nullopt;
  return static_cast<int>(std::floor(v));
}

QStringList deidentifiedServerStatements(Connection &c) {
  const detail::Engine &engine = detail::engine(detail_state(c));
  // Only what the scores are made of leaves the function: an answer as 0, 1 or 2 (in either
  // script's digits) and the sex as the register stores it, else nothing; free text typed into
  // either field never reaches the researcher.
  QStringList answers;
  for (const QString &f : deidentifiedAnswerFields())
    answers << QStringLiteral("CASE WHEN translate(btrim(a.%1), '۰۱۲٠١٢', '012012') IN ('0', '1', '2') THEN "
                              "translate(btrim(a.%1), '۰۱۲٠١٢', '012012') ELSE '' END")
                   .arg(quotedIdentifier(f));
  QStringList sexes;
  for (const char *sex : SexValues)
    sexes << quotedLiteral(QString::fromUtf8(sex));
  const QString code = QStringLiteral("s.") + quotedIdentifier(QLatin1String(schema::field::Code));
  const QString sen =
      QStringLiteral("btrim(s.") + quotedIdentifier(QLatin1String(schema::field::Age)) + QLatin1Char(')');
  const QString select =
      QStringLiteral(
          "SELECT encode(sha256(o || sha256(i || convert_to(%1, 'UTF8'))), 'hex') AS pseudonym, CASE WHEN "
          "btrim(s.%2) IN (%6) THEN btrim(s.%2) ELSE '' END, "
          "CASE WHEN %3 ~ '%4' AND %3::float8 >= 0 AND %3::float8 < %5 THEN floor(%3::float8)::integer END, ")
          .arg(code, quotedIdentifier(QLatin1String(schema::field::Sex)), sen, QLatin1String(YearsPattern))
          .arg(YearsBelow)
          .arg(sexes.join(QStringLiteral(", "))) +
      answers.join(QStringLiteral(", "));
  // HMAC-SHA-256 from the server's own sha256(): the key padded to the hash's block, the inner and
  // outer pads made once per call.
  return {
      QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (one boolean PRIMARY KEY DEFAULT true CHECK (one), key bytea NOT "
                     "NULL)")
          .arg(QLatin1String(KeyTable)),
      QStringLiteral("DROP FUNCTION IF EXISTS vorp_deidentified()"),
      QStringLiteral(
          "CREATE FUNCTION vorp_deidentified() RETURNS TABLE (%1) LANGUAGE plpgsql SECURITY DEFINER "
          "SET search_path = @S@, pg_temp AS $f$ "
          "DECLARE k bytea; i bytea; o bytea; "
          "BEGIN "
          "SELECT key INTO k FROM %2; "
          "IF NOT FOUND THEN "
          "  INSERT INTO %2 (key) SELECT sha256(uuid_send(gen_random_uuid()) || uuid_send(gen_random_uuid()) "
          "    || uuid_send(gen_random_uuid())) ON CONFLICT DO NOTHING; "
          "  SELECT key INTO k FROM %2; "
          "END IF; "
          "k := k || decode(repeat('00', 64 - length(k)), 'hex'); i := k; o := k; "
          "FOR n IN 0..63 LOOP i := set_byte(i, n, get_byte(k, n) # 54); "
          "o := set_byte(o, n, get_byte(k, n) # 92); END LOOP; "
          "PERFORM vorp_audit_append('de-identified export', '', ''); "
          // In the pseudonyms' order: the register's would pair each line with its
          // child in any list of the codes in the order they were registered.
          "RETURN QUERY SELECT * FROM (%3) d ORDER BY 1; "
          "END $f$")
          .arg(serverColumns(), QLatin1String(KeyTable),
               engine.subjectsWithFirstAnswer(select, quotedIdentifier(QLatin1String(schema::table::Subject)),
                                              quotedIdentifier(QLatin1String(schema::table::Answer)))),
  };
}

Result<DeidentifiedExportInfo> forEachDeidentifiedChild(Connection &c,
                                                        const std::function<void(const DeidentifiedChild &)> &fn) {
  using R = Result<DeidentifiedExportInfo>;
  DeidentifiedExportInfo info;
  const qsizetype answerCount = deidentifiedAnswerFields().size();
  DeidentifiedChild child;
  // Within one change: the key made (in a folder) and the export's entry kept only with the read.
  Transaction tx(c);
  if (!tx.begun())
    return tx.begun().failure();
  if (!onFolder(c)) {
    auto made = queryRows(c, QStringLiteral("SELECT to_regprocedure('vorp_deidentified()') IS NOT NULL"), {});
    if (!made)
      return made.failure();
    if (made->value(0).value(0) != QLatin1String("t"))
      return R::failure(QStringLiteral("the register on the server has no de-identified export yet: its owner's "
                                       "workstation makes it at its next start with this version of the program"));
    info.keyKeptIn = QStringLiteral("the server's database, readable by its owner only");
    // The server's function writes the export's entry itself: no client can skip it.
    Status read = detail::engine(detail_state(c))
                      .stream(QStringLiteral("SELECT * FROM vorp_deidentified()"), 3 + int(answerCount),
                              [&](const detail::StreamRow &row) {
                                child.pseudonym = row.value(0).toString();
                                child.sex = row.value(1).toString();
                                const QStringView age = row.value(2);
                                child.ageYears = age.isEmpty() ? std::nullopt : std::optional<int>(age.toInt());
                                child.answers.resize(answerCount);
                                for (qsizetype k = 0; k < answerCount; ++k)
                                  child.answers[k] = row.value(3 + int(k)).toString();
                                ++info.children;
                                fn(child);
                              });
    if (!read)
      return read.failure();
  } else {
    auto key = folderKey(c);
    if (!key)
      return key.failure();
    info.keyKeptIn = QStringLiteral("the register's own file %1 (a register in a folder has no staff logins: whoever "
                                    "may open the folder may read it)")
                         .arg(c.path());
    if (auto s = recordAudit(c, AuditedAction::DeidentifiedExport); !s)
      return s.failure();
    const QStringList subjectFields{schema::field::Code, schema::field::Sex, schema::field::Age};
    Status read = forEachSubject(c, subjectFields, deidentifiedAnswerFields(), [&](const SubjectView &v) {
      child.pseudonym = QString::fromLatin1(
          QMessageAuthenticationCode::hash(v.subject(0).toUtf8(), *key, QCryptographicHash::Sha256).toHex());
      child.sex = v.subject(1).toString();
      child.ageYears = wholeYears(v.subject(2));
      child.answers.resize(answerCount);
      for (qsizetype k = 0; k < answerCount; ++k)
        child.answers[k] = v.answer(int(k)).toString();
      ++info.children;
      fn(child);
    });
    if (!read)
      return read.failure();
  }
  if (auto s = tx.commit(); !s)
    return s.failure();
  return info;
}

} // namespace vorp::store
