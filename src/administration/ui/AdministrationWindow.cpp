/*
 * A top-level window in which a parent's checklist answers are entered one item at a time. create
 * opens the connection, loads the subject's AnswerRecord marked as screen entry, and reads every
 * question text before the window exists. The item-number box drives all navigation: each text
 * change, typed or set by code, passes through itemChangeFor and onItemText to showItem, which
 * fills either the single-item page or the page of item 56's seven rows. Button toggles write into
 * m_record unless m_loading is set. Page turns, save-and-exit, the close box and the destructor
 * each commit the record, and returning from another window of the program restarts at item 1.
 */
#include "administration/ui/AdministrationWindow.h"
#include "administration/Texts.h"
#include "administration/ui/Committing.h"
#include "administration/ui/Widgets.h"
#include "base/Twips.h"
#include "base/ui/Messages.h"
#include "base/ui/NumericKeyFilter.h"
#include "base/ui/Skinning.h"
#include "store/Schema.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vorp::administration::ui {
namespace {
// Takes the font by value and always sets the bold flag, so calling it with bold left false clears
// any bold in the base font.
QFont scaled(QFont f, double factor, bool bold = false) {
  f.setPointSizeF(f.pointSizeF() * factor);
  f.setBold(bold);
  return f;
}
} // namespace

// The connection, the answer record and the question texts are read in that order, and the first
// failure is returned before any widget exists.
Result<AdministrationWindow *> AdministrationWindow::create(QWidget *home, const ProgramDir &dir,
                                                            const store::Row &subject) {
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn)
    return conn.failure();
  const QString code = subject.value(store::schema::field::Code);
  auto record = AnswerRecord::load(*conn.value(), code);
  if (!record)
    return record.failure();
  record.value().setEntryRoute(store::EntryRoute::Screen);
  auto qus = store::selectAll(*conn.value(), store::schema::table::Question);
  if (!qus)
    return qus.failure();
  // Keyed by the question's item text; showItem looks up itemText(item), so an item with no
  // question row shows an empty question.
  QHash<QString, QString> questions;
  for (const store::Row &r : *qus)
    questions.insert(r.value(store::schema::field::QuestionItem), r.value(store::schema::field::QuestionText));
  return new AdministrationWindow(home, dir, subject, std::move(conn.value()), std::move(record.value()),
                                  std::move(questions));
}

AdministrationWindow::AdministrationWindow(QWidget *home, const ProgramDir &dir, const store::Row &subject,
                                           std::unique_ptr<store::Connection> conn, AnswerRecord record,
                                           QHash<QString, QString> questions)
    : QWidget(home, Qt::Window), m_dir(dir), m_home(home), m_conn(std::move(conn)), m_record(std::move(record)),
      m_questions(std::move(questions)) {
  setUpWindow(this, "FrmTest", texts::AdministrationCaption, 10050, 8175);
  buildUi(subject);
  vorp::ui::applyCurrentSkin(this, m_dir);
}

AdministrationWindow::~AdministrationWindow() {
  // Only reached with changes pending when the program closes the window under us (the main
  // window going away); the write is the last chance to keep the parent's answers.
  if (m_record.hasChanges())
    if (const Status s = m_record.commit(*m_conn); !s)
      qWarning("administration: answers of subject %s not saved: %s", qPrintable(m_record.code()),
               qPrintable(s.error()));
}

