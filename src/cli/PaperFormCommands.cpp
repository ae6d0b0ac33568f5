/*
 * Registers the read-form command. It loads each named picture file up to a size limit and hands
 * the loaded pictures to paperform::readForm. What was read goes to standard output, as text or as
 * indented JSON. Files that cannot be opened, files that are too large and the reader's own
 * picture problems join one list of complaints on standard error. Any complaint, or no form id,
 * gives NotAForm. Otherwise a missing page gives PageMissing and a complete form gives 0.
 */
#include "cli/CommandList.h"

#include "paperform/FormReader.h"
#include "paperform/ImageInput.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace vorp::cli {

namespace {

// Exit codes of read-form: every page found; a page missing (what was read is still printed); a
// picture that holds no page of the form (each named, with why).
constexpr int PageMissing = 3;
// Has the same value, 2, as the usage error that readForm returns.
constexpr int NotAForm = 2;

// Prints one summary line, then one line per item and one per write-in. For example, pages found
// {1, 2} and missing {3} print "form F: pages found 1, 2; missing 3". An empty list prints "none".
// A Read item is followed by its value, an Uncertain item by its reason in parentheses, and any
// other state by its name alone.
void printText(QTextStream &out, const paperform::FormReading &r) {
  QStringList found, missing;
  for (int p : r.pagesFound)
    found << QString::number(p);
  for (int p : r.pagesMissing)
    missing << QString::number(p);
  out << "form " << r.formId << ": pages found "
      << (found.isEmpty() ? QStringLiteral("none") : found.join(QStringLiteral(", "))) << "; missing "
      << (missing.isEmpty() ? QStringLiteral("none") : missing.join(QStringLiteral(", "))) << "\n";
  for (const paperform::ItemReading &a : r.answers) {
    out << a.item << " " << paperform::stateName(a.state);
    if (a.state == paperform::ItemState::Read)
      out << " " << a.value;
    else if (a.state == paperform::ItemState::Uncertain)
      out << " (" << a.why << ")";
    out << "\n";
  }
  for (const paperform::WriteInReading &w : r.writeIns)
    out << w.item << " " << (w.written ? "written" : "empty") << "\n";
}

int readForm(Context &ctx, const QStringList &argsIn) {
  QStringList files = argsIn;
  // Every copy of --json is dropped wherever it stands, so it may come before, between or after
  // the image paths.
  const bool json = files.removeAll(QStringLiteral("--json")) > 0;
  // Any argument still starting with "--" counts as an unknown option, so a path that begins with
  // two dashes cannot be given.
  if (files.isEmpty() ||
      std::any_of(files.begin(), files.end(), [](const QString &f) { return f.startsWith(QLatin1String("--")); })) {
    ctx.err << "usage: vorp-cli read-form IMAGE... [--json]\n";
    return 2;
  }
  const paperform::ImageLimits limits;
  QList<paperform::Picture> pictures;
  QStringList unreadable;
  for (const QString &path : files) {
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      unreadable << name + QStringLiteral(": ") + f.errorString();
      continue;
    }
    // The size is checked before reading. The message shows the limit in whole megabytes, rounded
    // down by the shift: a limit of 20971520 bytes reads "20 MB".
    if (f.size() > limits.maxBytes) {
      unreadable << name + QStringLiteral(": the file is larger than %1 MB").arg(limits.maxBytes >> 20);
      continue;
    }
    // Reads at most maxBytes + 1 bytes, so the buffer stays bounded even if the file grew after
    // the size check.
    pictures.append({name, f.read(limits.maxBytes + 1)});
  }
  // Called even when no picture could be loaded; its own problems join the same list as the files
  // that could not be read.
  const paperform::FormReading r = paperform::readForm(pictures);
  for (const paperform::PictureProblem &p : r.problems)
    unreadable << p.message;
  // A reading is printed whenever a form id was found, even when some pictures were refused; those
  // refusals still follow on standard error.
  if (!r.formId.isEmpty()) {
    if (json)
      // The register does not yet record which child a form id was printed for: no code to give.
      ctx.out << QString::fromUtf8(QJsonDocument(paperform::toJson(r)).toJson(QJsonDocument::Indented));
    else
      printText(ctx.out, r);
  }
  for (const QString &u : unreadable)
    ctx.err << "vorp-cli read-form: " << u << "\n";
  // The general message is given only when nothing else explains why no form was found.
  if (r.formId.isEmpty() && unreadable.isEmpty())
    ctx.err << "vorp-cli read-form: no form found in the pictures\n";
  // Refused pictures take precedence over missing pages: one unreadable file gives 2 even when
  // every page was read from the others.
  if (!unreadable.isEmpty() || r.formId.isEmpty())
    return NotAForm;
  return r.pagesMissing.isEmpty() ? 0 : PageMissing;
}

} // namespace

void addPaperFormCommands(QList<Command> &c) {
  c.append({QStringLiteral("read-form"),
            QStringLiteral("IMAGE... [--json]   read photos or scans of a paper answer form (JPEG, PNG); stores "
                           "nothing; exit 3 when a page is missing, 2 when a picture holds no page of the form"),
            readForm, false});
}

} // namespace vorp::cli
