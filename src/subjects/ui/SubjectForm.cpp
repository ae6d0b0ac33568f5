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

namespace f = schema::field;

namespace {

const char *captionOf(const QString &field) {
  static const QHash<QString, const char *> captions{
      {f::Code, texts::LblCode},          {f::FName, texts::LblFirstName},
      {f::LName, texts::LblLastName},     {f::Sen, texts::LblAge},
      {f::Jens, texts::LblSex},           {f::DateTakmil, texts::LblDateCompleted},
      {f::Time, texts::LblTime},          {f::TavaloodDate, texts::LblBirthDate},
      {f::Schule, texts::LblSchool},      {f::Tahsil, texts::LblEducation},
      {f::Janein, texts::ChkNoSchool},    {f::VaterJob, texts::LblFatherJob},
      {f::Muterjob, texts::LblMotherJob}, {f::Takmilkonandeh, texts::LblInformant},
      {f::Nesbat, texts::LblRelation}};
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
    const int row = i / 2;
    const int col = (i % 2) * 2;
    QWidget *input = nullptr;
    if (field == QLatin1String(f::Jens)) {
      m_sex = new QComboBox(this);
      m_sex->setEditable(false); // exactly the two entries, no free typing
      m_sex->addItems({t(texts::SexBoy), t(texts::SexGirl)});
      m_sex->setCurrentIndex(-1);
      connect(m_sex, &QComboBox::activated, this, [this] {
        if (!m_loading)
          emit edited();
      });
      input = m_sex;
    } else if (field == QLatin1String(f::Janein)) {
      m_noSchool = new QCheckBox(t(texts::ChkNoSchool), this);
      connect(m_noSchool, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
          emit edited();
      });
      input = m_noSchool;
    } else {
      auto *edit = new QLineEdit(this);
      // Right-aligned whatever the content, so codes and dates line up with the Persian entries.
      edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
      connect(edit, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
          emit edited();
      });
      input = edit;
    }
    input->setObjectName(field);
    m_inputs.insert(field, input);
    if (field == QLatin1String(f::Janein)) {
      grid->addWidget(input, row, col, 1, 2);
      continue;
    }
    auto *label = new QLabel(t(captionOf(field)), this);
    label->setObjectName(QStringLiteral("label_") + field);
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    label->setBuddy(input);
    grid->addWidget(label, row, col);
    grid->addWidget(input, row, col + 1);
  }

  QLineEdit *code = lineEdit(f::Code);
  QLineEdit *age = lineEdit(f::Sen);
  QLineEdit *time = lineEdit(f::Time);
  age->setMaxLength(2);
  time->setReadOnly(true);
  if (mode == Mode::Registration) {
    vorp::ui::NumericKeyFilter::install(code);
    vorp::ui::NumericKeyFilter::install(age);
  } else {
    code->setReadOnly(true);
  }
}

QLineEdit *SubjectForm::lineEdit(const QString &field) const { return qobject_cast<QLineEdit *>(input(field)); }

store::Row SubjectForm::values() const {
  store::Row row;
  for (auto it = m_inputs.constBegin(); it != m_inputs.constEnd(); ++it) {
    if (auto *edit = qobject_cast<QLineEdit *>(it.value()))
      row.insert(it.key(), edit->text());
  }
  row.insert(f::Jens, m_sex->currentText());
  row.insert(f::Janein, m_noSchool->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  return row;
}

void SubjectForm::setValues(const store::Row &row) {
  m_loading = true;
  for (auto it = m_inputs.constBegin(); it != m_inputs.constEnd(); ++it) {
    if (auto *edit = qobject_cast<QLineEdit *>(it.value())) {
      edit->setText(row.value(it.key()));
      edit->setCursorPosition(0);
    }
  }
  m_sex->setCurrentIndex(m_sex->findText(row.value(f::Jens), Qt::MatchExactly));
  m_noSchool->setChecked(row.value(f::Janein) == QLatin1String("1"));
  m_loading = false;
}

} // namespace vorp::subjects::ui
