#pragma once
// Reading the documents the program writes, and keeping them to be looked at.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryFile>
#include <functional>

namespace vorp::test {

// With VORP_KEEP_PAGES set to a folder, the rendered pages and PDFs are kept there to be looked at.
inline void keepForLooking(const QString &pattern, const std::function<void(const QString &)> &save) {
  static int n = 0;
  const QString dir = qEnvironmentVariable("VORP_KEEP_PAGES");
  if (!dir.isEmpty())
    save(QDir(dir).filePath(pattern.arg(++n)));
}

// The text of a PDF by pdftotext, or a null text when the tool is not installed.
inline QString pdfText(const QByteArray &pdf) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty())
    return QString();
  QTemporaryFile file;
  if (!file.open())
    return QString();
  file.write(pdf);
  keepForLooking(QStringLiteral("doc%1.pdf"), [&](const QString &path) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
      f.write(pdf);
  });
  file.flush();
  QProcess p;
  p.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file.fileName(), QStringLiteral("-")});
  if (!p.waitForFinished(30000))
    return QString();
  // Compatibility forms (ligatures, Arabic presentation forms) read as the letters they stand for.
  return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace vorp::test
