/*
 * Builds the modal lookup dialog over the subject register and runs it: a grid of subjects fed by
 * SubjectTableModel, three editable search boxes, and a code box with a delete button. The
 * constructor opens its own connection through openRegister; when that fails it stops once the
 * widgets exist, so m_model stays null and search and deleteSubject return at once. Typing in one
 * search box empties the other two and filters the grid by that box's field. A deletion shows
 * every subject again and reloads the name lists. The destructor frees views and models before the
 * connection they read through.
 */
#include "subjects/ui/SubjectLookupWindow.h"
#include "base/Digits.h"
#include "base/Twips.h"
#include "base/ui/Messages.h"
#include "base/ui/Skinning.h"
#include "store/Schema.h"
#include "subjects/SubjectRecord.h"
#include "subjects/SubjectTableModel.h"
#include "subjects/Texts.h"
#include "subjects/ValueListModel.h"
#include "subjects/ui/WindowSupport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace vorp::subjects::ui {

namespace f = store::schema::field;

namespace {

// The field each search box compares, in box order.
const store::SearchField kSearchFields[3] = {store::SearchField::FirstName, store::SearchField::LastName,
                                             store::SearchField::Group};

// Makes one editable search box: NoInsert keeps typed text out of the list, and the width follows
// a 12-character minimum rather than the longest entry.
QComboBox *searchBox(QWidget *parent, const char *name) {
  auto *box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  // Completing inline would search for a name the user did not type.
  box->setCompleter(nullptr);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(12);
  // Every row is taken to be as tall as the first, so the view need not measure each name.
  if (auto *list = qobject_cast<QListView *>(box->view()))
    list->setUniformItemSizes(true);
  return box;
}
} // namespace

SubjectLookupWindow::SubjectLookupWindow(const ProgramDir &dir, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmCode"));
  setWindowTitle(t(texts::LookupCaption));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(twips::size(10500, 6600));

  auto *root = new QHBoxLayout(this);

  // Right: the grid.
  auto *gridFrame = new QGroupBox(t(texts::LookupGridCaption), this);
  gridFrame->setObjectName(QStringLiteral("gridFrame"));
  auto *gridLayout = new QVBoxLayout(gridFrame);
  m_grid = subjectGrid(gridFrame, "lookupGrid");
  gridLayout->addWidget(m_grid);
  root->addWidget(gridFrame, 3);

  // Left: the search boxes, the deletion panel and the exit command.
  auto *side = new QVBoxLayout();
  auto *searchForm = new QFormLayout();
  searchForm->setLabelAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  const char *labels[3] = {texts::LblSearchFirstName, texts::LblSearchLastName, texts::LblSearchGroup};
  const char *names[3] = {"searchFirstName", "searchLastName", "searchGroup"};
  // Boxes are made in kSearchFields order (0 first name, 1 last name, 2 group); search,
  // reloadValueLists and the accessors rely on that index.
  for (int i = 0; i < 3; ++i) {
    m_boxes[i] = searchBox(this, names[i]);
    auto *label = new QLabel(t(labels[i]), this);
    label->setBuddy(m_boxes[i]);
    searchForm->addRow(label, m_boxes[i]);
  }
  // The group box gets this fixed list and no model, which is why reloadValueLists touches only
  // boxes 0 and 1.
  m_boxes[2]->addItems({"A", "B", "C", "D", "E", "F", "G"});
  side->addLayout(searchForm);
  side->addStretch(1);

  auto *deleteFrame = new QGroupBox(t(texts::DeleteFrame), this);
  deleteFrame->setObjectName(QStringLiteral("deleteFrame"));
  auto *deleteLayout = new QVBoxLayout(deleteFrame);
  auto *codeLabel = new QLabel(t(texts::DeleteCodeLabel), deleteFrame);
  m_code = new QLineEdit(deleteFrame);
  m_code->setObjectName(QStringLiteral("deleteCode"));
  codeLabel->setBuddy(m_code);
  m_delete = new QPushButton(t(texts::BtnDelete), deleteFrame);
  m_delete->setObjectName(QStringLiteral("deleteSubject"));
  // With autoDefault off on both buttons neither becomes the dialog's default, so Enter in the
  // code box reaches deleteSubject through returnPressed rather than by pressing a button.
  m_delete->setAutoDefault(false);
  deleteLayout->addWidget(codeLabel);
  deleteLayout->addWidget(m_code);
  deleteLayout->addWidget(m_delete);
  side->addWidget(deleteFrame);

  m_exit = new QPushButton(t(texts::BtnExit), this);
  m_exit->setObjectName(QStringLiteral("lookupExit"));
  m_exit->setAutoDefault(false);
  side->addWidget(m_exit);
  root->addLayout(side, 2);

  connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
  connect(m_delete, &QPushButton::clicked, this, &SubjectLookupWindow::deleteSubject);
  connect(m_code, &QLineEdit::returnPressed, this, &SubjectLookupWindow::deleteSubject);

  vorp::ui::applyCurrentSkin(this, dir);

  // On failure the window keeps its widgets but has no model, and isUsable() reports false.
  m_conn = openRegister(parent, dir);
  if (!m_conn)
    return;
  m_model = new SubjectTableModel(*m_conn,
                                  {{f::Code, t(texts::ColCode)},
                                   {f::FirstName, t(texts::ColFirstName)},
                                   {f::LastName, t(texts::ColLastName)},
                                   {f::Age, t(texts::ColAge)}},
                                  this);
  connect(m_model, &SubjectTableModel::readFailed, this, [this](const QString &error) { sayReadFailed(this, error); });
  m_grid->setModel(m_model);
  m_model->showAll();

  m_firstNames = new ValueListModel(*m_conn, f::FirstName, this);
  m_lastNames = new ValueListModel(*m_conn, f::LastName, this);
  m_boxes[0]->setModel(m_firstNames);
  m_boxes[1]->setModel(m_lastNames);
  // The lists are filled, the boxes emptied with signals blocked, and the editTextChanged
  // connections made last, so setting up never starts a search.
  reloadValueLists();
  for (QComboBox *box : m_boxes) {
    QSignalBlocker quiet(box);
    box->setCurrentIndex(-1);
    box->clearEditText();
  }
  for (int i = 0; i < 3; ++i)
    connect(m_boxes[i], &QComboBox::editTextChanged, this, [this, i](const QString &text) { search(i, text); });
}

