/*
 * Edits the texts of the problem items, numbered from 1 to store::schema::ItemCount, one at a
 * time, through questions::readText and writeText in the program folder. The number box drives the
 * panel: typing in it and the previous and next buttons all pass through onNumberChanged. That
 * method, like open, ends in showItem, which loads an item and records its text in m_stored.
 * hasUnsavedText compares the editor with m_stored. Every way of leaving an item calls saveText
 * first: a new number, Close, or hiding through the panel reset. m_adjusting marks number changes
 * the panel makes itself, so they skip that check.
 */
#include "shell/ui/QuestionEditorPanel.h"
#include "base/Twips.h"
#include "base/ui/Messages.h"
#include "base/ui/NumericKeyFilter.h"
#include "shell/QuestionEditor.h"
#include "shell/Settings.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SettingsPanel.h"
#include "shell/ui/SettingsTexts.h"
#include "store/Schema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace vorp::shell::ui {
namespace txt = texts::settings;

QuestionEditorPanel::QuestionEditorPanel(MainWindow &main) : QFrame(&main), m_main(main) {
  setObjectName(QStringLiteral("questionEditorPanel"));
  markAsPanel(this);
  auto *root = new QVBoxLayout(this);

  auto *row = new QHBoxLayout();
  auto *label = new QLabel(t(txt::LabelQuestionNumber), this);
  m_number = new QLineEdit(this);
  m_number->setObjectName(QStringLiteral("questionNumber"));
  m_number->setAccessibleName(label->text().trimmed());
  m_number->setAlignment(Qt::AlignCenter);
  // Nine digits at most (999,999,999) still fit in an int before the number is bounded.
  m_number->setMaxLength(9);
  m_number->setFixedWidth(twips::toPx(900));
  label->setBuddy(m_number);
  vorp::ui::NumericKeyFilter::install(m_number);
  connect(m_number, &QLineEdit::textChanged, this, &QuestionEditorPanel::onNumberChanged);
  auto *previous = new QPushButton(t(txt::BtnQuestionPrevious), this);
  previous->setObjectName(QStringLiteral("questionPrevious"));
  // Both buttons only rewrite the number box, so they take the same path as typed input.
  connect(previous, &QPushButton::clicked, this, [this] { step(-1); });
  auto *next = new QPushButton(t(txt::BtnQuestionNext), this);
  next->setObjectName(QStringLiteral("questionNext"));
  connect(next, &QPushButton::clicked, this, [this] { step(+1); });
  row->addWidget(label);
  row->addWidget(m_number);
  row->addWidget(previous);
  row->addWidget(next);
  row->addStretch(1);
  root->addLayout(row);

  m_text = new QPlainTextEdit(this);
  m_text->setObjectName(QStringLiteral("questionText"));
  m_text->setAccessibleName(t(txt::QuestionTextName));
  m_text->setLayoutDirection(Qt::RightToLeft);
  QTextOption option = m_text->document()->defaultTextOption();
  option.setTextDirection(Qt::RightToLeft);
  option.setAlignment(Qt::AlignRight);
  m_text->document()->setDefaultTextOption(option);
  // Tab moves to the next control instead of inserting a tab character into the question.
  m_text->setTabChangesFocus(true);
  root->addWidget(m_text, 1);

  auto *buttons = new QHBoxLayout();
  m_save = new QPushButton(t(txt::BtnSave), this);
  m_save->setObjectName(QStringLiteral("questionSave"));
  connect(m_save, &QPushButton::clicked, this, &QuestionEditorPanel::onSave);
  auto *close = new QPushButton(t(txt::BtnClose), this);
  close->setObjectName(QStringLiteral("questionClose"));
  connect(close, &QPushButton::clicked, this, &QuestionEditorPanel::onClose);
  buttons->addStretch(1);
  buttons->addWidget(m_save);
  buttons->addWidget(close);
  buttons->addStretch(1);
  root->addLayout(buttons);
}

// Only a text that was read, belongs to an editable item and differs from m_stored counts. An
// unreadable or read-only item therefore never triggers a save.
bool QuestionEditorPanel::hasUnsavedText() const {
  return m_readable && questions::isEditable(m_item) && m_text->toPlainText() != m_stored;
}

