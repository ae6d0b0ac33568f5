/*
 * Runs one installer download at a time and decides whether the installer may start. toggle either
 * starts a FileDownloader into a fresh temporary folder or cancels it; the downloader's progress,
 * error and completion signals feed the bar, onError and onComplete. onComplete holds the file
 * with m_held and hands it to InstallerCheck, whose finished signal reaches onVerified: the
 * installer is started and the program ends, or the file is kept for a start by hand, or it is
 * removed. m_folder and m_held are dropped together by dropDownload, and m_verifying blocks toggle
 * and keeps reject from dropping them while the check runs.
 */
#include "maintenance/ui/DownloadWindow.h"
#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Twips.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messages.h"
#include "base/ui/Skinning.h"
#include "maintenance/FileDownloader.h"
#include "maintenance/Texts.h"
#include "maintenance/ui/Look.h"
#include "maintenance/ui/ProgramEnd.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vorp::maintenance::ui {

DownloadWindow::DownloadWindow(vorp::ui::AppContext ctx, QWidget *parent)
    : QDialog(parent), m_ctx(std::move(ctx)), m_downloader(new FileDownloader(this)),
      m_check(new InstallerCheck(this)) {
  // Closing deletes the dialog, and with it the downloader and the check, which are its children.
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
  // The bar counts whole percent; its own text is hidden because m_percent shows the number beside
  // it.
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
  // Without this, Exit would become the default button whenever it had focus, and Enter would
  // leave instead of starting the download.
  m_exit->setAutoDefault(false);
  row->addWidget(m_download);
  row->addStretch();
  row->addWidget(m_exit);
  root->addLayout(row);

  connect(m_download, &QPushButton::clicked, this, &DownloadWindow::toggle);
  connect(m_exit, &QPushButton::clicked, this, &DownloadWindow::reject);
  // Progress arrives as text: "42" sets 42, and text that is not a number sets 0.
  connect(m_downloader, &FileDownloader::DownloadProgress, this,
          [this](const QString &p) { m_bar->setValue(p.toInt()); });
  connect(m_downloader, &FileDownloader::DownloadErrors, this, &DownloadWindow::onError);
  connect(m_downloader, &FileDownloader::DowloadComplete, this, &DownloadWindow::onComplete);
  connect(m_check, &InstallerCheck::finished, this, &DownloadWindow::onVerified);

  m_percentTimer = new QTimer(this);
  m_percentTimer->setInterval(1000);
  connect(m_percentTimer, &QTimer::timeout, this, &DownloadWindow::refreshPercent);
  // The timer runs for the window's whole life, so the label can trail the bar by up to a second.
  m_percentTimer->start();

  vorp::ui::applyCurrentSkin(this, m_ctx.dir);
}

QUrl DownloadWindow::installerUrl() const {
  // setPath replaces only the path, so the scheme, host and port of the configured update server
  // are kept.
  QUrl u(m_ctx.updateServer);
  u.setPath(QString::fromLatin1(addresses::InstallerPath));
  return u;
}

QString DownloadWindow::targetPath() const {
  const QString name = FileDownloader::fileNameFromAddress(installerUrl().toString());
  // Example: folder path F and a derived name N give F/N; without a derivable name or a folder the
  // result is empty.
  return name.isEmpty() || !m_folder ? QString() : QDir(m_folder->path()).filePath(name);
}

void DownloadWindow::dropDownload() {
  // The hold is let go first; resetting m_folder then deletes the QTemporaryDir, which removes the
  // folder and its file unless auto-removal was turned off.
  m_held.release();
  m_folder.reset();
}

// Example: a bar value of 37 shows "37%".
void DownloadWindow::refreshPercent() { m_percent->setText(QString::number(m_bar->value()) + QLatin1Char('%')); }

void DownloadWindow::toggle() {
  // A finished download under check cannot be restarted or cancelled; the button is also disabled
  // then.
  if (m_verifying)
    return;
  // The button's text is the state: the Download caption means idle, any other means a download is
  // running.
  if (m_download->text() == t(texts::BtnDownload)) {
    // Switched to Cancel before any check that can fail, since onError's backToIdle switches it
    // back.
    m_download->setText(t(texts::BtnCancel));
    m_bar->setValue(0);
    if (FileDownloader::fileNameFromAddress(installerUrl().toString()).isEmpty()) {
      onError(t(texts::NoFileName));
      return;
    }
    // A folder of the person's own (in the system's temporary folder, which is theirs alone),
    // made afresh for each download: readable and writable by nobody else.
    m_folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("vorp-update-XXXXXX")));
    if (!m_folder->isValid()) {
      // The reason is read before reset, which destroys the object that holds it.
      const QString why = m_folder->errorString();
      m_folder.reset();
      onError(why);
      return;
    }
    QFile::setPermissions(m_folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Both the name and the folder exist here, so the target path is not empty.
    const QString target = targetPath();
    m_downloader->DownloadFile(installerUrl().toString(), target);
  } else {
    // Cancelling removes the folder and whatever part of the file had arrived.
    m_downloader->Cancel();
    backToIdle();
    dropDownload();
  }
}

