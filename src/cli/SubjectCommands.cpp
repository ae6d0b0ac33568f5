/*
 * Provides the `find` command, which searches the subjects register by name or group. It first
 * parses the arguments, then opens the subjects file and pulls matches from `findSubjects` in
 * pages of 500, moving a cursor from page to page. Rows are printed as tab-separated lines as they
 * arrive, or gathered into one JSON array that is printed at the end.
 */
#include "cli/CommandList.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/SubjectSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vorp::cli {
using namespace vorp::store;

namespace {

// Any name other than these three gives `nullopt`, which `find` reports as a usage error.
std::optional<SearchField> fieldNamed(const QString &name) {
  if (name == QLatin1String("first"))
    return SearchField::FirstName;
  if (name == QLatin1String("last"))
    return SearchField::LastName;
  if (name == QLatin1String("group"))
    return SearchField::Group;
  return std::nullopt;
}

// `--json` may stand anywhere, and `--field` consumes the word after it. The first other word is
// the text, and a second one is an error. For example, `an --field last --json` gives text "an",
// `LastName` and JSON output.
int find(Context &ctx, const QStringList &args) {
  QString text;
  bool haveText = false, json = false;
  SearchField which = SearchField::Any;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString &a = args[i];
    if (a == QLatin1String("--json")) {
      json = true;
    } else if (a == QLatin1String("--field")) {
      // When `--field` is the last argument, `i + 1` is out of range, so `named` stays empty and
      // the call ends with code 2 instead of reading past the list.
      const auto named = i + 1 < args.size() ? fieldNamed(args[i + 1]) : std::nullopt;
      if (!named) {
        ctx.err << "vorp-cli find: --field takes first, last or group\n";
        return 2;
      }
      which = *named;
      // This skips the field name just consumed so that it is not taken as the search text.
      ++i;
    } else if (!haveText) {
      text = a;
      haveText = true;
    } else {
      ctx.err << "vorp-cli find: takes one text to find\n";
      return 2;
    }
  }
  if (!haveText) {
    ctx.err << "vorp-cli find: give the first letters of a first name, last name or group\n";
    return 2;
  }
  auto conn = Connection::open(ctx.dir, store::schema::file::Subjects);
  if (!conn) {
    ctx.err << "vorp-cli find: " << conn.error() << "\n";
    return 1;
  }
  QJsonArray found;
  constexpr int Page = 500;
  SearchCursor after;
  // Paging stops as soon as a page returns fewer than 500 rows. A total that is an exact multiple
  // of 500 therefore costs one further query that returns fewer.
  for (;;) {
    auto page = findSubjects(**conn, text, which, Page, after);
    if (!page) {
      ctx.err << "vorp-cli find: " << page.error() << "\n";
      return 1;
    }
    for (const FoundSubject &s : page->subjects) {
      if (json)
        found.append(QJsonObject{{QStringLiteral("code"), s.code},
                                 {QStringLiteral("firstName"), s.firstName},
                                 {QStringLiteral("lastName"), s.lastName},
                                 {QStringLiteral("group"), s.group}});
      else
        ctx.out << s.code << '\t' << s.firstName << '\t' << s.lastName << '\t' << s.group << '\n';
    }
    if (page->subjects.size() < Page)
      break;
    after = page->next;
  }
  // JSON is written only after every page has been read, so a failure on a later page prints no
  // JSON at all. Text mode, by contrast, has already printed the earlier pages.
  if (json)
    ctx.out << QString::fromUtf8(QJsonDocument(found).toJson(QJsonDocument::Indented));
  return 0;
}

} // namespace

// This subsystem's vorp-cli commands.
void addSubjectCommands(QList<Command> &commands) {
  commands.append({QStringLiteral("find"),
                   QStringLiteral("TEXT [--field first|last|group] [--json]  the subjects whose first name, last "
                                  "name or group (or the one field) begins with TEXT, as the lookup window finds them"),
                   find});
}

} // namespace vorp::cli
