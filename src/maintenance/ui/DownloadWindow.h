#pragma once
// The download window (Progress): fetches the installer with FileDownloader, shows the progress,
// and starts the installer only when it carries the maker's signature for this platform and a newer
// version, and the user agrees; then the program ends so that the installer can replace it. The
// installer is saved in a folder of its own that only the person running the program may change,
// so nobody else on the computer can put another file in its place between the check and the
// start; a file that is not started is removed with its folder.

#include "base/ui/AppContext.h"
#include "maintenance/HeldFile.h"
#include "maintenance/InstallerCheck.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vorp::maintenance {
class FileDownloader;
}

namespace vorp::maintenance::ui {

class DownloadWindow : public QDialog {
  Q_OBJECT
public:
  explicit DownloadWindow(vorp::ui::AppContext ctx, QWidget *parent = nullptr);

  // The installer on the update server.
  QUrl installerUrl() const;
  // Where the installer is saved: the download's own folder and the name from the address (empty
  // before a download starts and after its file was removed).
  QString targetPath() const;

  QProgressBar *bar() const { return m_bar; }
  QLabel *percentLabel() const { return m_percent; }
  QPushButton *downloadButton() const { return m_download; }
  FileDownloader *downloader() const { return m_downloader; }
  QTimer *percentTimer() const { return m_percentTimer; }
  bool verifying() const { return m_verifying; }
  // What the person is told when a downloaded installer is refused (it has then been removed).
  static QString refusalText(const UpdateSignatureCheck &result);

  // The command "دانلود" / "انصراف".
  void toggle();
  // The 1000 ms refresh of the percent label.
  void refreshPercent();

signals:
  // The signature check ended (tests wait for it).
  void verificationDone(const vorp::maintenance::UpdateSignatureCheck &result);

protected:
  void reject() override;

private:
  void onError(const QString &text);
  void onComplete();
  void onVerified(const UpdateSignatureCheck &result);
  void dropDownload();
  void backToIdle();

  vorp::ui::AppContext m_ctx;
  FileDownloader *m_downloader = nullptr;
  InstallerCheck *m_check = nullptr;
  QProgressBar *m_bar = nullptr;
  QLabel *m_percent = nullptr;
  QPushButton *m_download = nullptr;
  QPushButton *m_exit = nullptr;
  QTimer *m_percentTimer = nullptr;
  bool m_verifying = false;
  std::unique_ptr<QTemporaryDir> m_folder; // the download's own folder, while it has a file
  HeldFile m_held;                         // the downloaded file, from its check until it is started
};

} // namespace vorp::maintenance::ui
