#pragma once
// Where the clinician types the interpretation of a child's change and writes the progress report
// (Word or PDF). The text typed stays in the window until it is in a report or the clinician lets
// it go; closing with text not yet written asks first.

#include "base/ui/AppContext.h"
#include "reports/ProgressReport.h"

#include <QWidget>

class QPlainTextEdit;

namespace vorp::reports::ui {

class ProgressReportWindow : public QWidget {
  Q_OBJECT
public:
  ProgressReportWindow(const vorp::ui::AppContext &ctx, const QString &code, ProgressReport report,
                       QWidget *parent = nullptr);
  QPlainTextEdit *interpretation() const { return m_box; }
  // The commands, as the buttons run them: ask for the file, write it, say what happened.
  void saveWord();
  void savePdf();

protected:
  void closeEvent(QCloseEvent *e) override;

private:
  void save(bool word);

  vorp::ui::AppContext m_ctx;
  QString m_code;
  ProgressReport m_report;
  QPlainTextEdit *m_box = nullptr;
  QString m_written; // the interpretation as the last report written holds it
};

} // namespace vorp::reports::ui