void AdministrationWindow::buildUi(const store::Row &subject) {
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(12, 10, 12, 10);
  root->setSpacing(8);
  root->addWidget(buildHeader(subject));

  auto *numberRow = new QHBoxLayout();
  m_itemBox = new QLineEdit(this);
  m_itemBox->setObjectName(QStringLiteral("itemNumber"));
  m_itemBox->setAccessibleName(t(texts::ItemNumberName));
  m_itemBox->setAlignment(Qt::AlignCenter);
  m_itemBox->setFixedWidth(twips::toPx(1000));
  m_itemBox->setFont(scaled(font(), 1.2, true));
  vorp::ui::NumericKeyFilter::install(m_itemBox);
  numberRow->addWidget(m_itemBox);
  numberRow->addStretch(1);
  root->addLayout(numberRow);
  // The box is still empty here and nothing sets it until start(), so no item is shown while the
  // pages are being built.
  connect(m_itemBox, &QLineEdit::textChanged, this, &AdministrationWindow::onItemText);

  m_pages = new QStackedWidget(this);
  m_pages->setObjectName(QStringLiteral("pages"));
  m_pages->addWidget(buildItemPage());
  m_pages->addWidget(buildGroupedPage());
  root->addWidget(m_pages, 1);

  auto *buttons = new QHBoxLayout();
  m_previous = commandButton(texts::BtnPrevious, "previous", this);
  m_next = commandButton(texts::BtnNext, "next", this);
  auto *save = commandButton(texts::BtnSaveAndExit, "saveAndExit", this);
  // Right to left: "قبلی" at the right, "بعدی" to its left, as a page is turned in a Persian book.
  buttons->addWidget(m_previous);
  buttons->addWidget(m_next);
  buttons->addStretch(1);
  buttons->addWidget(save);
  root->addLayout(buttons);
  connect(m_previous, &QPushButton::clicked, this, [this] { step(-1); });
  connect(m_next, &QPushButton::clicked, this, [this] { step(+1); });
  connect(save, &QPushButton::clicked, this, &AdministrationWindow::saveAndExit);
}

QWidget *AdministrationWindow::buildHeader(const store::Row &subject) {
  auto *header = new QFrame(this);
  header->setObjectName(QStringLiteral("subjectHeader"));
  header->setFrameShape(QFrame::StyledPanel);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(8, 4, 8, 4);
  using namespace store::schema::field;
  const std::pair<const char *, const char *> items[] = {{texts::HeaderCode, Code},
                                                         {texts::HeaderFirstName, FirstName},
                                                         {texts::HeaderLastName, LastName},
                                                         {texts::HeaderSex, Sex},
                                                         {texts::HeaderAge, Age}};
  for (const auto &[caption, field] : items) {
    auto *label = new QLabel(t(caption), header);
    auto *value = new QLabel(subject.value(QLatin1String(field)), header);
    value->setObjectName(QStringLiteral("header_") + QLatin1String(field));
    value->setFont(scaled(font(), 1.0, true));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setBuddy(value);
    row->addWidget(label);
    row->addWidget(value);
    row->addSpacing(14);
  }
  row->addStretch(1);
  return header;
}

QWidget *AdministrationWindow::buildItemPage() {
  auto *page = new QWidget(this);
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  m_question = new QLabel(page);
  m_question->setObjectName(QStringLiteral("question"));
  m_question->setFixedSize(twips::size(8535, 1630));
  m_question->setWordWrap(true);
  m_question->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_question->setFrameShape(QFrame::StyledPanel);
  m_question->setMargin(8);
  m_question->setFont(scaled(font(), 1.5, true));
  layout->addWidget(m_question, 0, Qt::AlignHCenter);

  m_answerBox = new QGroupBox(page);
  m_answerBox->setObjectName(QStringLiteral("answerBox"));
  m_answerBox->setFont(scaled(font(), 1.2, true));
  auto *choices = new QVBoxLayout(m_answerBox);
  choices->setSpacing(12);
  m_choices = new QButtonGroup(m_answerBox);
  const std::pair<Choice, const char *> captions[] = {{Choice::NotTrue, texts::ChoiceNotTrueBox},
                                                      {Choice::SomewhatTrue, texts::ChoiceSomewhatTrue},
                                                      {Choice::VeryTrue, texts::ChoiceVeryTrue}};
  for (const auto &[choice, caption] : captions) {
    auto *b = new QRadioButton(t(caption), m_answerBox);
    b->setObjectName(QStringLiteral("choice%1").arg(static_cast<int>(choice)));
    b->setFont(scaled(font(), 1.2));
    m_choices->addButton(b, static_cast<int>(choice));
    choices->addWidget(b);
  }
  // idToggled also fires for the button being unchecked; only the newly checked one is written.
  // m_loading keeps showItem's programmatic checks from writing stored answers back as changes.
  connect(m_choices, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on && !m_loading)
      m_record.setValue(itemText(m_shownItem), storedValue(static_cast<Choice>(id)));
  });
  layout->addWidget(m_answerBox);
  layout->addStretch(1);
  return page;
}

