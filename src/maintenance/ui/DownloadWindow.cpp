#include "maintenance/ui/DownloadWindow.h"
#include "maintenance/FileDownloader.h"
#include "maintenance/Texts.h"
#include "maintenance/ui/Look.h"
#include "maintenance/ui/ProgramEnd.h"
#include "base/Addresses.h"
#include "base/Twips.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messages.h"
#include "base/ui/Skinning.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vorp::maintenance::ui {
namespace {
QString t(const char *s) { return QString::fromUtf8(s); }
} // namespace

DownloadWindow::DownloadWindow(vorp::ui::AppContext ctx, QWidget *parent)
    : QDialog(parent), m_ctx(std::move(ctx)), m_downloader(new FileDownloader(this)),
      m_check(new InstallerCheck(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("Progress"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(t(texts::DownloadCaption));
  setFixedSize(twips::size(5700, 2700));

  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(16, 12, 16, 12);
  root->setSpacing(10);
  auto *title = new QLabel(t(texts::DownloadTitle), this);
  title->setObjectName(QStringLiteral("downloadTitle"));
  title->setAlignment(Qt::AlignCenter);
  title->setFont(headingFont(title, 8));
  root->addWidget(title);

  auto *barRow = new QHBoxLayout;
  m_bar = new QProgressBar(this);
  m_bar->setObjectName(QStringLiteral("downloadBar"));
  m_bar->setRange(0, 100);
  m_bar->setValue(0);
  m_bar->setTextVisible(false);
  m_bar->setAccessibleName(t(texts::DownloadTitle));
  m_percent = new QLabel(QStringLiteral("0%"), this);
  m_percent->setObjectName(QStringLiteral("percentLabel"));
  m_percent->setMinimumWidth(twips::toPx(700));
  m_percent->setAlignment(Qt::AlignCenter);
  barRow->addWidget(m_bar, 1);
  barRow->addWidget(m_percent);
  root->addLayout(barRow);
  root->addStretch();

  auto *row = new QHBoxLayout;
  m_download = new QPushButton(t(texts::BtnDownload), this);
  m_download->setObjectName(QStringLiteral("downloadButton"));
  m_download->setDefault(true); // Enter
  m_exit = new QPushButton(t(texts::BtnExit), this);
  m_exit->setObjectName(QStringLiteral("exitButton"));
  m_exit->setAutoDefault(false);
  row->addWidget(m_download);
  row->addStretch();
  row->addWidget(m_exit);
  root->addLayout(row);

  connect(m_download, &QPushButton::clicked, this, &DownloadWindow::toggle);
  connect(m_exit, &QPushButton::clicked, this, &DownloadWindow::reject);
  connect(m_downloader, &FileDownloader::DownloadProgress, this, [this](const QString &p) { m_bar->setValue(p.toInt()); });
  connect(m_downloader, &FileDownloader::DownloadErrors, this, &DownloadWindow::onError);
  connect(m_downloader, &FileDownloader::DowloadComplete, this, &DownloadWindow::onComplete);
  connect(m_check, &InstallerCheck::finished, this, &DownloadWindow::onVerified);

  m_percentTimer = new QTimer(this);
  m_percentTimer->setInterval(1000);
  connect(m_percentTimer, &QTimer::timeout, this, &DownloadWindow::refreshPercent);
  m_percentTimer->start();

  vorp::ui::applyCurrentSkin(this, m_ctx.dir);
}

QUrl DownloadWindow::installerUrl() const {
  QUrl u(m_ctx.updateServer);
  u.setPath(QString::fromLatin1(addresses::InstallerPath));
  return u;
}

QString DownloadWindow::targetPath() const {
  const QString name = FileDownloader::fileNameFromAddress(installerUrl().toString());
  return name.isEmpty() ? QString() : QDir(m_ctx.dir.path()).filePath(name);
}

void DownloadWindow::refreshPercent() { m_percent->setText(QString::number(m_bar->value()) + QLatin1Char('%')); }

void DownloadWindow::toggle() {
  if (m_verifying)
    return;
  if (m_download->text() == t(texts::BtnDownload)) {
    m_download->setText(t(texts::BtnCancel));
    m_bar->setValue(0);
    const QString target = targetPath();
    if (target.isEmpty()) {
      onError(t(texts::NoFileName));
      return;
    }
    m_downloader->DownloadFile(installerUrl().toString(), target);
  } else {
    m_downloader->Cancel();
    backToIdle();
  }
}

void DownloadWindow::backToIdle() {
  m_download->setText(t(texts::BtnDownload));
  m_bar->setValue(0);
}

void DownloadWindow::onError(const QString &text) {
  vorp::ui::error(this, t(texts::ErrorTitle), text);
  backToIdle();
  m_downloader->Cancel();
}

void DownloadWindow::onComplete() {
  vorp::ui::information(this, t(texts::SuccessTitle), t(texts::MsgDownloadDone));
  backToIdle();
  // Nothing downloaded runs before it is shown to be the maker's file.
  m_verifying = true;
  m_download->setEnabled(false);
  m_check->start(installerUrl(), targetPath());
}

void DownloadWindow::onVerified(InstallerCheck::Verdict verdict, const QString &detail) {
  m_verifying = false;
  m_download->setEnabled(true);
  const QString path = QDir::toNativeSeparators(targetPath());
  switch (verdict) {
  case InstallerCheck::Verdict::Match:
    if (!vorp::ui::askYesNo(this, t(texts::MessageTitle), t(texts::AskStartInstaller))) {
      vorp::ui::information(this, t(texts::MessageTitle), t(texts::MsgInstallerKept) + QLatin1Char('\n') + vorp::texts::ltr(path));
    } else if (vorp::ui::openUrl(QUrl::fromLocalFile(targetPath()))) {
      emit verificationDone(verdict);
      endProgram();
      accept();
      return;
    } else {
      vorp::ui::warning(this, t(texts::MessageTitle), t(texts::MsgInstallerNotStarted) + QLatin1Char('\n') + vorp::texts::ltr(path));
    }
    break;
  case InstallerCheck::Verdict::Mismatch:
    vorp::ui::warning(this, t(texts::MessageTitle), t(texts::MsgChecksumMismatch) + QLatin1Char('\n') + vorp::texts::ltr(path));
    break;
  case InstallerCheck::Verdict::Unavailable:
    vorp::ui::warning(this, t(texts::MessageTitle),
                      t(texts::MsgChecksumUnavailable) + QLatin1Char('\n') + vorp::texts::ltr(path) + QLatin1Char('\n') + detail);
    break;
  }
  emit verificationDone(verdict);
}

void DownloadWindow::reject() {
  // Leaving during a download cancels it; its partial file goes with it.
  if (m_downloader->isRunning())
    m_downloader->Cancel();
  QDialog::reject();
}

} // namespace vorp::maintenance::ui