SubjectLookupWindow::~SubjectLookupWindow() {
  // The views and models read through the connection, which goes before the children would:
  // let them go first.
  delete m_grid;
  for (QComboBox *box : m_boxes)
    delete box;
  // m_conn is a member, destroyed after this body but before QObject deletes the children; the
  // model pointers are null when the open failed, and deleting null does nothing.
  delete m_model;
  delete m_firstNames;
  delete m_lastNames;
}

// Reloads the name lists while keeping what the user typed: the text is saved, the model reloaded,
// the selection dropped and the text put back, all with signals blocked so no search runs.
void SubjectLookupWindow::reloadValueLists() {
  for (int i = 0; i < 2; ++i) {
    QComboBox *box = m_boxes[i];
    QSignalBlocker quiet(box);
    const QString text = box->currentText();
    (i == 0 ? m_firstNames : m_lastNames)->reload();
    box->setCurrentIndex(-1);
    box->setEditText(text);
  }
}

// Example: typing in the last-name box (index 1) quietly empties the first-name and group boxes,
// then shows the subjects whose last name begins with the text.
void SubjectLookupWindow::search(int which, const QString &text) {
  if (!m_model)
    return;
  // Emptying the other boxes must not start their own searches.
  for (int i = 0; i < 3; ++i) {
    if (i == which)
      continue;
    QSignalBlocker quiet(m_boxes[i]);
    m_boxes[i]->setCurrentIndex(-1);
    m_boxes[i]->clearEditText();
  }
  // As the text is typed: the subjects whose field begins with it, as a Persian reader takes it.
  m_model->showMatching(kSearchFields[which], text);
}

// Checks run in order: a code must be given, the subject must be found, the user must confirm;
// only then are the rows deleted, retried while the register is unavailable.
void SubjectLookupWindow::deleteSubject() {
  if (!m_conn)
    return;
  // Codes are stored in ASCII digits; a Persian keyboard types its own.
  const QString code = digits::toLatin(m_code->text());
  if (code.isEmpty()) {
    vorp::ui::timedNotice(this, t(texts::MustEnterCode));
    return;
  }
  // A failed result means the register could not be read; an empty optional means no subject has
  // this code.
  auto found = findForDeletion(*m_conn, code);
  if (!found) {
    sayReadFailed(this, found.error());
    return;
  }
  if (!found->has_value()) {
    vorp::ui::timedNotice(this, t(texts::NoSuchCode));
    return;
  }
  if (!vorp::ui::askYesNo(this, t(texts::ConfirmDeleteTitle), t(texts::ConfirmDelete)))
    return;
  if (auto s = vorp::ui::retryWhileUnavailable(this, [&] { return deleteSubjectRows(*m_conn, **found); }); !s) {
    vorp::ui::error(this, t(texts::ErrorTitle), t(texts::DeleteFailed).arg(vorp::ui::failureText(s)));
    return;
  }
  vorp::ui::timedNotice(this, t(texts::Deleted));
  m_code->clear();
  m_code->setFocus(Qt::OtherFocusReason);
  // All subjects again; the search boxes keep their texts but no longer filter.
  m_model->showAll();
  // Names of the deleted subject may drop out of the lists, so they are read again.
  reloadValueLists();
}

void SubjectLookupWindow::keyPressEvent(QKeyEvent *e) {
  // Only Escape with no modifier closes here; every other key, Escape with modifiers included,
  // goes to QDialog's handling.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

} // namespace vorp::subjects::ui