void DownloadWindow::backToIdle() {
  m_download->setText(t(texts::BtnDownload));
  m_bar->setValue(0);
}

// Used for the downloader's errors and for local failures before any download started; in every
// case the button returns to Download and any folder is removed.
void DownloadWindow::onError(const QString &text) {
  vorp::ui::error(this, t(texts::ErrorTitle), text);
  backToIdle();
  m_downloader->Cancel();
  dropDownload();
}

void DownloadWindow::onComplete() {
  vorp::ui::information(this, t(texts::SuccessTitle), t(texts::MsgDownloadDone));
  backToIdle();
  // Nothing downloaded runs before it is shown to be the maker's file; it is held from before the
  // check until it is started, so that what runs is what was checked.
  QString why;
  // If the file cannot be held, onError removes it with its folder and nothing is checked.
  if (!m_held.hold(targetPath(), &why)) {
    onError(why);
    return;
  }
  // Set before the check starts so that toggle and reject leave the file and folder alone until
  // onVerified.
  m_verifying = true;
  m_download->setEnabled(false);
  // The context's update key is used unless it is empty, in which case the built-in key is.
  m_check->start(installerUrl(), targetPath(), m_ctx.updateKey.isEmpty() ? builtInUpdateKey() : m_ctx.updateKey);
}

QString DownloadWindow::refusalText(const UpdateSignatureCheck &result) {
  using V = UpdateSignatureCheck::Verdict;
  QString text;
  switch (result.verdict) {
  case V::NoSignature:
    text = t(texts::MsgUpdateNoSignature);
    break;
  case V::OtherKey:
    text = t(texts::MsgUpdateOtherKey);
    break;
  case V::OtherPlatform:
    text = t(texts::MsgUpdateOtherPlatform).arg(vorp::texts::ltr(result.platform));
    break;
  case V::NotNewer:
    text = t(texts::MsgUpdateNotNewer).arg(vorp::texts::ltr(result.version));
    break;
  case V::Malformed:
  // These three verdicts share the bad-signature message.
  case V::BadSignature:
  case V::Valid:
    text = t(texts::MsgUpdateBadSignature);
    break;
  }
  // Any detail follows on its own line, set to read left to right.
  if (!result.detail.isEmpty())
    text += QLatin1Char('\n') + vorp::texts::ltr(result.detail);
  return text;
}

void DownloadWindow::onVerified(const UpdateSignatureCheck &result) {
  m_verifying = false;
  m_download->setEnabled(true);
  if (result.valid()) {
    // Taken while the folder still exists, for the warning shown if the installer cannot be
    // started.
    const QString path = QDir::toNativeSeparators(targetPath());
    if (!vorp::ui::askYesNo(this, t(texts::MessageTitle), t(texts::AskStartSignedInstaller).arg(result.version))) {
      // A declined installer is removed before the person is told so.
      dropDownload();
      vorp::ui::information(this, t(texts::MessageTitle), t(texts::MsgInstallerRemoved));
    } else if (vorp::ui::openUrl(QUrl::fromLocalFile(targetPath()))) {
      m_folder->setAutoRemove(false); // the installer runs from it
      m_held.release();
      // The signal goes out before the program is ended and the dialog accepted.
      emit verificationDone(result);
      endProgram();
      accept();
      return;
    } else {
      // Kept, so that it can be started by hand from where it is.
      m_folder->setAutoRemove(false);
      m_held.release();
      vorp::ui::warning(this, t(texts::MessageTitle),
                        t(texts::MsgInstallerNotStarted) + QLatin1Char('\n') + vorp::texts::ltr(path));
    }
    // Emitted both when the person declined and when the file was kept for a start by hand.
    emit verificationDone(result);
    return;
  }
  // A refused installer is removed before the refusal is shown, as refusalText's message assumes.
  dropDownload();
  const QString text = refusalText(result);
  vorp::ui::warning(this, t(texts::MessageTitle), text);
  emit verificationDone(result);
}

void DownloadWindow::reject() {
  // Leaving during a download cancels it; its partial file goes with it.
  if (m_downloader->isRunning())
    m_downloader->Cancel();
  // While a check runs, the file and its folder are not dropped here.
  if (!m_verifying)
    dropDownload();
  QDialog::reject();
}

} // namespace vorp::maintenance::ui
