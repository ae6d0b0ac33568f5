#include "subjects/ui/SubjectEditWindow.h"
#include "base/Twips.h"
#include "base/ui/Messages.h"
#include "base/ui/Skinning.h"
#include "store/Schema.h"
#include "subjects/SubjectRecord.h"
#include "subjects/SubjectTableModel.h"
#include "subjects/Texts.h"
#include "subjects/ui/SubjectForm.h"
#include "subjects/ui/WindowSupport.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vorp::subjects::ui {

namespace f = store::schema::field;

SubjectEditWindow::SubjectEditWindow(const ProgramDir &dir, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmEdit"));
  setWindowTitle(QString::fromUtf8(texts::LookupGridCaption));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(twips::size(11700, 8700));
  move(twips::point(3340, 1000));

  auto *layout = new QVBoxLayout(this);
  m_grid = subjectGrid(this, "subjectsGrid"); // read-only: the detail panel is the editing place
  layout->addWidget(m_grid, 2);

  m_form = new SubjectForm(SubjectForm::Mode::Editing, this);
  layout->addWidget(m_form, 3);

  auto *buttons = new QHBoxLayout();
  m_save = new QPushButton(t(texts::BtnSave), this);
  m_save->setObjectName(QStringLiteral("editSave"));
  m_cancel = new QPushButton(t(texts::BtnCancel), this);
  m_cancel->setObjectName(QStringLiteral("editCancel"));
  m_exit = new QPushButton(t(texts::BtnExit), this);
  m_exit->setObjectName(QStringLiteral("editExit"));
  for (QPushButton *b : {m_save, m_cancel, m_exit}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons);

  connect(m_save, &QPushButton::clicked, this, [this] { save(); });
  connect(m_cancel, &QPushButton::clicked, this, &SubjectEditWindow::cancel);
  connect(m_exit, &QPushButton::clicked, this, &QWidget::close);

  vorp::ui::applyCurrentSkin(this, dir);

  m_conn = openRegister(parent, dir);
  if (!m_conn) {
    m_form->setEnabled(false);
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    return;
  }
  // The grid is headed by the field names themselves.
  QList<SubjectTableModel::Column> columns;
  for (const char *field : {f::Code, f::FirstName, f::LastName, f::Age, f::Education})
    columns.append({QLatin1String(field), QLatin1String(field)});
  m_model = new SubjectTableModel(*m_conn, columns, this);
  connect(m_model, &SubjectTableModel::readFailed, this, [this](const QString &error) { sayReadFailed(this, error); });
  m_grid->setModel(m_model);
  connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current, const QModelIndex &previous) {
            onCurrentRowChanged(current.isValid() ? current.row() : -1, previous.isValid() ? previous.row() : -1);
          });
  m_model->showAll();
  showRow(m_model->rowCount() > 0 ? 0 : -1);
}

SubjectEditWindow::~SubjectEditWindow() {
  // The grid's model reads through the connection, which goes before the children would.
  delete m_grid;
  delete m_model;
}

void SubjectEditWindow::showRow(int row) {
  m_moving = true;
  if (row >= 0)
    m_grid->setCurrentIndex(m_model->index(row, 0));
  m_moving = false;
  m_row = row;
  store::Row values;
  if (row >= 0) {
    auto r = store::rowById(*m_conn, store::schema::table::Subject, m_model->idAt(row));
    if (!r)
      sayReadFailed(this, r.error());
    else if (r->has_value())
      values = **r;
  }
  m_form->setValues(values);
  m_read = values;
  m_loaded = m_form->values();
  const bool any = row >= 0;
  m_form->setEnabled(any);
  m_save->setEnabled(any);
}

bool SubjectEditWindow::hasUnsavedChanges() const {
  return m_row >= 0 && !changedFields(m_loaded, m_form->values()).isEmpty();
}

bool SubjectEditWindow::settleUnsavedChanges() {
  if (!hasUnsavedChanges())
    return true;
  const QString code = m_loaded.value(f::Code);
  if (!vorp::ui::askYesNo(this, t(texts::NoticeTitle), t(texts::UnsavedChanges).arg(vorp::texts::ltr(code))))
    return true; // the user chose to drop them
  return save();
}

void SubjectEditWindow::onCurrentRowChanged(int row, int previous) {
  if (m_moving || row == m_row)
    return;
  if (!settleUnsavedChanges()) {
    // The save failed: stay on the subject whose corrections are still on screen.
    m_moving = true;
    m_grid->setCurrentIndex(m_model->index(previous >= 0 ? previous : m_row, 0));
    m_moving = false;
    return;
  }
  showRow(row);
}

bool SubjectEditWindow::save() {
  if (!m_conn || m_row < 0)
    return true;
  store::Row now = m_form->values();
  const qint64 id = m_model->idAt(m_row);
  // What another workstation saved meanwhile is never overwritten unasked: the save compares what
  // this window read with what is stored, and asks when they differ. Nothing typed is dropped on
  // the way: a failed or cancelled save leaves the form as it was.
  const auto saved = vorp::ui::saveUnlessChangedElsewhere(
      this, m_read, changedFields(m_loaded, now),
      [&](const store::Row &asRead, const store::Row &changes) {
        return saveSubjectChangesChecked(*m_conn, id, asRead, changes);
      },
      [&](const store::Row &theirs) {
        QStringList shown;
        for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
          shown << captionOf(it.key()) + QStringLiteral(" ") + it.value();
        shown.sort();
        return shown;
      },
      [&](const store::Row &theirs) {
        // Their values go on screen and count as read; the user's other changes are still saved.
        for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
          now.insert(it.key(), it.value());
          m_loaded.insert(it.key(), it.value());
        }
        m_form->setValues(now);
        now = m_form->values();
      },
      QString());
  if (!saved) {
    vorp::ui::error(this, t(texts::ErrorTitle), t(texts::EditFailed).arg(vorp::ui::failureText(saved)));
    return false;
  }
  if (!saved->has_value())
    return false;
  m_read = **saved;
  m_loaded = now;
  m_model->refreshRow(m_row);
  vorp::ui::timedNotice(this, t(texts::Saved));
  return true;
}

QString SubjectEditWindow::captionOf(const QString &field) const {
  // The caption the user sees beside the input, as its label's buddy.
  const QWidget *input = m_form->input(field);
  for (const QLabel *label : m_form->findChildren<QLabel *>())
    if (input && label->buddy() == input)
      return label->text().trimmed();
  return field;
}

void SubjectEditWindow::cancel() {
  if (!m_conn)
    return;
  m_row = -1; // what is on screen is dropped on purpose: no question
  m_model->showAll();
  showRow(m_model->rowCount() > 0 ? 0 : -1);
}

void SubjectEditWindow::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    cancel();
    return;
  }
  QDialog::keyPressEvent(e);
}

void SubjectEditWindow::closeEvent(QCloseEvent *e) {
  if (!settleUnsavedChanges()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

} // namespace vorp::subjects::ui
