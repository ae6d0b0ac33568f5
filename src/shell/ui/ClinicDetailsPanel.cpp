/*
 * A panel over the main window for editing the clinic's details, with one line edit per detail
 * field. open fills the boxes from the stored row, or from the main window's header when that row
 * cannot be read. save writes them back, checking for another workstation's change when there was
 * a row to compare with. Typing in the name and address boxes shows in the header at once.
 * m_savedName and m_savedAddress hold what hideEvent puts back when the panel closes unsaved.
 */
#include "shell/ui/ClinicDetailsPanel.h"
#include "base/ui/Messages.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SettingsPanel.h"
#include "shell/ui/SettingsTexts.h"
#include "store/Clinic.h"
#include "store/ClinicDetails.h"
#include "store/Schema.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorp::shell::ui {
namespace txt = texts::settings;

ClinicDetailsPanel::ClinicDetailsPanel(MainWindow &main) : QFrame(&main), m_main(main) {
  setObjectName(QStringLiteral("clinicDetailsPanel"));
  markAsPanel(this);
  auto *root = new QVBoxLayout(this);
  auto *form = new QFormLayout();
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

  const QStringList fields = store::clinic::detailFields();
  // Labels pair with detailFields() by position, so both lists must keep the same order, and there
  // may be at most eight fields.
  const char *labels[] = {txt::LabelClinicName, txt::LabelAddress, txt::LabelEmail,   txt::LabelTelegram,
                          txt::LabelInstagram,  txt::LabelSite,    txt::LabelTwitter, txt::LabelPhone};
  for (int i = 0; i < fields.size(); ++i) {
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("clinic_") + fields[i]);
    // Name and address are Persian text; the contact lines are addresses and numbers.
    const bool persian = i < 2;
    edit->setLayoutDirection(persian ? Qt::RightToLeft : Qt::LeftToRight);
    edit->setAlignment(persian ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    auto *label = new QLabel(t(labels[i]), this);
    label->setBuddy(edit);
    edit->setAccessibleName(label->text().trimmed());
    form->addRow(label, edit);
    m_inputs.insert(fields[i], edit);
  }
  // Each keystroke updates the main window's header live; the stored values come back only through
  // hideEvent or save.
  connect(input(store::schema::field::ClinicName), &QLineEdit::textChanged, this,
          [this](const QString &name) { m_main.setClinicName(name); });
  connect(input(store::schema::field::ClinicAddress), &QLineEdit::textChanged, this,
          [this](const QString &address) { m_main.setClinicAddress(address); });
  root->addLayout(form);
  root->addStretch(1);

  auto *buttons = new QHBoxLayout();
  auto *save = new QPushButton(t(txt::BtnSave), this);
  save->setObjectName(QStringLiteral("clinicSave"));
  connect(save, &QPushButton::clicked, this, &ClinicDetailsPanel::save);
  auto *close = new QPushButton(t(txt::BtnClose), this);
  close->setObjectName(QStringLiteral("clinicClose"));
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(close);
  buttons->addStretch(1);
  root->addLayout(buttons);
}

void ClinicDetailsPanel::open() {
  auto row = store::clinic::readThemeRow(m_main.dir());
  // m_read is cleared first, so after a failed read save has no baseline and stores without the
  // changed-elsewhere check.
  m_read.reset();
  if (row)
    m_read = *row;
  if (!row) {
    vorp::ui::error(&m_main, t(txt::ErrorTitle), t(txt::ClinicNotRead).arg(row.error()));
    // With no stored row, the header's current name and address become the baseline and the only
    // filled boxes.
    m_savedName = m_main.clinicHeader().name;
    m_savedAddress = m_main.clinicHeader().address;
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it)
      it.value()->clear();
    input(store::schema::field::ClinicName)->setText(m_savedName);
    input(store::schema::field::ClinicAddress)->setText(m_savedAddress);
  } else {
    m_savedName = row->value(store::schema::field::ClinicName);
    m_savedAddress = row->value(store::schema::field::ClinicAddress);
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it)
      it.value()->setText(row->value(it.key()));
  }
  placePanel(m_main, this, QRect(1635, 640, 6680, 4935));
  // Only a panel opened here counts as open, so hideEvent restores the header only after this
  // point.
  m_open = true;
  show();
  raise();
  input(store::schema::field::ClinicName)->setFocus();
}

void ClinicDetailsPanel::save() {
  // One value per box, keyed by field name.
  store::Row values;
  for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it)
    values.insert(it.key(), it.value()->text());
  if (!m_read) {
    // What was there could not be read: there is nothing to compare with.
    if (auto s =
            vorp::ui::retryWhileUnavailable(this, [&] { return store::clinic::saveDetails(m_main.dir(), values); });
        !s) {
      vorp::ui::error(&m_main, t(txt::ErrorTitle), t(txt::ClinicNotSaved).arg(vorp::ui::failureText(s)));
      return;
    }
  } else {
    // Another workstation's change since the panel opened is not overwritten unasked; what was
    // typed stays in the panel whatever happens.
    const auto saved = vorp::ui::saveUnlessChangedElsewhere(
        this, *m_read, values,
        [&](const store::Row &asRead, const store::Row &typed) {
          return store::clinic::saveDetailsChecked(m_main.dir(), asRead, typed);
        },
        [](const store::Row &theirs) { return theirs.values(); },
        [&](const store::Row &theirs) {
          // Taking the other workstation's values replaces them both in what will be stored and in
          // the matching boxes; fields without a box go into the values only.
          for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
            values.insert(it.key(), it.value());
            if (QLineEdit *box = m_inputs.value(it.key()))
              box->setText(it.value());
          }
        },
        QString());
    if (!saved) {
      vorp::ui::error(&m_main, t(txt::ErrorTitle), t(txt::ClinicNotSaved).arg(vorp::ui::failureText(saved)));
      return;
    }
    // A success with no value means no save took place, so the panel stays open with what was
    // typed and the header is left alone.
    if (!saved->has_value())
      return;
  }
  // The header follows what is stored now: name, address and the contact block the reports print.
  const store::Row stored = store::clinic::readThemeRow(m_main.dir()).valueOr(values);
  // The new baseline, so that the next save compares against what is stored now.
  m_read = stored;
  m_savedName = stored.value(store::schema::field::ClinicName);
  m_savedAddress = stored.value(store::schema::field::ClinicAddress);
  m_main.setClinicName(m_savedName);
  m_main.setClinicAddress(m_savedAddress);
  m_main.setContactBlock(store::clinic::contactBlock(stored));
  // The saved name and address are set before this, because hide runs hideEvent, which writes them
  // back into the header.
  hide();
}

void ClinicDetailsPanel::hideEvent(QHideEvent *e) {
  // Only a real close (not the main window being minimised or hidden) drops the unsaved name.
  if (m_open && isHidden()) {
    m_open = false;
    m_main.setClinicName(m_savedName);
    m_main.setClinicAddress(m_savedAddress);
  }
  QFrame::hideEvent(e);
}

} // namespace vorp::shell::ui
