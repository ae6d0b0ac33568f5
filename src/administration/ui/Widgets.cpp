/*
 * Shared builders for the subsystem's fixed-size windows and their command buttons. Sizes and
 * positions are given in twips and turned into pixels by twips::size and twips::point.
 */
#include "administration/ui/Widgets.h"
#include "administration/Texts.h"
#include "base/Twips.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace vorp::administration::ui {

void setUpWindow(QWidget *w, const char *objectName, const char *caption, int widthTwips, int heightTwips) {
  // Each window built here is destroyed when closed, so no one may use its pointer after close.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setObjectName(QLatin1String(objectName));
  w->setWindowTitle(t(caption));
  // setWindowFlags replaces every flag, including the Qt::Window passed at construction, so
  // Qt::Window is repeated here. No minimize or maximize hint is set.
  w->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                    Qt::WindowCloseButtonHint);
  w->setFixedSize(twips::size(widthTwips, heightTwips));
  // Each such window opens at the same point, 2340 by 765 twips.
  w->move(twips::point(2340, 765));
}

QPushButton *commandButton(const char *caption, const char *objectName, QWidget *parent) {
  auto *b = new QPushButton(t(caption), parent);
  b->setObjectName(QLatin1String(objectName));
  b->setMinimumSize(twips::size(1500, 450));
  return b;
}

QPushButton *addSaveAndExit(QBoxLayout *root, QWidget *window) {
  auto *buttons = new QHBoxLayout();
  auto *save = commandButton(texts::BtnSave, "save", window);
  auto *exit = commandButton(texts::BtnExit, "exit", window);
  buttons->addWidget(save);
  buttons->addWidget(exit);
  buttons->addStretch(1);
  root->addLayout(buttons);
  // Only exit is connected here; the caller connects the save button it gets back.
  QObject::connect(exit, &QPushButton::clicked, window, &QWidget::close);
  return save;
}

} // namespace vorp::administration::ui
