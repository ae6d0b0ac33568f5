/*
 * Edits one subject's competence fields on tabbed pages built from competence::sections(). create
 * opens the subject database and loads the stored row, or an empty row when there is none. The
 * constructor builds one input per field, fills each from that row and keeps what the inputs then
 * show in m_shown. Values are read back by field name through m_inputs. save writes only fields
 * that differ from m_shown, plus derived values that differ from m_stored, then updates both;
 * closing with differences asks whether to save first.
 */
#include "administration/ui/CompetenceWindow.h"
#include "administration/Competence.h"
#include "administration/Texts.h"
#include "administration/ui/Widgets.h"
#include "base/ui/Messages.h"
#include "base/ui/Skinning.h"
#include "store/Schema.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vorp::administration::ui {
namespace {
namespace comp = texts::competence;
using competence::Kind;

// The text fields of the Activity table hold at most 255 characters in the data files.
constexpr int MaxText = 255;

// Index 0 is the empty, unanswered entry. A Rating stores its choice's position as data, so
// choices a, b, c give "0", "1", "2"; every other kind stores the choice text itself.
QComboBox *choiceBox(const competence::Field &f, QWidget *parent) {
  auto *box = new QComboBox(parent);
  box->addItem(QString(), QString()); // not answered
  for (int i = 0; i < f.choices.size(); ++i)
    box->addItem(f.choices[i], f.kind == Kind::Rating ? QString::number(i) : f.choices[i]);
  return box;
}
} // namespace

Result<CompetenceWindow *> CompetenceWindow::create(QWidget *parent, const ProgramDir &dir, const store::Row &subject) {
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn)
    return conn.failure();
  // A failed load makes create fail, while a missing row (empty optional) becomes an empty Row.
  auto row = competence::load(*conn.value(), subject.value(store::schema::field::Code));
  if (!row)
    return row.failure();
  return new CompetenceWindow(parent, dir, subject, std::move(conn.value()), row->value_or(store::Row()));
}

CompetenceWindow::CompetenceWindow(QWidget *parent, const ProgramDir &dir, const store::Row &subject,
                                   std::unique_ptr<store::Connection> conn, store::Row stored)
    : QWidget(parent, Qt::Window), m_conn(std::move(conn)), m_code(subject.value(store::schema::field::Code)),
      m_stored(std::move(stored)) {
  setUpWindow(this, "Competence", comp::Caption, 10050, 8175);
  setWindowModality(Qt::ApplicationModal);
  buildUi(subject);
  // Fields absent from the stored row are set from an empty string.
  for (const competence::Section &s : competence::sections())
    for (const competence::Field &f : s.fields)
      setValue(f.name, m_stored.value(f.name));
  // m_shown is read back from the inputs, so it holds what the widgets show rather than the raw
  // stored text: an empty stored tick reads back as "0".
  m_shown = values();
  vorp::ui::applyCurrentSkin(this, dir);
}

void CompetenceWindow::buildUi(const store::Row &subject) {
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(12, 10, 12, 10);
  root->setSpacing(8);

  auto *header = new QLabel(t(texts::HeaderCode).trimmed() + QLatin1Char(' ') + m_code + QStringLiteral("    ") +
                                subject.value(store::schema::field::FirstName) + QLatin1Char(' ') +
                                subject.value(store::schema::field::LastName),
                            this);
  header->setObjectName(QStringLiteral("subjectLine"));
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  root->addWidget(header);

  m_pages = new QTabWidget(this);
  m_pages->setObjectName(QStringLiteral("pages"));
  for (int i = 0; i < competence::sections().size(); ++i)
    m_pages->addTab(buildPage(i), competence::sections()[i].title);
  root->addWidget(m_pages, 1);

  connect(addSaveAndExit(root, this), &QPushButton::clicked, this, [this] {
    // The notice also appears when nothing had changed, since save then returns true; a failed
    // save has already shown its error.
    if (save())
      vorp::ui::timedNotice(this, t(texts::SheetSaved));
  });
}

QWidget *CompetenceWindow::buildPage(int section) {
  const competence::Section &s = competence::sections()[section];
  auto *scroll = new QScrollArea(m_pages);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto *page = new QWidget(scroll);
  auto *form = new QFormLayout(page);
  form->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  for (const competence::Field &f : s.fields) {
    QWidget *input = nullptr;
    switch (f.kind) {
    // Name fields take a listed name or free text up to MaxText; NoInsert keeps typed text out of
    // the list.
    case Kind::Name: {
      auto *box = choiceBox(f, page);
      box->setEditable(true);
      box->setInsertPolicy(QComboBox::NoInsert);
      box->lineEdit()->setMaxLength(MaxText);
      input = box;
      break;
    }
    case Kind::Rating:
    case Kind::Caption:
      input = choiceBox(f, page);
      break;
    case Kind::Tick:
      // A tick carries its label on the check box itself, so it takes a whole form row below.
      input = new QCheckBox(f.label, page);
      break;
    case Kind::Text: {
      auto *edit = new QLineEdit(page);
      edit->setMaxLength(MaxText);
      input = edit;
      break;
    }
    case Kind::LongText: {
      auto *edit = new QPlainTextEdit(page);
      // Tab moves the focus on instead of inserting a tab character.
      edit->setTabChangesFocus(true);
      edit->setFixedHeight(70);
      input = edit;
      break;
    }
    }
    input->setObjectName(f.name);
    input->setAccessibleName(f.label);
    if (f.kind == Kind::Tick) {
      form->addRow(input);
    } else {
      auto *label = new QLabel(f.label, page);
      label->setBuddy(input);
      form->addRow(label, input);
    }
    // Keyed by field name for setValue and value; a repeated field name would replace the earlier
    // widget here.
    m_inputs.insert(f.name, input);
  }
  scroll->setWidget(page);
  return scroll;
}

