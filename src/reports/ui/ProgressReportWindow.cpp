/*
 * A window where the clinician writes an interpretation for a progress report and saves the report
 * as Word or PDF. The ProgressReport arrives already filled, and the text box edits only its
 * interpretation, which is copied in at each save. A save first records the view in the audit
 * trail and writes the file only if that succeeded. m_written holds the last text saved, and
 * closeEvent compares against it before letting unsaved text go.
 */
#include "reports/ui/ProgressReportWindow.h"
#include "base/Clock.h"
#include "base/Texts.h"
#include "base/Twips.h"
#include "base/ui/Messages.h"
#include "base/ui/Prompts.h"
#include "base/ui/Skinning.h"
#include "profiles/SubjectProfiles.h"
#include "profiles/ui/ComparisonWindows.h"
#include "reports/Texts.h"
#include "store/Audit.h"
#include "store/ProgramFiles.h"
#include "store/Schema.h"
#include "store/SharedConnections.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

namespace vorp::reports::ui {
namespace {
namespace p = texts::progress;

QPushButton *command(QWidget *parent, const char *caption, const char *name) {
  return profiles::ui::commandButton(parent, t(caption), name);
}
} // namespace

ProgressReportWindow::ProgressReportWindow(const vorp::ui::AppContext &ctx, const QString &code, ProgressReport report,
                                           QWidget *parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx), m_code(code), m_report(std::move(report)) {
  // Outside a run of the program, the window keeps a connection of its own.
  if (!m_ctx.connections)
    m_ctx.connections = std::make_shared<store::SharedConnections>(m_ctx.dir);
  setObjectName(QStringLiteral("progressReportWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(t(p::WindowTitle));
  auto *layout = new QVBoxLayout(this);
  auto *subject = new QLabel(m_report.subjectLine, this);
  subject->setObjectName(QStringLiteral("subjectLine"));
  layout->addWidget(subject);
  auto *between = new QLabel(m_report.between, this);
  between->setWordWrap(true);
  layout->addWidget(between);
  auto *label = new QLabel(t(p::InterpretationLabel), this);
  m_box = new QPlainTextEdit(this);
  m_box->setObjectName(QStringLiteral("interpretationBox"));
  m_box->setTabChangesFocus(true);
  // The interpretation box reads right to left, and its text is aligned to the absolute right.
  QTextOption rtl = m_box->document()->defaultTextOption();
  rtl.setTextDirection(Qt::RightToLeft);
  rtl.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  m_box->document()->setDefaultTextOption(rtl);
  m_box->setPlainText(m_report.interpretation);
  label->setBuddy(m_box);
  layout->addWidget(label);
  layout->addWidget(m_box, 1);
  auto *buttons = new QHBoxLayout;
  auto *word = command(this, p::BtnWord, "wordButton");
  auto *pdf = command(this, p::BtnPdf, "pdfButton");
  auto *exit = command(this, vorp::texts::BtnExit, "exitButton");
  for (QPushButton *b : {word, pdf, exit})
    buttons->addWidget(b);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(word, &QPushButton::clicked, this, &ProgressReportWindow::saveWord);
  connect(pdf, &QPushButton::clicked, this, &ProgressReportWindow::savePdf);
  connect(exit, &QPushButton::clicked, this, &QWidget::close);
  auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, &QWidget::close);
  resize(twips::size(9000, 6000));
  vorp::ui::applyCurrentSkin(this, m_ctx.dir);
  m_box->setFocus();
}

// Both buttons share save; the flag picks the format and the file extension.
void ProgressReportWindow::saveWord() { save(true); }
void ProgressReportWindow::savePdf() { save(false); }

void ProgressReportWindow::save(bool word) {
  // The suggested file name is the DefaultName text filled with the child's code, placed in the
  // program directory.
  const QString suggested =
      m_ctx.dir.file(t(p::DefaultName).arg(m_code) + (word ? QStringLiteral(".docx") : QStringLiteral(".pdf")));
  const QString path = vorp::ui::prompts().saveFile(this, t(word ? p::BtnWord : p::BtnPdf), suggested,
                                                    word ? t(p::WordFilter) : QString::fromLatin1(texts::PdfFilter));
  // An empty path means the dialog was cancelled. A path that refuseProgramFile rejects as a
  // program file also stops the save.
  if (path.isEmpty() || vorp::ui::refusedTarget(this, store::refuseProgramFile(m_ctx.dir, path), path))
    return;
  // The current text is copied in before writing, so the file carries what is in the box.
  m_report.interpretation = m_box->toPlainText();
  // Nobody takes a child's report away without its entry in the audit trail.
  Status written = m_ctx.connections->run(store::schema::file::Subjects, [&](store::Connection &c) {
    return profiles::recordViewNow(c, store::AuditedAction::ViewReport, m_code);
  });
  if (written)
    written = word ? writeProgressWord(m_report, path, Clock::now()) : writeProgressPdf(m_report, path);
  if (!written)
    return vorp::ui::error(this, t(vorp::texts::ErrorTitle), t(p::NotWritten).arg(vorp::ui::failureText(written)));
  // m_written changes only after a successful write, so a failed save still counts as unsaved.
  m_written = m_report.interpretation;
  vorp::ui::information(this, t(p::Title), t(p::Written).arg(vorp::texts::ltr(path)));
}

void ProgressReportWindow::closeEvent(QCloseEvent *e) {
  // What was typed is not stored anywhere but in a report: it is let go only when the clinician says so.
  if (m_box->toPlainText() != m_written && !m_box->toPlainText().trimmed().isEmpty() &&
      !vorp::ui::askYesNo(this, t(p::WindowTitle), t(p::Unwritten), vorp::ui::Icon::Warning)) {
    e->ignore();
    return;
  }
  e->accept();
}

} // namespace vorp::reports::ui
