/*
 * Builds and runs the answer-sheet window. create opens the subject database, and the constructor
 * builds a hidden grid with one line edit per sheet box. Selecting a subject loads its
 * AnswerRecord, fills the boxes and shows the grid. Each user edit goes into the record at once
 * and is reported to m_typing, whose Advance answer decides which box takes focus next and when
 * the record is written. An event filter on every box handles clicks, arrows and refused keys
 * before the line edit sees them, and closing may be vetoed by commitBeforeClosing.
 */
#include "administration/ui/AnswerSheetWindow.h"
#include "administration/Texts.h"
#include "administration/ui/Committing.h"
#include "administration/ui/Widgets.h"
#include "base/Digits.h"
#include "base/Twips.h"
#include "base/ui/Messages.h"
#include "base/ui/NumericKeyFilter.h"
#include "base/ui/Skinning.h"
#include "store/Schema.h"
#include "subjects/ui/SelectSubject.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorp::administration::ui {
// A failure to open the database is passed on unchanged; on success the new window owns the
// connection.
Result<AnswerSheetWindow *> AnswerSheetWindow::create(QWidget *parent, const ProgramDir &dir) {
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn)
    return conn.failure();
  return new AnswerSheetWindow(parent, dir, std::move(conn.value()));
}

AnswerSheetWindow::AnswerSheetWindow(QWidget *parent, const ProgramDir &dir, std::unique_ptr<store::Connection> conn)
    : QWidget(parent, Qt::Window), m_dir(dir), m_conn(std::move(conn)) {
  setUpWindow(this, "Frmpas2", texts::AnswerSheetCaption, 10050, 9000);
  // Application-modal: other windows take no input while the sheet is open.
  setWindowModality(Qt::ApplicationModal);
  buildUi();
  vorp::ui::applyCurrentSkin(this, m_dir);
}

void AnswerSheetWindow::buildUi() {
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(12, 10, 12, 10);
  root->setSpacing(6);

  auto *heading = new QLabel(t(texts::SheetHeading), this);
  heading->setObjectName(QStringLiteral("sheetHeading"));
  heading->setWordWrap(true);
  QFont hf = heading->font();
  hf.setBold(true);
  heading->setFont(hf);
  root->addWidget(heading);

  auto *codeRow = new QHBoxLayout();
  auto *codeLabel = new QLabel(t(texts::HeaderCode), this);
  m_code = new QLineEdit(this);
  m_code->setObjectName(QStringLiteral("code"));
  m_code->setFixedWidth(twips::toPx(1400));
  codeLabel->setBuddy(m_code);
  auto *select = new QPushButton(t(texts::BtnSelectSubject), this);
  select->setObjectName(QStringLiteral("selectSubject"));
  m_name = new QLabel(this);
  m_name->setObjectName(QStringLiteral("nameLine"));
  m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont nf = m_name->font();
  nf.setBold(true);
  m_name->setFont(nf);
  codeRow->addWidget(codeLabel);
  codeRow->addWidget(m_code);
  codeRow->addWidget(select);
  codeRow->addSpacing(20);
  codeRow->addWidget(m_name, 1);
  root->addLayout(codeRow);
  // Both the button and Return in the code box run selectSubject with whatever code is typed.
  connect(select, &QPushButton::clicked, this, &AnswerSheetWindow::selectSubject);
  connect(m_code, &QLineEdit::returnPressed, this, &AnswerSheetWindow::selectSubject);

  // The grid stays hidden until a subject is selected or an edit asks for a box to be focused.
  m_grid = buildGrid();
  m_grid->hide();
  root->addWidget(m_grid, 1);

  // The button from addSaveAndExit is connected to save, which writes and reports with a timed
  // notice.
  connect(addSaveAndExit(root, this), &QPushButton::clicked, this, &AnswerSheetWindow::save);
}

