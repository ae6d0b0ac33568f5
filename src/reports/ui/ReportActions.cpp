/*
 * Turns a profile into its three outputs: a Word document written to disk and opened, and two
 * print previews described by a PagePreview. Each preview builder reads what it needs from the
 * program directory, copies the profile and that data into its paint and pdf closures, and
 * proposes a PDF path. showPreview then either hands the preview to a handler set by
 * setPreviewHandler or runs a modal QPrintPreviewDialog. Word and PDF write failures reach the
 * user through one message that splits the error's first line from the rest.
 */
#include "reports/ui/ReportActions.h"
#include "base/Clock.h"
#include "base/Texts.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messages.h"
#include "base/ui/Prompts.h"
#include "reports/DataReport.h"
#include "reports/Page.h"
#include "reports/TemplateReport.h"
#include "reports/Texts.h"
#include "reports/WordReport.h"
#include "store/ProgramFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <QUrl>

namespace vorp::reports::ui {

namespace {

// A function-local static, so the handler exists on first use whatever the static initialisation
// order. It stays empty until setPreviewHandler fills it, and an empty function means the real
// dialog is shown.
std::function<void(QWidget *, const PagePreview &)> &previewHandler() {
  static std::function<void(QWidget *, const PagePreview &)> handler;
  return handler;
}

// ": فایل شما" + four line breaks + ". ساخته شد"; it names no file.
QString fileCreatedMessage() {
  return t(texts::FileCreatedHead) + QStringLiteral("\r\n\r\n\r\n\r\n") + t(texts::FileCreatedTail);
}

// The error's first line, passed through vorp::texts::ltr, fills the first placeholder and
// everything after it fills the second. An error with no newline leaves the second empty.
void reportWriteFailure(QWidget *owner, const Status &s) {
  vorp::ui::error(
      owner, t(texts::ErrorTitle),
      t(texts::WriteFailed)
          .arg(vorp::texts::ltr(s.error().section(QLatin1Char('\n'), 0, 0)), s.error().section(QLatin1Char('\n'), 1)));
}

// A cancelled dialog or a path that refusedTarget rejects stops here before the PDF is built, so
// the pdf closure runs only once a target is settled. A failed build becomes a file failure, so it
// gets the same message as a failed write.
void savePdf(QWidget *owner, const PagePreview &preview) {
  const QString path =
      vorp::ui::prompts().saveFile(owner, t(texts::SavePdf), preview.pdfPath, QString::fromLatin1(texts::PdfFilter));
  if (path.isEmpty() || vorp::ui::refusedTarget(owner, store::refuseProgramFile(preview.dir, path), path))
    return;
  auto bytes = preview.pdf();
  Status written = bytes ? page::writeFile(path, *bytes) : page::fileFailure(path, bytes.error());
  if (!written) {
    reportWriteFailure(owner, written);
    return;
  }
  vorp::ui::information(owner, t(texts::MessageTitle), fileCreatedMessage());
}

QString pdfPathFor(const ProgramDir &dir, const ProfileOutput &profile, const char *suffix) {
  // Only letters and digits of the code reach the proposed file name.
  QString code;
  for (const QChar c : profile.subject.code)
    if (c.isLetterOrNumber())
      code += c;
  // Example: code "A-12 b" gives "A12b", and with suffix "profile" the proposed file is
  // VORP-A12b-profile.pdf in the program directory.
  return dir.file(QStringLiteral("VORP-%1-%2.pdf").arg(code, QLatin1String(suffix)));
}

} // namespace

// Builds the dialog without running it. WA_DeleteOnClose makes it delete itself when closed, so
// the returned pointer is only good until then.
QPrintPreviewDialog *createPreviewDialog(QWidget *owner, const PagePreview &preview) {
  auto *dialog = new QPrintPreviewDialog(owner);
  dialog->setObjectName(QStringLiteral("reportPreview"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(preview.title);
  QPrinter *printer = dialog->printer();
  printer->setDocName(preview.title);
  printer->setFullPage(true); // the pages place themselves on the paper
  printer->setPageLayout(preview.layout);
  // The lambda copies preview, so its paint and pdf closures stay usable for as long as the dialog
  // lives, even after the caller's PagePreview is gone. The size page::beginTwips returns is the
  // page size paint receives.
  QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [dialog, preview](QPrinter *target) {
    QPainter painter;
    if (!painter.begin(target)) {
      vorp::ui::error(dialog, t(texts::ErrorTitle), t(texts::PrintFailed).arg(target->printerName()));
      return;
    }
    const QSizeF pageSize = page::beginTwips(painter, *target);
    preview.paint(painter, pageSize);
    painter.end();
  });
  // The save command is added only when the preview has a pdf function and the dialog has a
  // toolbar child; otherwise the dialog can only print.
  if (preview.pdf) {
    if (auto *bar = dialog->findChild<QToolBar *>()) {
      bar->addSeparator();
      QAction *pdf = bar->addAction(t(texts::SavePdf));
      pdf->setObjectName(QStringLiteral("savePdf"));
      QObject::connect(pdf, &QAction::triggered, dialog, [dialog, preview] { savePdf(dialog, preview); });
    }
  }
  dialog->resize(900, 1000);
  return dialog;
}

// With a handler set, no dialog is built at all. Otherwise exec blocks until the user closes the
// dialog, which then deletes itself.
void showPreview(QWidget *owner, const PagePreview &preview) {
  if (previewHandler()) {
    previewHandler()(owner, preview);
    return;
  }
  QPrintPreviewDialog *dialog = createPreviewDialog(owner, preview);
  dialog->exec();
}

void setPreviewHandler(std::function<void(QWidget *, const PagePreview &)> handler) {
  previewHandler() = std::move(handler);
}

// The wait cursor covers only the write and is restored before any message, so a failure box never
// appears under a busy cursor.
void exportWord(QWidget *owner, const vorp::ui::AppContext &ctx, const ProfileOutput &profile) {
  const WordFiles files = wordFiles(ctx.dir, profile.kind);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const Status written = writeWordReport(profile, files.document, files.picture, Clock::now());
  QApplication::restoreOverrideCursor();
  if (!written) {
    reportWriteFailure(owner, written);
    return;
  }
  // The document is complete on disk; the system's word processor shows it where there is one.
  vorp::ui::openUrl(QUrl::fromLocalFile(files.document));
  vorp::ui::information(owner, t(texts::MessageTitle), fileCreatedMessage());
}

// A clinic header that cannot be read ends this with that failure. Otherwise the header is read
// once here and copied into both closures, so painting and the PDF use the same clinic data.
Result<PagePreview> dataReportPreview(const ProgramDir &dir, const ProfileOutput &profile) {
  auto clinic = readClinic(dir);
  if (!clinic)
    return clinic.failure();
  PagePreview preview;
  preview.title = profile.title;
  preview.layout = dataReportLayout();
  const store::clinic::Header header = *clinic;
  preview.paint = [profile, header](QPainter &p, const QSizeF &pageSize) {
    paintDataReport(p, pageSize, profile, header);
  };
  preview.pdf = [profile, header] { return dataReportPdf(profile, header); };
  preview.pdfPath = pdfPathFor(dir, profile, "profile");
  preview.dir = dir;
  return preview;
}

// Unlike the data report, the title is the fixed ShowReport text and the paper comes from the
// filled template's own layout.
Result<PagePreview> templateReportPreview(const ProgramDir &dir, const ProfileOutput &profile) {
  auto report = prepareTemplateReport(dir, profile);
  if (!report)
    return report.failure();
  PagePreview preview;
  preview.title = t(texts::ShowReport);
  const ReportTemplate filled = *report;
  preview.layout = filled.layout();
  preview.paint = [profile, filled](QPainter &p, const QSizeF &pageSize) {
    paintTemplate(p, pageSize, filled, &profile);
  };
  preview.pdf = [profile, filled] { return templateReportPdf(filled, profile); };
  preview.pdfPath = pdfPathFor(dir, profile, "report");
  preview.dir = dir;
  return preview;
}

// If the preview cannot be built, its failure text is shown as an error and nothing is previewed;
// showTemplateReport does the same.
void showDataReport(QWidget *owner, const vorp::ui::AppContext &ctx, const ProfileOutput &profile) {
  auto preview = dataReportPreview(ctx.dir, profile);
  if (!preview) {
    vorp::ui::error(owner, t(texts::ErrorTitle), preview.error());
    return;
  }
  showPreview(owner, *preview);
}

void showTemplateReport(QWidget *owner, const vorp::ui::AppContext &ctx, const ProfileOutput &profile) {
  auto preview = templateReportPreview(ctx.dir, profile);
  if (!preview) {
    vorp::ui::error(owner, t(texts::ErrorTitle), preview.error());
    return;
  }
  showPreview(owner, *preview);
}

} // namespace vorp::reports::ui
