#pragma once
// The three outputs a profile window runs after it has captured its picture.

#include "base/Result.h"
#include "base/ui/AppContext.h"
#include "reports/ProfileHandOver.h"

#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <functional>

class QPainter;
class QPrintPreviewDialog;
class QWidget;

namespace vorp::reports::ui {

// "خروجی Word ": writes the .docx (and its picture file) in the program directory and opens it.
void exportWord(QWidget *owner, const vorp::ui::AppContext &ctx, const ProfileOutput &profile);
// First "پرینت": the printed profile (data report) in a print preview.
void showDataReport(QWidget *owner, const vorp::ui::AppContext &ctx, const ProfileOutput &profile);
// Second "پرینت": the template report.
void showTemplateReport(QWidget *owner, const vorp::ui::AppContext &ctx, const ProfileOutput &profile);

// One page for the print preview: its paper, how to paint it (painter in twips, page size in twips)
// and how to make it a PDF for the preview's PDF command.
struct PagePreview {
  QString title;
  QPageLayout layout;
  std::function<void(QPainter &, const QSizeF &page)> paint;
  std::function<Result<QByteArray>()> pdf;
  QString pdfPath; // proposed in the save dialog
  ProgramDir dir;  // whose own files the saved PDF may not replace
};

// The pages the two print commands preview; a failure is the message the user sees.
Result<PagePreview> dataReportPreview(const ProgramDir &dir, const ProfileOutput &profile);
Result<PagePreview> templateReportPreview(const ProgramDir &dir, const ProfileOutput &profile);

// The print preview, built but not shown (vorp-shots pictures it; showPreview runs it).
QPrintPreviewDialog *createPreviewDialog(QWidget *owner, const PagePreview &preview);
// Shows the preview modally, from which the user prints or saves a PDF.
void showPreview(QWidget *owner, const PagePreview &preview);
// Tests take the preview instead of showing it; pass an empty function to show the real one again.
void setPreviewHandler(std::function<void(QWidget *owner, const PagePreview &preview)> handler);

} // namespace vorp::reports::ui