QWidget *AnswerSheetWindow::buildGrid() {
  auto *frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("sheetGrid"));
  frame->setFrameShape(QFrame::StyledPanel);
  auto *grid = new QGridLayout(frame);
  grid->setContentsMargins(10, 6, 10, 6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  // Each column of the sheet takes a label column, a box column and a gap; the two blocks of ten
  // rows are parted by an empty row. Right to left, the first column (items 1-20) is at the right.
  constexpr int GridColumnsPerSheetColumn = 3;
  // One validator, owned by the frame, is shared by every box and admits only the characters
  // "012".
  auto *digitsOnly = new vorp::ui::DigitsValidator(QStringLiteral("012"), frame);
  for (int n = sheet::FirstBox; n <= sheet::LastBox; ++n) {
    if (!sheet::isOnSheet(n))
      continue;
    const sheet::Cell cell = sheet::cellOf(n);
    // Rows from the second block move down one to leave a spacer row: with RowsPerBlock 10, sheet
    // row 10 lands in grid row 11 and grid row 10 stays empty, its minimum height set below.
    const int row = cell.row + (cell.row >= sheet::RowsPerBlock ? 1 : 0);
    // Sheet column c starts at grid column 3c: label at 3c, box at 3c+1, gap at 3c+2.
    const int col = cell.column * GridColumnsPerSheetColumn;
    auto *label = new QLabel(sheet::labelOf(n), frame);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *box = new QLineEdit(frame);
    box->setObjectName(QStringLiteral("box%1").arg(n));
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(twips::toPx(450));
    box->setMaxLength(sheet::MaxLength);
    box->setAccessibleName(t(texts::SheetBoxName).arg(sheet::labelOf(n)));
    // Pasted text takes the same way as typed keys: only the three answers.
    box->setValidator(digitsOnly);
    // Every box's events reach eventFilter before the line edit handles them.
    box->installEventFilter(this);
    label->setBuddy(box);
    grid->addWidget(label, row, col);
    grid->addWidget(box, row, col + 1);
    // textEdited fires only for user edits, not for setText, so fillBoxes does not feed back into
    // the record or m_typing.
    connect(box, &QLineEdit::textEdited, this, [this, n](const QString &text) { onBoxEdited(n, text); });
    // Indexed by box number; numbers that isOnSheet skips keep nullptr.
    m_boxes[n] = box;
  }
  grid->setRowMinimumHeight(sheet::RowsPerBlock, 8);
  // The gap column before sheet column c is 3c-1 (2, 5, …), so the last sheet column gets no gap
  // after it.
  for (int c = 1; c < sheet::Columns; ++c)
    grid->setColumnMinimumWidth(c * GridColumnsPerSheetColumn - 1, 14);
  return frame;
}

QLineEdit *AnswerSheetWindow::box(int number) const {
  // Numbers out of range, or not on the sheet, give nullptr.
  return number >= 0 && number <= sheet::LastBox ? m_boxes[number] : nullptr;
}

int AnswerSheetWindow::numberOf(const QObject *box) const {
  // Linear search over every box number, skipping slots that hold no box.
  for (int n = sheet::FirstBox; n <= sheet::LastBox; ++n)
    if (m_boxes[n] && m_boxes[n] == box)
      return n;
  return 0;
}

void AnswerSheetWindow::focusBox(std::optional<int> number) {
  // An empty optional from nextBox or previousBox leaves the focus unchanged.
  if (!number)
    return;
  QLineEdit *b = m_boxes[*number];
  b->setFocus(Qt::OtherFocusReason);
  b->selectAll();
}

