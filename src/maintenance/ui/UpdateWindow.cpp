/*
 * Runs the update check behind a single button. check() refuses a second run, asks the online
 * hook, then starts one lazily made UpdateCheck whose finished signal leads to done(). m_checking,
 * the disabled button, the waiting title and the busy pointer are set together in check() and
 * undone together in done(); if the window is destroyed first, the destructor restores the
 * pointer. A newer version opens the download window and closes this one.
 */
#include "maintenance/ui/UpdateWindow.h"
#include "base/Hooks.h"
#include "base/Texts.h"
#include "base/Twips.h"
#include "base/Version.h"
#include "base/ui/Messages.h"
#include "base/ui/Skinning.h"
#include "maintenance/Texts.h"
#include "maintenance/UpdateCheck.h"
#include "maintenance/ui/DownloadWindow.h"
#include "maintenance/ui/Look.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorp::maintenance::ui {

UpdateWindow::UpdateWindow(vorp::ui::AppContext ctx, QWidget *parent) : QDialog(parent), m_ctx(std::move(ctx)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("FrmUpdate"));
  // A fixed-size dialog with only the title and close controls, in keeping with setFixedSize
  // below.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(version::caption());
  setFixedSize(twips::size(6300, 3000));

  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(16, 14, 16, 12);
  root->setSpacing(10);
  m_version = new QLabel(version::caption(), this);
  m_version->setObjectName(QStringLiteral("versionLabel"));
  m_version->setAlignment(Qt::AlignCenter);
  m_version->setFont(headingFont(m_version, 6));
  root->addWidget(m_version);
  auto *hint = new QLabel(t(texts::UpdateHint), this);
  hint->setObjectName(QStringLiteral("updateHint"));
  hint->setWordWrap(true);
  hint->setAlignment(Qt::AlignCenter);
  root->addWidget(hint);
  root->addStretch();

  auto *row = new QHBoxLayout;
  m_check = new QPushButton(t(texts::BtnCheckUpdate), this);
  m_check->setObjectName(QStringLiteral("checkUpdate"));
  m_check->setAutoDefault(false);
  auto *leave = new QPushButton(t(texts::BtnExit), this);
  leave->setObjectName(QStringLiteral("exitButton"));
  leave->setAutoDefault(false);
  row->addWidget(m_check);
  row->addStretch();
  row->addWidget(leave);
  root->addLayout(row);

  connect(m_check, &QPushButton::clicked, this, &UpdateWindow::check);
  connect(leave, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well

  vorp::ui::applyCurrentSkin(this, m_ctx.dir);
}

UpdateWindow::~UpdateWindow() {
  // Closed while checking: the pointer must not stay busy.
  if (m_checking)
    QApplication::restoreOverrideCursor();
}

void UpdateWindow::check() {
  if (m_checking)
    return;
  // An empty hook skips the question; only a hook that answers no stops the check here.
  if (const auto &online = hooks<Hooks>().machineOnline; online && !online()) {
    vorp::ui::information(this, t(texts::MessageTitle), t(texts::MsgNotOnline));
    setWindowTitle(version::caption());
    return;
  }
  m_checking = true;
  m_check->setEnabled(false);
  setWindowTitle(t(texts::PleaseWait));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Made once and reused, so its finished connection is made once and each later click only
  // restarts it.
  if (!m_updateCheck) {
    m_updateCheck = new UpdateCheck(m_ctx.updateServer, this);
    connect(m_updateCheck, &UpdateCheck::finished, this,
            [this](bool fetched, bool newer, const QString &) { done(fetched, newer); });
  }
  m_updateCheck->start();
}

void UpdateWindow::done(bool fetched, bool newer) {
  QApplication::restoreOverrideCursor();
  m_checking = false;
  m_check->setEnabled(true);
  setWindowTitle(version::caption());
  if (!fetched) {
    vorp::ui::warning(this, t(texts::MessageTitle), t(texts::MsgServerUnreachable));
    return;
  }
  if (!newer) {
    vorp::ui::information(this, t(texts::MessageTitle), t(texts::MsgLatestVersion));
    return;
  }
  // Parented to this window's parent rather than to this window, which deletes itself on close()
  // below, so the download window outlives it.
  auto *download = new DownloadWindow(m_ctx, parentWidget());
  download->setWindowModality(Qt::ApplicationModal);
  download->show();
  emit downloadOpened(download);
  close();
}

} // namespace vorp::maintenance::ui
