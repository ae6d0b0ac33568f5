/*
 * A top-level, fixed-size window that copies the subject database to a backup file or restores it
 * from one, and lists and deletes safety copies. Construction builds two path rows, a
 * date-and-time display, a hidden progress bar and two overlay panels (help and safety copies)
 * shown on demand. backup and restore check their input and ask for confirmation, then run the
 * copy inside whileCopying. whileCopying disables the window's direct children, shows progress and
 * processes events between blocks. A successful copy ends in finish, which reports, calls
 * endProgram and closes. Closing any other way calls endProgram once, and closing is refused while
 * m_busy is set.
 */
#include "maintenance/ui/BackupWindow.h"
#include "base/Clock.h"
#include "base/Texts.h"
#include "base/Twips.h"
#include "base/ui/Messages.h"
#include "base/ui/Prompts.h"
#include "base/ui/Skinning.h"
#include "calendar/PersianDate.h"
#include "maintenance/Backup.h"
#include "maintenance/Texts.h"
#include "maintenance/ui/Look.h"
#include "maintenance/ui/ProgramEnd.h"
#include "store/ProgramFiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vorp::maintenance::ui {
namespace {
// The caption of the program's own questions and notices.
QString appTitle() { return QCoreApplication::applicationName(); }

// autoDefault is off, so Enter in a path box does not press one of these buttons.
QPushButton *command(const char *caption, const char *name, QWidget *parent) {
  auto *b = new QPushButton(t(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}
} // namespace

BackupWindow::BackupWindow(ProgramDir dir, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dir(std::move(dir)) {
  // The window deletes itself when closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("Frmbackup"));
  setWindowTitle(t(texts::BackupCaption));
  setFixedSize(twips::size(7800, 3700));
  // The date is fixed when the window opens. refreshClock and defaultName use it, so the shown
  // date and the proposed file name keep the opening day even past midnight, while the time
  // follows the clock.
  m_openedOn = Clock::now().date();
  // The dialogs open in the backup folder; a folder that cannot be made is said when browsing.
  ensureBackupFolder(m_dir);
  buildUi();
  vorp::ui::applyCurrentSkin(this, m_dir);
  m_clock = new QTimer(this);
  // The clock ticks once a second; the direct call below fills the labels at once instead of after
  // the first tick.
  m_clock->setInterval(1000);
  connect(m_clock, &QTimer::timeout, this, &BackupWindow::refreshClock);
  m_clock->start();
  refreshClock();
}

void BackupWindow::buildUi() {
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(14, 14, 14, 12);
  root->setSpacing(10);

  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(12);
  // One row per direction: caption, path box, "---" and the command.
  auto pathRow = [&](int row, const char *caption, const char *boxName, const char *browseName,
                     const char *commandCaption, const char *commandName, void (BackupWindow::*browse)(),
                     void (BackupWindow::*run)()) {
    auto *label = new QLabel(t(caption), this);
    auto *box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(boxName));
    box->setLayoutDirection(Qt::LeftToRight); // a path reads from left to right
    label->setBuddy(box);
    auto *browseButton = command(texts::Browse, browseName, this);
    // The browse buttons share a caption, so their accessible names add the row's caption to tell
    // them apart.
    browseButton->setAccessibleName(t(caption) + QStringLiteral(" ") + t(texts::Browse));
    browseButton->setFixedWidth(twips::toPx(600));
    auto *runButton = command(commandCaption, commandName, this);
    runButton->setMinimumWidth(twips::toPx(1500));
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(browseButton, row, 2);
    grid->addWidget(runButton, row, 3);
    connect(browseButton, &QPushButton::clicked, this, browse);
    connect(runButton, &QPushButton::clicked, this, run);
    return box;
  };
  m_backupPath = pathRow(0, texts::BackupPathCaption, "backupPath", "browseBackup", texts::BtnBackup, "backupButton",
                         &BackupWindow::browseBackup, &BackupWindow::backup);
  m_restorePath = pathRow(1, texts::RestorePathCaption, "restorePath", "browseRestore", texts::BtnRestore,
                          "restoreButton", &BackupWindow::browseRestore, &BackupWindow::restore);
  // The path box column takes all extra width.
  grid->setColumnStretch(1, 1);
  root->addLayout(grid);

  auto *clockRow = new QHBoxLayout;
  m_date = new QLabel(this);
  m_date->setObjectName(QStringLiteral("dateLabel"));
  m_time = new QLabel(this);
  m_time->setObjectName(QStringLiteral("timeLabel"));
  m_date->setFont(headingFont(m_date, 3));
  m_time->setFont(headingFont(m_time, 3));
  clockRow->addStretch();
  clockRow->addWidget(m_date);
  clockRow->addSpacing(24);
  clockRow->addWidget(m_time);
  clockRow->addStretch();
  root->addLayout(clockRow);

  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("copyProgress"));
  // The range is 0 to 100 because whileCopying sets a percentage.
  m_progress->setRange(0, 100);
  m_progress->setAccessibleName(t(texts::CopyProgressName));
  m_progress->hide();
  root->addWidget(m_progress);
  root->addStretch();

  auto *bottom = new QHBoxLayout;
  auto *help = command(texts::BtnHelp, "helpButton", this);
  auto *leave = command(texts::BtnExit, "exitButton", this);
  m_safetyButton = command(texts::BtnSafetyCopies, "safetyCopiesButton", this);
  bottom->addWidget(help);
  bottom->addWidget(m_safetyButton);
  bottom->addStretch();
  bottom->addWidget(leave);
  root->addLayout(bottom);

  // The help panel lies over the window while it is shown.
  m_help = new QFrame(this);
  m_help->setObjectName(QStringLiteral("helpPanel"));
  m_help->setFrameShape(QFrame::Box);
  // The background is filled so that the panel hides the widgets under it.
  m_help->setAutoFillBackground(true);
  auto *hl = new QVBoxLayout(m_help);
  m_helpText = new QPlainTextEdit(m_help);
  m_helpText->setObjectName(QStringLiteral("helpText"));
  m_helpText->setReadOnly(true);
  m_helpText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_helpText->setAccessibleName(t(texts::BtnHelp));
  // The help text is built with CRLF line ends by helpTextCrLf, and is turned back to plain
  // newlines for the text box.
  m_helpText->setPlainText(helpTextCrLf().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  auto *closeHelp = command(texts::BtnHelpClose, "helpClose", m_help);
  hl->addWidget(m_helpText);
  hl->addWidget(closeHelp, 0, Qt::AlignLeft);
  m_help->hide();

  connect(help, &QPushButton::clicked, this, [this] {
    // The panel covers the window inset 8 pixels; resizeEvent keeps that rectangle.
    m_help->setGeometry(rect().adjusted(8, 8, -8, -8));
    m_help->show();
    m_help->raise();
  });
  connect(closeHelp, &QPushButton::clicked, m_help, &QWidget::hide);
  connect(leave, &QPushButton::clicked, this, &QWidget::close);
  buildSafetyPanel();
  connect(m_safetyButton, &QPushButton::clicked, this, &BackupWindow::showSafetyCopies);
}

void BackupWindow::buildSafetyPanel() {
  // Like the help panel, it lies over the window while it is shown.
  m_safety = new QFrame(this);
  m_safety->setObjectName(QStringLiteral("safetyPanel"));
  m_safety->setFrameShape(QFrame::Box);
  m_safety->setAutoFillBackground(true);
  auto *layout = new QVBoxLayout(m_safety);
  auto *heading = new QLabel(t(texts::SafetyCopiesHeading), m_safety);
  heading->setWordWrap(true);
  m_safetyList = new QTreeWidget(m_safety);
  m_safetyList->setObjectName(QStringLiteral("safetyList"));
  m_safetyList->setAccessibleName(t(texts::SafetyCopiesList));
  m_safetyList->setRootIsDecorated(false);
  m_safetyList->setTextElideMode(Qt::ElideMiddle); // a long file name keeps its start and its end
  // Extended selection lets several copies be deleted in one go.
  m_safetyList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_safetyList->setHeaderLabels(
      {t(texts::ColumnDate), t(texts::ColumnTime), t(texts::ColumnSize), t(texts::ColumnFile)});
  m_safetyList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_safetyList->header()->setStretchLastSection(true);
  heading->setBuddy(m_safetyList);
  auto *buttons = new QHBoxLayout;
  auto *remove = command(texts::BtnDeleteSafetyCopies, "deleteSafetyCopies", m_safety);
  auto *close = command(texts::BtnHelpClose, "safetyClose", m_safety);
  buttons->addWidget(remove);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addWidget(heading);
  layout->addWidget(m_safetyList, 1);
  layout->addLayout(buttons);
  m_safety->hide();
  connect(remove, &QPushButton::clicked, this, &BackupWindow::deleteChosenSafetyCopies);
  connect(close, &QPushButton::clicked, this, [this] {
    m_safety->hide();
    // Focus returns to the button that opened the panel.
    m_safetyButton->setFocus();
  });
}

void BackupWindow::showSafetyCopies() {
  // The list is rebuilt on every opening, so it reflects the folder as it is now.
  refreshSafetyCopies();
  m_safety->setGeometry(rect().adjusted(8, 8, -8, -8));
  m_safety->show();
  m_safety->raise();
  m_safetyList->setFocus();
}

void BackupWindow::refreshSafetyCopies() {
  m_safetyList->clear();
  const QList<SafetyCopy> copies = safetyCopies(m_dir);
  for (const SafetyCopy &c : copies) {
    // Sizes are in megabytes with one decimal, using the C locale. For example, 5,242,880 bytes
    // gives 5.0.
    const QString size =
        QLocale::c().toString(double(c.size) / (1024.0 * 1024.0), 'f', 1) + QLatin1Char(' ') + t(texts::Megabytes);
    auto *item = new QTreeWidgetItem(m_safetyList,
                                     {calendar::persianDate(c.when.date(), 4),
                                      QLocale::c().toString(c.when.time(), t(texts::SafetyTimeFormat)), size, c.name});
    // The file name is kept under UserRole in column 0. deleteChosenSafetyCopies reads it from
    // there, and the notice row carries none.
    item->setData(0, Qt::UserRole, c.name);
  }
  if (copies.isEmpty()) {
    auto *none = new QTreeWidgetItem(m_safetyList, {t(texts::NoSafetyCopies)});
    none->setFlags(Qt::ItemIsEnabled); // a notice, not a copy: it cannot be chosen
    none->setFirstColumnSpanned(true);
  } else {
    // The first row becomes current without being selected (NoUpdate), so the keyboard starts
    // there but nothing is chosen for deletion.
    m_safetyList->setCurrentItem(m_safetyList->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
  }
}

void BackupWindow::deleteChosenSafetyCopies() {
  QStringList names;
  for (QTreeWidgetItem *item : m_safetyList->selectedItems())
    if (const QString name = item->data(0, Qt::UserRole).toString(); !name.isEmpty())
      names << name;
  if (names.isEmpty()) {
    vorp::ui::information(this, appTitle(), t(texts::MsgChooseSafetyCopies));
    return;
  }
  if (!vorp::ui::askYesNo(this, appTitle(), t(texts::AskDeleteSafetyCopies).arg(names.size())))
    return;
  const Status deleted = deleteSafetyCopies(m_dir, names);
  // The list is rebuilt before any error is shown, so copies already deleted disappear even if
  // others failed.
  refreshSafetyCopies();
  if (!deleted)
    vorp::ui::error(this, t(texts::TitleError),
                    t(texts::MsgSafetyCopiesNotDeleted) + QLatin1Char('\n') + deleted.error());
}

QString BackupWindow::helpTextCrLf() {
  QString s;
  for (const char *line : texts::HelpLines)
    s += t(line) + QStringLiteral("\r\n");
  return s;
}

// The proposed name combines the opening date with the current time.
QString BackupWindow::defaultName() const { return defaultBackupName(m_openedOn, Clock::now().time()); }

void BackupWindow::refreshClock() {
  m_date->setText(calendar::persianDate(m_openedOn, 4));
  m_time->setText(backupTimeText(Clock::now().time()));
}

void BackupWindow::browseBackup() {
  // A folder that cannot be made is reported, but the dialog still opens.
  if (auto s = ensureBackupFolder(m_dir); !s)
    vorp::ui::warning(this, t(texts::ErrorTitle), s.error());
  const QString proposal = QDir(defaultBackupFolder(m_dir)).filePath(defaultName());
  const QString chosen = vorp::ui::prompts().saveFile(this, t(texts::BtnBackup), proposal, t(texts::BackupFilter));
  if (!chosen.isEmpty())
    m_backupPath->setText(chosen);
}

void BackupWindow::browseRestore() {
  if (auto s = ensureBackupFolder(m_dir); !s)
    vorp::ui::warning(this, t(texts::ErrorTitle), s.error());
  const QString chosen =
      vorp::ui::prompts().openFile(this, t(texts::BtnRestore), defaultBackupFolder(m_dir), t(texts::BackupFilter));
  if (!chosen.isEmpty())
    m_restorePath->setText(chosen);
}

// The template returns whatever the work returns (a Status for backup, a RestoreOutcome for
// restore). The work runs synchronously inside this call.
template <class Work> auto BackupWindow::whileCopying(Work work) {
  m_busy = true;
  const QList<QWidget *> inputs = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
  QList<QWidget *> locked;
  // Only direct children that are enabled now are disabled and remembered, so widgets already
  // disabled stay so afterwards. The progress bar is left alone.
  for (QWidget *w : inputs)
    if (w != m_progress && w->isEnabled()) {
      w->setEnabled(false);
      locked << w;
    }
  m_progress->show();
  m_progress->setValue(0);
  const CopyProgress progress = [this](qint64 done, qint64 total) {
    // With total zero the bar shows 100. For example, 3 of 12 blocks done gives 3*100/12 = 25.
    const int pct = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    // The bar is set only when the percentage changes.
    if (pct != m_progress->value())
      m_progress->setValue(pct);
    // Between blocks the window stays alive: it repaints and its clock goes on.
    QCoreApplication::processEvents();
  };
  // While this runs, processEvents can deliver a close request; closeEvent refuses it because
  // m_busy is set.
  auto result = work(progress);
  m_progress->hide();
  for (QWidget *w : locked)
    w->setEnabled(true);
  m_busy = false;
  return result;
}

void BackupWindow::backup() {
  const QString target = m_backupPath->text();
  // Emptiness is tested on the trimmed text, but the path is used as typed.
  if (target.trimmed().isEmpty()) {
    vorp::ui::warning(this, t(texts::TitleError), t(texts::MsgEnterBackupPath));
    return;
  }
  // A target that refuseProgramFile names is refused and reported by refusedTarget.
  if (vorp::ui::refusedTarget(this, store::refuseProgramFile(m_dir, target), target))
    return;
  // An existing file is replaced only after a yes. A no is reported as no backup made.
  if (QFileInfo::exists(target) && !vorp::ui::askYesNo(this, appTitle(), t(texts::AskReplaceBackup))) {
    vorp::ui::information(this, appTitle(), t(texts::MsgBackupNotMade));
    return;
  }
  const Status copied = whileCopying([&](const CopyProgress &p) { return backupDatabase(m_dir, target, p); });
  if (!copied) {
    vorp::ui::error(this, appTitle(), t(texts::CopyFailed) + QLatin1Char('\n') + copied.error());
    return;
  }
  finish(t(texts::MsgBackupMade));
}

void BackupWindow::restore() {
  const QString source = m_restorePath->text();
  if (source.trimmed().isEmpty()) {
    vorp::ui::warning(this, t(texts::TitleError), t(texts::MsgEnterRestorePath));
    return;
  }
  // The source is checked before the user is asked to confirm. restoreDatabase can still report
  // NotSubjectDatabase below.
  if (auto s = checkSubjectDatabase(source); !s) {
    vorp::ui::error(this, t(texts::TitleError), t(texts::MsgNotSubjectDatabase) + QLatin1Char('\n') + s.error());
    return;
  }
  if (!vorp::ui::askYesNo(this, appTitle(), t(texts::AskRestore))) {
    vorp::ui::information(this, appTitle(), t(texts::MsgRestoreNotDone));
    return;
  }
  const RestoreOutcome r = whileCopying([&](const CopyProgress &p) { return restoreDatabase(m_dir, source, p); });
  using F = RestoreOutcome::Failure;
  // Every failure leaves the window open for another try; only None goes on to finish.
  switch (r.failure) {
  case F::None:
    finish(t(texts::MsgRestoreDone));
    return;
  case F::NotSubjectDatabase:
    vorp::ui::error(this, t(texts::TitleError), t(texts::MsgNotSubjectDatabase) + QLatin1Char('\n') + r.error());
    return;
  case F::FolderInUse:
    vorp::ui::warning(this, t(texts::TitleError), t(texts::MsgFolderInUse) + QLatin1Char('\n') + r.error());
    return;
  case F::SafetyCopyFailed:
    vorp::ui::error(this, t(texts::TitleError), t(texts::MsgSafetyCopyFailed) + QLatin1Char('\n') + r.error());
    return;
  case F::DatabaseInUse:
    // This message is built from failureText of the outcome's status plus advice to close the
    // other forms.
    vorp::ui::warning(this, t(texts::TitleError),
                      vorp::ui::failureText(r.status) + QLatin1Char('\n') + t(texts::MsgCloseOtherForms));
    return;
  case F::CopyFailed:
    vorp::ui::error(this, appTitle(), t(texts::CopyFailed) + QLatin1Char('\n') + r.error());
    return;
  }
}

void BackupWindow::finish(const QString &message) {
  vorp::ui::information(this, appTitle(), message);
  // m_ended is set before close, so closeEvent does not call endProgram a second time.
  m_ended = true;
  endProgram();
  close();
}

void BackupWindow::closeEvent(QCloseEvent *e) {
  if (m_busy) {
    // The event is ignored while a copy is running, so the copy finishes first.
    e->ignore(); // a copy is running; it finishes first
    return;
  }
  e->accept();
  // Closing by the title bar or Exit ends the program here, once.
  if (!m_ended) {
    m_ended = true;
    endProgram();
  }
}

void BackupWindow::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape) {
    if (m_safety->isVisible()) { // Esc first leaves the panel, as its close button does
      m_safety->hide();
      m_safetyButton->setFocus();
      return;
    }
    // With no panel open, Escape closes the window and so goes through closeEvent.
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void BackupWindow::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  // While they exist, both panels are kept at the same inset rectangle they get when shown.
  for (QFrame *panel : {m_help, m_safety})
    if (panel)
      panel->setGeometry(rect().adjusted(8, 8, -8, -8));
}

} // namespace vorp::maintenance::ui