void QuestionEditorPanel::open() {
  // A text whose save failed when the panel was last closed is still here: open on it.
  if (!hasUnsavedText()) {
    setNumberText(1);
    showItem(1);
  }
  placePanel(m_main, this, QRect(855, 540, 7410, 3240));
  // m_open lets hideEvent save at most once per showing.
  m_open = true;
  show();
  raise();
  m_text->setFocus();
}

void QuestionEditorPanel::setNumberText(int item) {
  // setText emits textChanged at once. onNumberChanged sees m_adjusting and returns, so a number
  // set from code neither saves nor reloads.
  m_adjusting = true;
  m_number->setText(QString::number(item));
  m_adjusting = false;
}

void QuestionEditorPanel::step(int delta) {
  // The sum can fall one outside the range, for example 0 after Previous on item 1. Since it goes
  // through setText, onNumberChanged bounds it again with clampedNumber and rewrites the box when
  // the two differ.
  m_number->setText(QString::number(settings::clampedNumber(m_number->text(), 1, store::schema::ItemCount) + delta));
}

void QuestionEditorPanel::onNumberChanged() {
  if (m_adjusting)
    return;
  const int n = settings::clampedNumber(m_number->text(), 1, store::schema::ItemCount);
  // Moving to another item saves the edited text first. If that fails, saveText has already shown
  // the error, and the box goes back to the current item's number.
  if (n != m_item && hasUnsavedText() && !saveText()) {
    // The edited text stays, and so does its number.
    setNumberText(m_item);
    return;
  }
  if (m_number->text() != QString::number(n))
    setNumberText(n);
  // The item is reloaded only when the number really changes, so rewriting the same number keeps
  // the edits.
  if (n != m_item)
    showItem(n);
}

void QuestionEditorPanel::showItem(int item) {
  m_item = item;
  auto text = questions::readText(m_main.dir(), item);
  // When the read fails, the editor shows an empty text, the editor and Save are disabled, and an
  // error names the item.
  m_readable = text.ok();
  m_stored = text.valueOr(QString());
  m_text->setPlainText(m_stored);
  const bool editable = m_readable && questions::isEditable(item);
  // Items that questions::isEditable rejects are shown but cannot be changed.
  m_text->setReadOnly(!editable);
  m_text->setEnabled(editable);
  m_save->setEnabled(editable);
  if (!m_readable)
    vorp::ui::error(&m_main, t(txt::ErrorTitle), t(txt::QuestionNotRead).arg(item).arg(text.error()));
}

bool QuestionEditorPanel::saveText() {
  const QString text = m_text->toPlainText();
  // The write runs through retryWhileUnavailable. m_stored changes only on success, so a text that
  // failed to save still counts as unsaved.
  if (auto s = vorp::ui::retryWhileUnavailable(this, [&] { return questions::writeText(m_main.dir(), m_item, text); });
      !s) {
    vorp::ui::error(&m_main, t(txt::ErrorTitle), t(txt::QuestionNotSaved).arg(m_item).arg(vorp::ui::failureText(s)));
    return false;
  }
  m_stored = text;
  return true;
}

void QuestionEditorPanel::onSave() {
  // Mirrors the disabled Save button, so a read-only or unreadable item is never written.
  if (!m_readable || !questions::isEditable(m_item))
    return;
  if (saveText())
    vorp::ui::timedNotice(&m_main, t(txt::QuestionSaved));
}

void QuestionEditorPanel::onClose() {
  // If the save fails the panel stays open, so the text is not lost from view.
  if (hasUnsavedText() && !saveText())
    return;
  hide();
}

void QuestionEditorPanel::hideEvent(QHideEvent *e) {
  // The panel reset (any menu command) closes the editor too; an edited text is kept, not dropped.
  if (m_open && isHidden()) {
    m_open = false;
    if (hasUnsavedText())
      saveText();
  }
  QFrame::hideEvent(e);
}

} // namespace vorp::shell::ui
