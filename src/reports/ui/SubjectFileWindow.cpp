/*
 * A modal dialog that links one subject to answers read from a parent's workbook and stores them;
 * it also saves or fetches the blank workbook. The steps follow the buttons in order. Choosing a
 * subject, by prompt or by a known code, makes sure the subject has an answer row, records its
 * code and clears any answers already read; only then is the workbook command enabled. A workbook
 * that reads successfully fills the answer slots and enables save, and save writes those slots for
 * the current code. The blank-workbook commands stand apart and need no subject.
 */
#include "reports/ui/SubjectFileWindow.h"
#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Twips.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messages.h"
#include "base/ui/Prompts.h"
#include "base/ui/Skinning.h"
#include "store/ProgramFiles.h"
#include "store/Schema.h"
#include "subjects/ui/SelectSubject.h"
#include "workbook/Texts.h"
#include "workbook/WorkbookBlank.h"
#include "workbook/WorkbookImport.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vorp::reports::ui {
namespace texts = workbook::texts;

namespace {

// Auto-default is off, so pressing Enter in the dialog does not fire whichever button has focus.
QPushButton *button(QWidget *parent, const char *caption, const char *name) {
  auto *b = new QPushButton(t(caption), parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

// Shows the wait cursor while a workbook is read or written.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

SubjectFileWindow::SubjectFileWindow(const ProgramDir &dir, QWidget *parent) : QDialog(parent), m_dir(dir) {
  setObjectName(QStringLiteral("subjectFileWindow"));
  setWindowTitle(t(texts::SubjectFileCaption));
  // A fixed-size dialog with only a title and a close button; its position and size are given in
  // twips.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setLayoutDirection(Qt::RightToLeft);
  move(twips::point(2340, 765));
  setFixedSize(twips::size(6600, 4350));

  auto *nameCaption = new QLabel(t(texts::NameLabel), this);
  nameCaption->setObjectName(QStringLiteral("nameCaption"));
  m_name = new QLabel(this);
  m_name->setObjectName(QStringLiteral("nameLine"));
  m_name->setAccessibleName(t(texts::NameLabel));
  m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = m_name->font();
  bold.setBold(true);
  m_name->setFont(bold);

  m_select = button(this, texts::BtnSelectSubject, "selectSubjectButton");
  m_choose = button(this, texts::BtnChooseWorkbook, "chooseWorkbookButton");
  m_save = button(this, texts::BtnSave, "saveButton");
  m_exit = button(this, texts::BtnExit, "exitButton");
  m_download = button(this, texts::BtnDownloadBlank, "downloadBlankButton");
  m_saveBlank = button(this, texts::BtnSaveBlank, "saveBlankButton");
  // Choose and save start disabled: a workbook needs a subject first, and save needs answers read
  // for that subject.
  m_choose->setEnabled(false);
  m_save->setEnabled(false);

  auto *root = new QVBoxLayout(this);
  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(nameCaption);
  nameRow->addWidget(m_name, 1);
  root->addLayout(nameRow);

  auto *commands = new QHBoxLayout;
  auto *steps = new QVBoxLayout;
  for (QPushButton *b : {m_select, m_choose, m_save})
    steps->addWidget(b);
  commands->addLayout(steps, 1);
  root->addLayout(commands);

  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  root->addWidget(line);
  root->addWidget(m_download);
  root->addWidget(m_saveBlank);
  root->addStretch(1);
  auto *exitRow = new QHBoxLayout;
  exitRow->addStretch(1);
  exitRow->addWidget(m_exit);
  root->addLayout(exitRow);

  connect(m_select, &QPushButton::clicked, this, &SubjectFileWindow::selectSubject);
  connect(m_choose, &QPushButton::clicked, this, &SubjectFileWindow::chooseWorkbook);
  connect(m_save, &QPushButton::clicked, this, &SubjectFileWindow::save);
  connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_download, &QPushButton::clicked, this, &SubjectFileWindow::downloadBlankWorkbook);
  connect(m_saveBlank, &QPushButton::clicked, this, &SubjectFileWindow::saveBlankWorkbook);

  vorp::ui::applyCurrentSkin(this, m_dir);
}

// Reads the text as alternating description and pattern, and uses as it stands any description
// that already holds a parenthesis. Example: "Excel|*.xlsx|All (*.*)|*.*" gives "Excel
// (*.xlsx);;All (*.*)". An unpaired last part is dropped.
QString SubjectFileWindow::dialogFilter(const QString &pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << (parts[i].contains(QLatin1Char('(')) ? parts[i] : QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]));
  return filters.join(QStringLiteral(";;"));
}

void SubjectFileWindow::selectSubject() {
  // When no row comes back, nothing changes. The name line is first name, a space, then last name.
  if (auto row = subjects::ui::promptAndSelect(this, m_dir))
    adoptSubject(row->value(store::schema::field::Code), row->value(store::schema::field::FirstName) +
                                                             QLatin1Char(' ') +
                                                             row->value(store::schema::field::LastName));
}