QWidget *AdministrationWindow::buildGroupedPage() {
  auto *page = new QFrame(this);
  page->setObjectName(QStringLiteral("groupedPanel"));
  page->setFrameShape(QFrame::StyledPanel);
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(10, 6, 10, 6);
  layout->setSpacing(4);

  auto *stemRow = new QHBoxLayout();
  auto *number = new QLabel(itemText(GroupedItem), page);
  number->setObjectName(QStringLiteral("groupedNumber"));
  number->setFont(scaled(font(), 1.4, true));
  number->setAlignment(Qt::AlignTop);
  auto *stem = new QLabel(t(texts::Item56StemFirstLine) + QLatin1Char('\n') + t(texts::Item56StemSecondLine), page);
  stem->setObjectName(QStringLiteral("groupedStem"));
  stem->setWordWrap(true);
  stem->setFont(scaled(font(), 1.0, true));
  stemRow->addWidget(number);
  stemRow->addWidget(stem, 1);
  layout->addLayout(stemRow);

  auto *grid = new QGridLayout();
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  // Right to left: letter, text, then the choices so that they read from left to right
  // "کاملا درست", "تا حدی درست", "درست نیست".
  const std::pair<Choice, const char *> captions[] = {{Choice::NotTrue, texts::ChoiceNotTrue},
                                                      {Choice::SomewhatTrue, texts::ChoiceSomewhatTrue},
                                                      {Choice::VeryTrue, texts::ChoiceVeryTrue}};
  // Kept apart from i because row d's description box takes an extra grid row.
  int row = 0;
  const auto &subItems = groupedSubItems();
  for (size_t i = 0; i < subItems.size(); ++i) {
    const SubItem &sub = subItems[i];
    auto *letter = new QLabel(t(sub.letter), page);
    letter->setObjectName(QStringLiteral("letter_") + sub.field);
    auto *text = new QLabel(t(sub.text), page);
    text->setObjectName(QStringLiteral("text_") + sub.field);
    text->setWordWrap(true);
    grid->addWidget(letter, row, 0);
    grid->addWidget(text, row, 1);
    auto *group = new QButtonGroup(page);
    for (int c = 0; c < 3; ++c) {
      const auto &[choice, caption] = captions[c];
      auto *b = new QRadioButton(t(caption), page);
      b->setObjectName(QStringLiteral("%1_%2").arg(sub.field).arg(static_cast<int>(choice)));
      // Each row's buttons carry the same captions: the row's text tells them apart.
      b->setAccessibleName(t(sub.text).trimmed() + QStringLiteral(": ") + t(caption));
      group->addButton(b, static_cast<int>(choice));
      grid->addWidget(b, row, 2 + c);
    }
    const QString field = sub.field;
    // Each group captures its own field by value, so every row writes only its own Answer field.
    connect(group, &QButtonGroup::idToggled, this, [this, field](int id, bool on) {
      if (on && !m_loading)
        m_record.setValue(field, storedValue(static_cast<Choice>(id)));
    });
    // The index matches groupedSubItems(), which showItem and focusChoices rely on to reach the
    // right group.
    m_subChoices[i] = group;
    ++row;
    if (sub.described) {
      // The single description box, placed under row d; showItem fills it and the lambda below
      // stores its text.
      m_description = new QPlainTextEdit(page);
      m_description->setObjectName(QStringLiteral("description"));
      m_description->setAccessibleName(t(texts::DescriptionName));
      m_description->setFixedHeight(twips::toPx(560));
      m_description->setTabChangesFocus(true);
      connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
          return;
        const QString text = m_description->toPlainText();
        const QString kept = limitDescription(text);
        if (kept != text) {
          // Typed or pasted beyond the limit: keep the first characters, cursor at the end.
          m_description->setPlainText(kept);
          m_description->moveCursor(QTextCursor::End);
          return; // setPlainText comes back here with the kept text
        }
        // By this point the text is within the limit, either as typed or as the kept text coming
        // back from setPlainText.
        m_record.setValue(QLatin1String(store::schema::field::Item56Description), text);
      });
      // Spans from the text column across the three choice columns.
      grid->addWidget(m_description, row, 1, 1, 4);
      ++row;
    }
  }
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  layout->addStretch(1);

  auto *buttons = new QHBoxLayout();
  m_groupedPrevious = commandButton(texts::BtnPrevious, "groupedPrevious", page);
  m_groupedNext = commandButton(texts::BtnNext, "groupedNext", page);
  buttons->addWidget(m_groupedPrevious);
  buttons->addWidget(m_groupedNext);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // The grouped page's own buttons go straight to items 55 and 57, committing first like the main
  // buttons.
  connect(m_groupedPrevious, &QPushButton::clicked, this, [this] { leaveGroupedPage(GroupedItem - 1); });
  connect(m_groupedNext, &QPushButton::clicked, this, [this] { leaveGroupedPage(GroupedItem + 1); });
  return page;
}