void CompetenceWindow::setValue(const QString &field, const QString &stored) {
  // An unknown field name gives nullptr, which matches no cast and is ignored.
  QWidget *w = m_inputs.value(field);
  if (auto *check = qobject_cast<QCheckBox *>(w)) {
    check->setChecked(stored == QLatin1String("1"));
  } else if (auto *box = qobject_cast<QComboBox *>(w)) {
    int i = box->findData(stored);
    // An editable box shows an unlisted value as edit text over the empty entry, and value() reads
    // it back from currentText.
    if (i < 0 && box->isEditable()) {
      box->setCurrentIndex(0);
      box->setEditText(stored);
      return;
    }
    if (i < 0) {
      // A value this window does not offer is shown as it is and kept unless another is chosen.
      box->addItem(stored, stored);
      // The added item is last, so its index is count() - 1.
      i = box->count() - 1;
    }
    box->setCurrentIndex(i);
  } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
    line->setText(stored);
  } else if (auto *text = qobject_cast<QPlainTextEdit *>(w)) {
    text->setPlainText(stored);
  }
}

QString CompetenceWindow::value(const QString &field) const {
  // Ticks read as "1" or "0", editable boxes as their visible text and other boxes as item data,
  // so a Rating gives its index string; an unknown name gives an empty string.
  QWidget *w = m_inputs.value(field);
  if (auto *check = qobject_cast<QCheckBox *>(w))
    return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  if (auto *box = qobject_cast<QComboBox *>(w))
    return box->isEditable() ? box->currentText() : box->currentData().toString();
  if (auto *line = qobject_cast<QLineEdit *>(w))
    return line->text();
  if (auto *text = qobject_cast<QPlainTextEdit *>(w))
    return text->toPlainText();
  return QString();
}

store::Row CompetenceWindow::values() const {
  store::Row r;
  // Both m_shown and every later values() row come from here, so they always carry the same keys.
  for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it)
    r.insert(it.key(), value(it.key()));
  return r;
}

bool CompetenceWindow::hasUnsavedChanges() const { return values() != m_shown; }

bool CompetenceWindow::save() {
  const store::Row now = values();
  // Only what the user changed is written: a value this window cannot show stays as stored.
  store::Row changes;
  // A field counts as changed only when its shown value differs from the value read after loading
  // or after the last save.
  for (auto it = now.cbegin(); it != now.cend(); ++it)
    if (m_shown.value(it.key()) != it.value())
      changes.insert(it.key(), it.value());
  if (changes.isEmpty())
    return true;
  // Derived values are computed from the whole current row, not only the changes, and are added
  // only where they differ from m_stored. With no user change they are not written at all.
  const store::Row derived = competence::derived(now);
  for (auto it = derived.cbegin(); it != derived.cend(); ++it)
    if (m_stored.value(it.key()) != it.value())
      changes.insert(it.key(), it.value());
  // What was typed stays on screen whatever happens, so that it can be saved again.
  if (const Status s =
          vorp::ui::retryWhileUnavailable(this, [&] { return competence::save(*m_conn, m_code, changes); });
      !s) {
    // After a failure m_stored and m_shown stay untouched, so the same changes are written on the
    // next save.
    vorp::ui::error(this, t(texts::ErrorTitle), t(comp::NotSaved).arg(vorp::ui::failureText(s)));
    return false;
  }
  // After success m_stored takes the written values and m_shown the current row, so
  // hasUnsavedChanges is false until the next edit.
  for (auto it = changes.cbegin(); it != changes.cend(); ++it)
    m_stored.insert(it.key(), it.value());
  m_shown = now;
  return true;
}

void CompetenceWindow::keyPressEvent(QKeyEvent *e) {
  // Only a plain Escape closes, and it goes through close() so closeEvent still checks for unsaved
  // changes.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void CompetenceWindow::closeEvent(QCloseEvent *e) {
  // The question is asked only when something differs, and save runs only on yes. A no closes
  // without saving.
  if (hasUnsavedChanges() &&
      vorp::ui::askYesNo(this, t(comp::UnsavedTitle), t(comp::Unsaved).arg(vorp::texts::ltr(m_code))) && !save()) {
    e->ignore(); // the save failed: the answers stay on screen
    return;
  }
  e->accept();
}

} // namespace vorp::administration::ui