bool SubjectFileWindow::selectCode(const QString &code) {
  // Returns false and keeps the current subject when no row is found.
  auto row = subjects::ui::selectWithMessages(this, m_dir, code);
  if (!row)
    return false;
  adoptSubject(row->value(store::schema::field::Code), row->value(store::schema::field::FirstName) + QLatin1Char(' ') +
                                                           row->value(store::schema::field::LastName));
  return true;
}

void SubjectFileWindow::adoptSubject(const QString &code, const QString &nameLine) {
  // The answers need a row to go to; make it now, before any workbook is chosen.
  const Status made = vorp::ui::retryWhileUnavailable(this, [&] {
    auto conn = store::Connection::open(m_dir, store::schema::file::Subjects);
    return conn ? workbook::ensureAnswerRow(*conn.value(), code) : conn.status();
  });
  // A failure to make the answer row is reported but does not stop the subject being adopted, so
  // the window still moves on to the workbook step.
  if (!made)
    vorp::ui::error(this, t(texts::ErrorTitle), t(texts::NotSaved).arg(vorp::ui::failureText(made)));
  m_code = code;
  m_name->setText(nameLine);
  // Clearing the slots means answers read for an earlier subject can never be saved under this
  // code.
  m_slots.clear();
  m_choose->setEnabled(true);
  m_save->setEnabled(false); // a save only ever uses answers read for this subject
}

void SubjectFileWindow::chooseWorkbook() {
  const QString file = vorp::ui::prompts().openFile(this, t(texts::BtnChooseWorkbook), QString(),
                                                    dialogFilter(t(texts::WorkbookFilter)));
  // An empty path gets a warning instead of a silent return.
  if (file.isEmpty()) {
    vorp::ui::warning(this, t(texts::NoFileTitle), t(texts::NoFileText));
    return;
  }
  workbook::AnswerWorkbook read;
  {
    // Scoped so the cursor is restored before the notice is shown.
    BusyCursor busy;
    read = workbook::readAnswerWorkbook(file);
  }
  // The notice is made for both outcomes, and each is reported in the same information box.
  const workbook::Notice notice = workbook::readNotice(read);
  if (!read.ok()) {
    // The answers and the save command stay as they were: nothing of this workbook is taken.
    vorp::ui::information(this, notice.title, notice.text);
    return;
  }
  // The new answers replace any earlier ones; this is the only place save becomes enabled.
  m_slots = read.answers;
  vorp::ui::information(this, notice.title, notice.text);
  m_save->setEnabled(true);
}

void SubjectFileWindow::save() {
  // Starts as a failure, so calling save with no subject or no answers read reports "not saved".
  // save is public, so it can be called even while its button is disabled.
  Status saved = Status::failure(QStringLiteral("no answers have been read"));
  if (!m_code.isEmpty() && !m_slots.isEmpty())
    saved = vorp::ui::retryWhileUnavailable(this, [&] {
      auto conn = store::Connection::open(m_dir, store::schema::file::Subjects);
      return conn ? workbook::saveAnswerSlots(*conn.value(), m_code, m_slots) : conn.status();
    });
  if (!saved) {
    vorp::ui::error(this, t(texts::ErrorTitle), t(texts::NotSaved).arg(vorp::ui::failureText(saved)));
    return;
  }
  vorp::ui::warning(this, t(texts::MessageTitle), t(texts::Saved));
}

void SubjectFileWindow::downloadBlankWorkbook() {
  // The address is the two constants joined as they stand. If it cannot be opened, the error box
  // shows the address itself.
  const QUrl url(QString::fromLatin1(addresses::UpdateServer) + QString::fromLatin1(addresses::BlankWorkbookPath));
  if (!vorp::ui::openUrl(url))
    vorp::ui::error(this, t(texts::ErrorTitle), url.toString());
}

void SubjectFileWindow::saveBlankWorkbook() {
  QString path =
      vorp::ui::prompts().saveFile(this, t(texts::BtnSaveBlank), QString::fromLatin1(texts::BlankWorkbookFileName),
                                   dialogFilter(QString::fromLatin1(texts::BlankWorkbookFilter)));
  if (path.isEmpty())
    return; // cancelled
  // Example: a name typed as "blank" becomes blank.xlsx, while a name with any suffix, even one
  // other than xlsx, is kept. This happens before the program-file check, so the check sees the
  // final name.
  if (QFileInfo(path).suffix().isEmpty())
    path += QStringLiteral(".xlsx");
  if (vorp::ui::refusedTarget(this, store::refuseProgramFile(m_dir, path), path))
    return;
  // The initial success is always overwritten by the write inside the busy scope.
  Status written = Status::success();
  {
    BusyCursor busy;
    written = workbook::writeBlankWorkbook(m_dir, path);
  }
  if (!written)
    vorp::ui::error(this, t(texts::ErrorTitle), t(texts::BlankNotSaved).arg(written.error()));
  else
    vorp::ui::information(this, t(texts::MessageTitle), t(texts::BlankSaved));
}

} // namespace vorp::reports::ui