// Index 1 is the grouped page because it was added second.
bool AdministrationWindow::groupedPageShown() const { return m_pages->currentIndex() == 1; }

void AdministrationWindow::begin() {
  show();
  raise();
  activateWindow();
  start();
}

void AdministrationWindow::start() {
  // Cleared so that later activations do not restart again until another window has taken over.
  m_restartOnActivate = false;
  // Another window may have changed the answers meanwhile (the answer sheet); choices not yet
  // written stay on top of what is stored.
  if (const Status s = m_record.reload(*m_conn); !s)
    vorp::ui::error(this, t(texts::ErrorTitle), t(texts::AnswersNotRead).arg(s.error()));
  // Setting "0" first makes the next line a real change even when the box already reads "1": "0"
  // maps to item 0 and keeps the page, then "1" shows item 1 with the reloaded answers.
  m_itemBox->setText(itemText(0));
  m_itemBox->setText(itemText(FirstItem));
}

void AdministrationWindow::onItemText(const QString &text) {
  const ItemChange change = itemChangeFor(text);
  if (change.clearQuestion)
    m_question->clear();
  if (change.notice != ItemNotice::None)
    vorp::ui::timedNotice(this, t(change.notice == ItemNotice::End ? texts::NoticeEnd : texts::NoticeStart));
  // setText re-enters this method with the corrected text; "120", for example, shows the End
  // notice, sets "112", and the re-entry shows item 112.
  if (change.correctedText) {
    m_itemBox->setText(*change.correctedText); // a change of its own: shows the corrected item
    return;
  }
  if (change.item != 0)
    showItem(change.item);
}

// Choice::None is -1, which matches no button id, so every button ends up unchecked.
void AdministrationWindow::showChoice(QButtonGroup *group, const QString &stored) {
  const Choice c = choiceOf(stored);
  // An exclusive group cannot show "none selected" by itself.
  group->setExclusive(false);
  for (QAbstractButton *b : group->buttons())
    b->setChecked(group->id(b) == static_cast<int>(c));
  group->setExclusive(true);
}

// m_loading stays set for the whole fill so that the toggles and setPlainText calls below write
// nothing back.
void AdministrationWindow::showItem(int item) {
  m_loading = true;
  m_shownItem = item;
  const bool grouped = item == GroupedItem;
  m_pages->setCurrentIndex(grouped ? 1 : 0);
  m_previous->setVisible(!grouped);
  m_next->setVisible(!grouped);
  if (grouped) {
    const auto &subItems = groupedSubItems();
    for (size_t i = 0; i < subItems.size(); ++i)
      showChoice(m_subChoices[i], m_record.value(subItems[i].field));
    m_description->setPlainText(m_record.value(QLatin1String(store::schema::field::Item56Description)));
  }
  // Runs for item 56 as well, updating the hidden single-item page; m_shownItem is what its
  // toggles write under.
  showChoice(m_choices, m_record.value(itemText(item)));
  m_answerBox->setTitle(itemText(item));
  m_question->setText(m_questions.value(itemText(item)));
  // A screen reader entering the choices reads which question they answer.
  m_answerBox->setAccessibleName(itemText(item) + QStringLiteral(" - ") + m_question->text());
  m_loading = false;
}

