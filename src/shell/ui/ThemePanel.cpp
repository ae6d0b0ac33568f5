/*
 * Builds the theme sub-panel over the main window: a numeric box for the skin number between
 * previous and next buttons, and a close button that only hides the panel. open() puts the stored
 * current number in the box without applying it. After that, every edit, whether typed or made by
 * the buttons, goes through onNumberChanged. That method clamps the number, applies it to the main
 * window once per distinct value and stores it as the current skin. m_adjusting marks text the
 * panel writes itself, so the textChanged signals it causes are ignored.
 */
#include "shell/ui/ThemePanel.h"
#include "base/Skins.h"
#include "base/Twips.h"
#include "base/ui/Messages.h"
#include "base/ui/NumericKeyFilter.h"
#include "shell/Settings.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SettingsPanel.h"
#include "shell/ui/SettingsTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorp::shell::ui {
namespace txt = texts::settings;

ThemePanel::ThemePanel(MainWindow &main) : QFrame(&main), m_main(main) {
  setObjectName(QStringLiteral("themePanel"));
  markAsPanel(this);
  auto *root = new QVBoxLayout(this);

  auto *title = new QLabel(t(txt::BtnChangeTheme), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setAlignment(Qt::AlignCenter);
  root->addWidget(title);

  m_box = new QLineEdit(this);
  m_box->setObjectName(QStringLiteral("themeNumber"));
  m_box->setAccessibleName(t(txt::ThemeNumberName));
  m_box->setAlignment(Qt::AlignCenter);
  m_box->setMaxLength(9);
  m_box->setFixedWidth(twips::toPx(900));
  vorp::ui::NumericKeyFilter::install(m_box);
  connect(m_box, &QLineEdit::textChanged, this, &ThemePanel::onNumberChanged);

  // Right to left: "قبلی" at the right, "بعدی" at the left, the way the eye reads on.
  auto *row = new QHBoxLayout();
  auto *previous = new QPushButton(t(txt::ThemePrevious), this);
  previous->setObjectName(QStringLiteral("themePrevious"));
  connect(previous, &QPushButton::clicked, this, [this] { step(-1); });
  auto *next = new QPushButton(t(txt::ThemeNext), this);
  next->setObjectName(QStringLiteral("themeNext"));
  connect(next, &QPushButton::clicked, this, [this] { step(+1); });
  row->addWidget(previous);
  row->addWidget(m_box);
  row->addWidget(next);
  root->addLayout(row);
  root->addStretch(1);

  auto *close = new QPushButton(t(txt::BtnExit), this);
  close->setObjectName(QStringLiteral("themeClose"));
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  root->addWidget(close, 0, Qt::AlignCenter);
}

void ThemePanel::open() {
  // Showing the stored number is no change of skin; the first change is applied whatever it is.
  m_applied = 0;
  // Raised around setText so the stored number is only shown; without it onNumberChanged would
  // apply the number and write it straight back.
  m_adjusting = true;
  m_box->setText(QString::number(skins::current(m_main.dir())));
  m_adjusting = false;
  placePanel(m_main, this, QRect(3015, 1080, 3690, 2415));
  show();
  raise();
  m_box->setFocus();
  m_box->selectAll();
}

void ThemePanel::step(int delta) {
  // The sum may fall outside 1..Count, for example 0 after previous from 1. setText fires
  // onNumberChanged, which passes the text through clampedNumber with the same bounds and rewrites
  // the box.
  m_box->setText(QString::number(settings::clampedNumber(m_box->text(), 1, skins::Count) + delta));
}

void ThemePanel::onNumberChanged() {
  if (m_adjusting)
    return;
  const int n = settings::clampedNumber(m_box->text(), 1, skins::Count);
  // The box is rewritten only when the clamped value differs from what was typed, and the guard
  // keeps that rewrite from re-entering this method.
  if (m_box->text() != QString::number(n)) {
    m_adjusting = true;
    m_box->setText(QString::number(n));
    m_adjusting = false;
  }
  // Repeating the number already applied neither re-skins nor writes the setting again.
  if (n == m_applied)
    return;
  // The skin is applied before it is stored, so a failed write leaves the new skin on screen and
  // only reports the error.
  m_applied = n;
  m_main.applySkinNumber(n);
  if (auto s = skins::writeCurrent(m_main.dir(), n); !s)
    vorp::ui::error(&m_main, t(txt::ErrorTitle), t(txt::SkinNotStored).arg(s.error()));
}

} // namespace vorp::shell::ui
