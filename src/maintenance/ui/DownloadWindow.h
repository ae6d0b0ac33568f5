#pragma once
// The download window (Progress): fetches the installer with FileDownloader, shows the progress,
// and starts the installer only when its checksum matches the one published beside it and the
// user agrees; then the program ends so that the installer can replace it.

#include "maintenance/InstallerCheck.h"
#include "base/ui/AppContext.h"

#include <QDialog>
#include <QUrl>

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
  // Where the installer is saved: the program folder and the name from the address.
  QString targetPath() const;

  QProgressBar *bar() const { return m_bar; }
  QLabel *percentLabel() const { return m_percent; }
  QPushButton *downloadButton() const { return m_download; }
  FileDownloader *downloader() const { return m_downloader; }
  QTimer *percentTimer() const { return m_percentTimer; }
  bool verifying() const { return m_verifying; }

  // The command "دانلود" / "انصراف".
  void toggle();
  // The 1000 ms refresh of the percent label.
  void refreshPercent();

signals:
  // The checksum check ended (tests wait for it).
  void verificationDone(vorp::maintenance::InstallerCheck::Verdict verdict);

protected:
  void reject() override;

private:
  void onError(const QString &text);
  void onComplete();
  void onVerified(InstallerCheck::Verdict verdict, const QString &detail);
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
};

} // namespace vorp::maintenance::ui