// toInt gives 0 for text it cannot read.
int AdministrationWindow::boxNumber() const { return m_itemBox->text().toInt(); }

// A failed commit leaves the box and the page as they are. On item 1, "previous" sets "0", which
// keeps the page; on item 112, "next" sets "113", which gives the End notice and shows 112 again;
// from 55, "next" reaches the grouped page.
void AdministrationWindow::step(int delta) {
  if (!commitReporting(this, m_record, *m_conn))
    return;
  m_itemBox->setText(QString::number(boxNumber() + delta));
  focusChoices();
}

void AdministrationWindow::leaveGroupedPage(int item) {
  if (!commitReporting(this, m_record, *m_conn))
    return;
  m_pages->setCurrentIndex(0);
  m_itemBox->setText(itemText(item));
  focusChoices();
}

void AdministrationWindow::focusChoices() {
  // After a page turn the keyboard is on the new page's choices: the arrows answer, Enter turns on.
  QButtonGroup *group = groupedPageShown() ? m_subChoices[0] : m_choices;
  // With nothing answered yet the first button takes the focus; the isVisible check skips focusing
  // while the window is hidden.
  QAbstractButton *b = group->checkedButton() ? group->checkedButton() : group->buttons().value(0);
  if (b && isVisible())
    b->setFocus(Qt::TabFocusReason);
}

void AdministrationWindow::saveAndExit() {
  if (!commitReporting(this, m_record, *m_conn))
    return; // the answers stay on screen; the user may try again
  // Set before close() so that closeEvent neither commits a second time nor shows the home window
  // again.
  m_leaving = true;
  showHome();
  close();
}

void AdministrationWindow::showHome() {
  if (!m_home)
    return;
  m_home->show();
  m_home->raise();
  m_home->activateWindow();
}

// Enter clicks the "next" button of whichever page is shown; Escape goes back to item 55 only from
// the grouped page and otherwise goes to the base class.
void AdministrationWindow::keyPressEvent(QKeyEvent *e) {
  switch (e->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    (groupedPageShown() ? m_groupedNext : m_next)->click();
    return;
  case Qt::Key_Escape:
    if (groupedPageShown()) {
      m_groupedPrevious->click();
      return;
    }
    break;
  default:
    break;
  }
  QWidget::keyPressEvent(e);
}

void AdministrationWindow::closeEvent(QCloseEvent *e) {
  // The close box writes the answers too: a parent's answers must not depend on which way out
  // the user took.
  if (!m_leaving && !commitBeforeClosing(this, m_record, *m_conn)) {
    e->ignore();
    return;
  }
  if (!m_leaving)
    showHome();
  // Marks the window as leaving, so later close events skip the commit and showHome.
  m_leaving = true;
  e->accept();
}

void AdministrationWindow::changeEvent(QEvent *e) {
  if (e->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      // Reloads the answers and returns to item 1 when the window was left for another window of
      // the program.
      if (m_restartOnActivate)
        start();
    } else {
      // Coming back from another window of the program starts again at item 1; coming back from
      // our own message boxes (the "پایان" notice, an error) does not, nor from another program.
      QWidget *now = QApplication::activeWindow();
      // activeWindow is null when another program has the focus, and message boxes parented to
      // this window are its descendants, so neither case sets the flag.
      if (now && now != this && !isAncestorOf(now))
        m_restartOnActivate = true;
    }
  }
  QWidget::changeEvent(e);
}

} // namespace vorp::administration::ui
