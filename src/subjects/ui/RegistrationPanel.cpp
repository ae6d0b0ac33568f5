/*
 * Builds a hidden panel inside the main window, with a registration-mode SubjectForm and Save and
 * Close buttons, and lays it over the window's "stage" child. start resets the panels through the
 * host, then shows the panel, fills in the time, the Persian date and a proposed code, and
 * disables the subject-details button. save registers the form's values through a fresh Subjects
 * connection on each attempt and branches on the outcome. Close and a successful save both go
 * through the host's panelReset, whose hook calls dropUnsaved.
 */
#include "subjects/ui/RegistrationPanel.h"
#include "base/Clock.h"
#include "base/ui/Host.h"
#include "base/ui/Messages.h"
#include "calendar/PersianDate.h"
#include "store/Schema.h"
#include "subjects/SubjectRecord.h"
#include "subjects/Texts.h"
#include "subjects/ui/SubjectForm.h"
#include "subjects/ui/WindowSupport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorp::subjects::ui {

namespace f = store::schema::field;

RegistrationPanel::RegistrationPanel(vorp::ui::Host &main) : QWidget(main.widget()), m_main(main) {
  setObjectName(QStringLiteral("registrationPanel"));
  // The panel covers the main window's stage: paint the skin's window colour, not through to it.
  setAttribute(Qt::WA_StyledBackground, true);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(12, 12, 12, 12);
  auto *heading = new QLabel(t(texts::LookupGridCaption), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  outer->addWidget(heading);

  m_form = new SubjectForm(SubjectForm::Mode::Registration, this);
  outer->addWidget(m_form);

  auto *buttons = new QHBoxLayout();
  m_save = new QPushButton(t(texts::BtnSave), this);
  m_save->setObjectName(QStringLiteral("registrationSave"));
  m_close = new QPushButton(t(texts::BtnClose), this);
  m_close->setObjectName(QStringLiteral("registrationClose"));
  buttons->addWidget(m_save);
  buttons->addWidget(m_close);
  buttons->addStretch(1);
  outer->addLayout(buttons);
  outer->addStretch(1);

  connect(m_save, &QPushButton::clicked, this, [this] { save(); });
  // Closing is the panel reset: it hides the panel, enables "مشخصات آزمودنی" and drops the new row.
  connect(m_close, &QPushButton::clicked, this, [this] { m_main.panelReset(); });
  // The panel stays hidden until start places and shows it.
  hide();
}

RegistrationPanel *RegistrationPanel::of(vorp::ui::Host &main) {
  // Yields null when the host has no panel or its panel is not a RegistrationPanel.
  return qobject_cast<RegistrationPanel *>(main.registrationPanel());
}

void RegistrationPanel::placeOverStage() {
  // When the main window has no child named "stage", the geometry is left unchanged.
  if (QWidget *stage = m_main.widget()->findChild<QWidget *>(QStringLiteral("stage")))
    setGeometry(stage->geometry());
}

void RegistrationPanel::start() {
  // The reset runs first because its hook clears the form; running it after the fields are filled
  // would wipe the time, date and code.
  m_main.panelReset();
  placeOverStage();
  show();
  raise();
  m_form->clear();
  const QDateTime now = Clock::now();
  m_form->lineEdit(f::RegistrationTime)->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
  m_form->lineEdit(f::CompletionDate)->setText(calendar::persianDate(now, 0));
  m_form->lineEdit(f::FirstName)->setFocus(Qt::OtherFocusReason);
  proposeCode();
  // One registration at a time: the submenu button stays off until the panel closes.
  m_main.subjectDetailsButton()->setEnabled(false);
}

void RegistrationPanel::proposeCode() {
  auto conn = store::Connection::open(m_main.dir(), store::schema::file::Subjects);
  // A failed open is turned into a failed proposal, so one error path reports both cases.
  Result<QString> proposal = conn ? subjects::proposeCode(*conn.value()) : Result<QString>(conn.failure());
  if (!proposal) {
    // Without a proposal the user can still type a code; say why the box is empty.
    sayReadFailed(this, proposal.error());
    return;
  }
  m_form->lineEdit(f::Code)->setText(*proposal);
}

void RegistrationPanel::dropUnsaved() { m_form->clear(); }

bool RegistrationPanel::save() {
  const store::Row values = m_form->values();
  Registration r;
  // Each attempt opens its own connection, and the lambda returns the registration status for the
  // retry helper to judge.
  vorp::ui::retryWhileUnavailable(this, [&] {
    auto conn = store::Connection::open(m_main.dir(), store::schema::file::Subjects);
    r = conn ? registerSubject(*conn.value(), values)
             : Registration{RegistrationOutcome::Failed, RequiredInput::Code, conn.status()};
    return r.status;
  });
  switch (r.outcome) {
  case RegistrationOutcome::Saved:
    // The reset hides the panel and clears the form, so the notice goes on the main window instead
    // of the hidden panel.
    m_main.panelReset();
    vorp::ui::timedNotice(m_main.widget(), t(texts::Saved));
    return true;
  case RegistrationOutcome::Missing:
    vorp::ui::timedNotice(this, t(missingMessage(r.missing)));
    // Focus moves to the input of the field the registration reported as missing.
    m_form->input(fieldOf(r.missing))->setFocus(Qt::OtherFocusReason);
    return false;
  case RegistrationOutcome::Duplicate:
    vorp::ui::timedNotice(this, t(texts::DuplicateCode));
    return false;
  case RegistrationOutcome::Failed:
    // Nothing was written; the panel and everything typed stay for another try.
    vorp::ui::error(this, t(texts::ErrorTitle), t(texts::RegistrationFailed).arg(vorp::ui::failureText(r.status)));
    return false;
  }
  // Reached only for an outcome value outside the four cases above.
  return false;
}

} // namespace vorp::subjects::ui
