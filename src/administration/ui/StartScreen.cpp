/*
 * Builds the modeless start screen and turns its three buttons into signals. "شروع" marks the
 * screen started, emits started() and closes. The competence button only emits
 * competenceRequested() and leaves the screen open. Every close goes through closeEvent, which
 * emits dismissed() only when started() was not emitted first, so a started screen never also
 * reports itself dismissed.
 */
#include "administration/ui/StartScreen.h"
#include "administration/Texts.h"
#include "administration/ui/Widgets.h"
#include "base/ui/Skinning.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorp::administration::ui {
StartScreen::StartScreen(QWidget *parent, const ProgramDir &dir) : QWidget(parent, Qt::Window) {
  // The screen is 8400 by 6300 twips. setUpWindow also sets delete-on-close, so a closed screen is
  // destroyed.
  setUpWindow(this, "StartScreen", texts::StartScreenCaption, 8400, 6300);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(16);

  auto *heading = new QLabel(t(texts::StartHeading), this);
  heading->setObjectName(QStringLiteral("heading"));
  heading->setAlignment(Qt::AlignCenter);
  QFont hf = heading->font();
  hf.setBold(true);
  // The heading's font is twice the widget's current point size, and the instructions' font below
  // is 1.2 times it.
  hf.setPointSizeF(hf.pointSizeF() * 2);
  heading->setFont(hf);
  layout->addWidget(heading);

  auto *instructions = new QLabel(t(texts::Instructions), this);
  instructions->setObjectName(QStringLiteral("instructions"));
  instructions->setWordWrap(true);
  instructions->setAlignment(Qt::AlignRight | Qt::AlignTop);
  QFont inf = instructions->font();
  inf.setPointSizeF(inf.pointSizeF() * 1.2);
  instructions->setFont(inf);
  // Stretch factor 1 gives the instructions all spare height, which keeps the buttons at the foot.
  layout->addWidget(instructions, 1);

  auto *buttons = new QHBoxLayout();
  auto *start = commandButton(texts::BtnStart, "start", this);
  auto *competence = commandButton(texts::competence::Caption, "competence", this);
  auto *exit = commandButton(texts::BtnExit, "exit", this);
  buttons->addWidget(start);
  buttons->addWidget(competence);
  buttons->addWidget(exit);
  // The trailing stretch packs the three buttons together at the row's start side.
  buttons->addStretch(1);
  layout->addLayout(buttons);

  connect(start, &QPushButton::clicked, this, [this] {
    // The flag is set before close() so that closeEvent does not also emit dismissed().
    m_started = true;
    emit started();
    close();
  });
  connect(competence, &QPushButton::clicked, this, &StartScreen::competenceRequested);
  connect(exit, &QPushButton::clicked, this, &QWidget::close);
  // "start" gets focus, so the keyboard acts on it first.
  start->setFocus();
  vorp::ui::applyCurrentSkin(this, dir);
}

void StartScreen::keyPressEvent(QKeyEvent *e) {
  // Esc closes the screen like "خروج" does, so it too ends in dismissed() unless the screen was
  // started.
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void StartScreen::closeEvent(QCloseEvent *e) {
  if (!m_started)
    emit dismissed();
  // The close is always accepted: closing asks nothing and writes nothing.
  e->accept();
}

} // namespace vorp::administration::ui
