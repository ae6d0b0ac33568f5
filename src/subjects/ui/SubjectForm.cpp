/*
 * Builds a grid of labelled inputs, one for each entry of detailFields(): a fixed two-item combo
 * box for sex, a checkbox for not-in-school and line edits for everything else. m_inputs maps each
 * field name to its widget, and values() and setValues() read and write the form through that map.
 * m_loading blocks edited() while setValues fills the inputs, so only the user's own changes emit
 * it. The mode decides whether the code box takes filtered keys (registration) or is read-only
 * (editing).
 */
#include "subjects/ui/SubjectForm.h"
#include "base/ui/NumericKeyFilter.h"
#include "store/Schema.h"
#include "subjects/SubjectRecord.h"
#include "subjects/Texts.h"
#include "subjects/ui/WindowSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace vorp::subjects::ui {

namespace f = store::schema::field;

namespace {

const char *captionOf(const QString &field) {
  static const QHash<QString, const char *> captions{{f::Code, texts::LblCode},
                                                     {f::FirstName, texts::LblFirstName},
                                                     {f::LastName, texts::LblLastName},
                                                     {f::Age, texts::LblAge},
                                                     {f::Sex, texts::LblSex},
                                                     {f::CompletionDate, texts::LblDateCompleted},
                                                     {f::RegistrationTime, texts::LblTime},
                                                     {f::BirthDate, texts::LblBirthDate},
                                                     {f::School, texts::LblSchool},
                                                     {f::Education, texts::LblEducation},
                                                     {f::NotInSchool, texts::ChkNoSchool},
                                                     {f::FatherOccupation, texts::LblFatherJob},
                                                     {f::MotherOccupation, texts::LblMotherJob},
                                                     {f::Informant, texts::LblInformant},
                                                     {f::InformantRelation, texts::LblRelation}};
  // A field missing from the table gets an empty caption.
  return captions.value(field, "");
}
} // namespace

SubjectForm::SubjectForm(Mode mode, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("subjectForm"));
  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  // Two label-input pairs per line; in a right-to-left layout column 0 is the right edge, so the
  // fields read right to left, top to bottom, in the order of detailFields().
  const QStringList fields = detailFields();
  for (int i = 0; i < fields.size(); ++i) {
    const QString &field = fields.at(i);
    // Two fields per grid row: field 5 lands on row 2, with its label in column 2 and its input in
    // column 3.
    const int row = i / 2;
    const int col = (i % 2) * 2;
    QWidget *input = nullptr;
    if (field == QLatin1String(f::Sex)) {
      m_sex = new QComboBox(this);
      m_sex->setEditable(false); // exactly the two entries, no free typing
      m_sex->addItems({t(texts::SexBoy), t(texts::SexGirl)});
      // No entry is selected at first, so values() reports an empty sex until one is chosen.
      m_sex->setCurrentIndex(-1);
      // activated fires only on a user choice, and setValues also holds m_loading.
      connect(m_sex, &QComboBox::activated, this, [this] {
        if (!m_loading)
          emit edited();
      });
      input = m_sex;
    } else if (field == QLatin1String(f::NotInSchool)) {
      m_noSchool = new QCheckBox(t(texts::ChkNoSchool), this);
      // toggled also fires when setValues calls setChecked, and m_loading keeps that from counting
      // as an edit.
      connect(m_noSchool, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
          emit edited();
      });
      input = m_noSchool;
    } else {
      auto *edit = new QLineEdit(this);
      // Right-aligned whatever the content, so codes and dates line up with the Persian entries.
      edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
      // textChanged also fires on setText, so the m_loading guard matters here.
      connect(edit, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
          emit edited();
      });
      input = edit;
    }
    input->setObjectName(field);
    m_inputs.insert(field, input);
    if (field == QLatin1String(f::NotInSchool)) {
      // The checkbox carries its own caption, so it spans both the label and the input columns and
      // has no separate label.
      grid->addWidget(input, row, col, 1, 2);
      continue;
    }
    auto *label = new QLabel(t(captionOf(field)), this);
    label->setObjectName(QStringLiteral("label_") + field);
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    // The buddy link lets SubjectEditWindow::captionOf find the caption of an input for its
    // messages.
    label->setBuddy(input);
    grid->addWidget(label, row, col);
    grid->addWidget(input, row, col + 1);
  }

  QLineEdit *code = lineEdit(f::Code);
  QLineEdit *age = lineEdit(f::Age);
  QLineEdit *time = lineEdit(f::RegistrationTime);
  // The age box holds at most two characters.
  age->setMaxLength(2);
  // The time box is read-only in both modes; the registration panel fills it from the clock.
  time->setReadOnly(true);
  if (mode == Mode::Registration) {
    vorp::ui::NumericKeyFilter::install(code);
    vorp::ui::NumericKeyFilter::install(age);
  } else {
    code->setReadOnly(true);
  }
}

// Yields null for the sex and not-in-school fields, whose widgets are not line edits.
QLineEdit *SubjectForm::lineEdit(const QString &field) const { return qobject_cast<QLineEdit *>(input(field)); }

store::Row SubjectForm::values() const {
  store::Row row;
  for (auto it = m_inputs.constBegin(); it != m_inputs.constEnd(); ++it) {
    if (auto *edit = qobject_cast<QLineEdit *>(it.value()))
      row.insert(it.key(), edit->text());
  }
  // The combo box and checkbox are skipped by the loop, so their values are added here.
  row.insert(f::Sex, m_sex->currentText());
  // The checkbox is stored as "1" or "0"; setValues checks it only for "1".
  row.insert(f::NotInSchool, m_noSchool->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  return row;
}

void SubjectForm::setValues(const store::Row &row) {
  // The flag stays set for the whole fill, so none of the signals fired by the setters emits
  // edited().
  m_loading = true;
  for (auto it = m_inputs.constBegin(); it != m_inputs.constEnd(); ++it) {
    if (auto *edit = qobject_cast<QLineEdit *>(it.value())) {
      edit->setText(row.value(it.key()));
      // The cursor is moved to the start so a long value shows from its beginning.
      edit->setCursorPosition(0);
    }
  }
  // A stored value that matches neither entry gives -1 from findText, which clears the selection.
  m_sex->setCurrentIndex(m_sex->findText(row.value(f::Sex), Qt::MatchExactly));
  m_noSchool->setChecked(row.value(f::NotInSchool) == QLatin1String("1"));
  m_loading = false;
}

} // namespace vorp::subjects::ui