bool AnswerSheetWindow::eventFilter(QObject *watched, QEvent *event) {
  const int n = numberOf(watched);
  // Objects that are not answer boxes are handled by the default filter.
  if (!n)
    return QWidget::eventFilter(watched, event);
  auto *box = m_boxes[n];
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
    // A click takes the box whole: the next digit replaces its answer.
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    // Returning true swallows the click, so the line edit never places a cursor inside the text.
    return true;
  case QEvent::KeyPress: {
    auto *ke = static_cast<QKeyEvent *>(event);
    // Every key press in a box is reported to m_typing before it is handled or refused.
    m_typing.keyPressed();
    const bool rtl = box->isRightToLeft();
    // Tab and the arrows walk the boxes in item order. Right to left, the left arrow reads on.
    switch (ke->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return QWidget::eventFilter(watched, event); // the focus chain is in item order
    case Qt::Key_Down:
      focusBox(sheet::nextBox(n));
      return true;
    case Qt::Key_Up:
      focusBox(sheet::previousBox(n));
      return true;
    case Qt::Key_Left:
      focusBox(rtl ? sheet::nextBox(n) : sheet::previousBox(n));
      return true;
    case Qt::Key_Right:
      focusBox(rtl ? sheet::previousBox(n) : sheet::nextBox(n));
      return true;
    default:
      break;
    }
    const bool backspace = ke->key() == Qt::Key_Backspace;
    // A refused key beeps and is swallowed, so the box text stays as it was.
    if (!sheet::acceptsKey(backspace, ke->text())) {
      QApplication::beep();
      return true;
    }
    // A box holds one answer: a digit or Backspace acts on all of it, wherever the cursor stands.
    if (backspace || !ke->text().isEmpty())
      box->selectAll();
    // When retypeAsLatin returns true, the key has been dealt with there and goes no further;
    // otherwise the line edit receives it with its text selected.
    if (vorp::ui::NumericKeyFilter::retypeAsLatin(box, *ke))
      return true;
    break;
  }
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

void AnswerSheetWindow::selectSubject() {
  // m_typing is told a load begins before the subject is looked up, even if the lookup then fails.
  m_typing.startLoading();
  const QString code = digits::toLatin(m_code->text());
  auto subject = subjects::ui::selectWithMessages(this, m_dir, code);
  if (!subject)
    return; // the sheet keeps what it showed
  // The answers typed for the subject on screen are written before another one replaces them.
  if (m_selected && !writeAnswers())
    return;
  // Reached only when any earlier subject's answers were written; a failed write returned above
  // and kept the old subject. The record is loaded by the typed code in Latin digits.
  auto record = AnswerRecord::load(*m_conn, code);
  if (!record) {
    vorp::ui::error(this, t(texts::ErrorTitle), t(texts::AnswersNotRead).arg(record.error()));
    return;
  }
  m_record = std::move(record.value());
  m_record.setEntryRoute(store::EntryRoute::Sheet);
  // m_selected is set before fillBoxes, whose setText calls emit no textEdited.
  m_selected = true;
  fillBoxes();
  m_name->setText(subject->value(store::schema::field::FirstName) + QLatin1Char(' ') +
                  subject->value(store::schema::field::LastName));
  m_grid->show();
  m_boxes[sheet::FirstBox]->setFocus();
  m_boxes[sheet::FirstBox]->selectAll();
}

// Off-sheet numbers have no box and are skipped.
void AnswerSheetWindow::fillBoxes() {
  for (int n = sheet::FirstBox; n <= sheet::LastBox; ++n)
    if (QLineEdit *b = m_boxes[n])
      b->setText(m_record.value(sheet::fieldOf(n)));
}

void AnswerSheetWindow::onBoxEdited(int number, const QString &text) {
  // Before any subject is selected, edits are not stored but still drive m_typing.
  if (m_selected)
    m_record.setValue(sheet::fieldOf(number), text);
  // The Advance may name a box to focus and may ask for a write. The write's result is ignored,
  // since commitReporting has already shown any failure.
  const sheet::Typing::Advance a = m_typing.boxChanged(number);
  if (a.focusBox) {
    m_grid->show();
    QLineEdit *next = m_boxes[*a.focusBox];
    next->setFocus();
    next->selectAll();
  }
  if (a.write)
    writeAnswers();
}

bool AnswerSheetWindow::writeAnswers() {
  // With no subject there is nothing to write, which counts as success. Only after a good commit
  // is m_typing told through written().
  if (!m_selected)
    return true;
  if (!commitReporting(this, m_record, *m_conn))
    return false;
  m_typing.written();
  return true;
}

void AnswerSheetWindow::save() {
  // A code typed but never selected shows nobody's answers: there is nothing to save, so the
  // user is told to select first rather than told that something was saved.
  if (m_code->text().isEmpty() || !m_selected) {
    // The notice is timed, so it needs no answer from the user.
    vorp::ui::timedNotice(this, t(texts::SheetEnterCodeFirst));
    return;
  }
  if (writeAnswers())
    vorp::ui::timedNotice(this, t(texts::SheetSaved));
}

void AnswerSheetWindow::closeEvent(QCloseEvent *e) {
  // Without a subject the window closes at once. Otherwise commitBeforeClosing writes or, after a
  // failure, asks; a no keeps the window open.
  if (m_selected && !commitBeforeClosing(this, m_record, *m_conn)) {
    e->ignore();
    return;
  }
  e->accept();
}

} // namespace vorp::administration::ui
