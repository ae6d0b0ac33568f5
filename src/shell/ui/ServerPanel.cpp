/*
 * Lets the user point the program folder at a database server: test a connection, save it, move
 * the folder's data files onto the server, or go back to the folder's files. open fills the form
 * from store::offeredServerUrl. address() turns the form into a checked ServerAddress. check()
 * connects once and reports what it found. usePassword can keep the typed password in the
 * credential store. writeConnection records the server URL for the folder. Each button handler
 * chains these steps in that order and stops at the first failure. Every outcome goes to the
 * result label through say(), either replacing its text or adding to it.
 */
#include "shell/ui/ServerPanel.h"
#include "base/Twips.h"
#include "base/ui/Messages.h"
#include "base/ui/Prompts.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SettingsPanel.h"
#include "shell/ui/SettingsTexts.h"
#include "shell/ui/Texts.h"
#include "store/RegisterPlace.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "store/ServerMigration.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vorp::shell::ui {
namespace txt = texts::settings;

namespace {

// A wait cursor and the panel's text painted before a step that takes a while.
class Busy {
public:
  Busy() {
    // Processing events without user input lets pending paints, such as a message say() just set,
    // show before the blocking call. Clicks cannot reach the panel while it runs.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  // Busy is used only as a scoped local, so the cursor comes back however the guarded call
  // returns.
  ~Busy() { QApplication::restoreOverrideCursor(); }
};

} // namespace

ServerPanel::ServerPanel(MainWindow &main) : QFrame(&main), m_main(main) {
  setObjectName(QStringLiteral("serverPanel"));
  markAsPanel(this);
  auto *root = new QVBoxLayout(this);
  auto *title = new QLabel(t(txt::ServerTitle), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setAlignment(Qt::AlignCenter);
  root->addWidget(title);
  m_now = new QLabel(this);
  m_now->setObjectName(QStringLiteral("serverNow"));
  m_now->setWordWrap(true);
  root->addWidget(m_now);

  auto *form = new QFormLayout();
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // The label becomes the buddy of `named`: the field itself, or the inner box of a compound row.
  // The label text without its colon becomes that widget's accessible name.
  auto addRow = [&](const char *caption, QWidget *field, QWidget *named = nullptr) {
    auto *label = new QLabel(t(caption), this);
    named = named ? named : field;
    label->setBuddy(named);
    named->setAccessibleName(label->text().remove(QLatin1Char(':')).trimmed());
    form->addRow(label, field);
  };
  // Addresses, names and paths are typed left to right.
  auto ltrBox = [&](const char *name) {
    auto *box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setLayoutDirection(Qt::LeftToRight);
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return box;
  };
  m_host = ltrBox("serverHost");
  addRow(txt::LabelServerHost, m_host);
  m_port = new QSpinBox(this);
  m_port->setObjectName(QStringLiteral("serverPort"));
  // 1 to 65535 is the range of TCP ports. Without group separators, 5432 is not shown as "5,432".
  m_port->setRange(1, 65535);
  m_port->setLayoutDirection(Qt::LeftToRight);
  m_port->setGroupSeparatorShown(false);
  addRow(txt::LabelServerPort, m_port);
  m_database = ltrBox("serverDatabase");
  addRow(txt::LabelServerDatabase, m_database);
  m_user = ltrBox("serverUser");
  addRow(txt::LabelServerUser, m_user);
  m_password = ltrBox("serverPassword");
  m_password->setEchoMode(QLineEdit::Password);
  m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  addRow(txt::LabelServerPassword, m_password);
  m_tls = new QComboBox(this);
  m_tls->setObjectName(QStringLiteral("serverTls"));
  addRow(txt::LabelServerTls, m_tls);
  auto *caRow = new QWidget(this);
  auto *caLayout = new QHBoxLayout(caRow);
  caLayout->setContentsMargins(0, 0, 0, 0);
  m_ca = ltrBox("serverCa");
  m_chooseCa = new QPushButton(t(txt::BtnChooseCa), caRow);
  m_chooseCa->setObjectName(QStringLiteral("serverChooseCa"));
  m_chooseCa->setAccessibleName(t(txt::LabelServerCa).remove(QLatin1Char(':')).trimmed() + QLatin1Char(' ') +
                                t(txt::BtnChooseCa));
  caLayout->addWidget(m_ca, 1);
  caLayout->addWidget(m_chooseCa);
  addRow(txt::LabelServerCa, caRow, m_ca);
  // Cancelling the file chooser gives an empty path and leaves the box as it was. A chosen path is
  // shown with native separators, which address() converts back.
  connect(m_chooseCa, &QPushButton::clicked, this, [this] {
    const QString path = vorp::ui::prompts().openFile(&m_main, t(txt::LabelServerCa).remove(QLatin1Char(':')).trimmed(),
                                                      m_ca->text(), QStringLiteral("*.crt *.pem"));
    if (!path.isEmpty())
      m_ca->setText(QDir::toNativeSeparators(path));
  });
  // Switching the encryption mode enables or disables the certificate inputs at once.
  connect(m_tls, &QComboBox::currentIndexChanged, this, &ServerPanel::updateCaState);
  root->addLayout(form);
  m_keep = new QCheckBox(t(txt::KeepPassword), this);
  m_keep->setObjectName(QStringLiteral("serverKeepPassword"));
  root->addWidget(m_keep);

  // Each tuple gives a caption, an object name and the handler; every call adds one row of
  // buttons.
  auto addButtons = [&](std::initializer_list<std::tuple<const char *, const char *, void (ServerPanel::*)()>> list) {
    auto *row = new QHBoxLayout();
    for (const auto &[caption, name, slot] : list) {
      auto *b = new QPushButton(t(caption), this);
      b->setObjectName(QString::fromLatin1(name));
      connect(b, &QPushButton::clicked, this, slot);
      row->addWidget(b);
    }
    root->addLayout(row);
  };
  addButtons({{txt::BtnServerTest, "serverTest", &ServerPanel::testConnection},
              {txt::BtnServerSave, "serverSave", &ServerPanel::saveConnection}});
  addButtons({{txt::BtnServerMigrate, "serverMigrate", &ServerPanel::migrateFolder},
              {txt::BtnServerUseFolder, "serverUseFolder", &ServerPanel::useFolderFiles}});

  // What a step found or what went wrong; selectable so that it can be read out and copied.
  m_result = new QLabel(this);
  m_result->setObjectName(QStringLiteral("serverResult"));
  m_result->setAccessibleName(t(txt::ServerResultName));
  m_result->setWordWrap(true);
  m_result->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_result->setMinimumHeight(twips::toPx(600));
  m_result->setAlignment(Qt::AlignRight | Qt::AlignTop);
  root->addWidget(m_result, 1);

  auto *close = new QPushButton(t(txt::BtnClose), this);
  close->setObjectName(QStringLiteral("serverClose"));
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  root->addWidget(close, 0, Qt::AlignCenter);
}

void ServerPanel::fill(const QString &url) {
  auto parsed = store::parseServerUrl(url);
  // A URL that does not parse leaves a default address. Only in that case is "vorp" offered as the
  // database name.
  const store::ServerAddress a = parsed ? *parsed : store::ServerAddress{};
  m_host->setText(a.host);
  m_port->setValue(a.port);
  m_database->setText(parsed ? a.database : QStringLiteral("vorp"));
  m_user->setText(a.user);
  // The password box always starts empty, even when a saved connection is shown.
  m_password->clear();
  m_ca->setText(QDir::toNativeSeparators(a.sslrootcert));
  // The blocker keeps currentIndexChanged quiet while the list is rebuilt. updateCaState is
  // therefore called explicitly at the end.
  const QSignalBlocker block(m_tls);
  m_tls->clear();
  m_tls->addItem(t(txt::TlsRequire), QStringLiteral("require"));
  m_tls->addItem(t(txt::TlsVerifyFull), QStringLiteral("verify-full"));
  // A mode the list does not offer stays as the file has it, unless the user picks another.
  if (m_tls->findData(a.sslmode) < 0)
    m_tls->addItem(t(txt::TlsOther).arg(a.sslmode), a.sslmode);
  // The mode from the file is always in the list by now, so findData finds it and it becomes the
  // current item.
  m_tls->setCurrentIndex(m_tls->findData(a.sslmode));
  updateCaState();
}

void ServerPanel::updateCaState() {
  // Only modes that start with "verify-" use the CA file. With "require", both the box and its
  // button are disabled.
  const bool verifies = m_tls->currentData().toString().startsWith(QLatin1String("verify-"));
  m_ca->setEnabled(verifies);
  m_chooseCa->setEnabled(verifies);
}

void ServerPanel::open() {
  fill(store::offeredServerUrl(m_main.dir()));
  m_now->setText(store::registerNowText(m_main.dir()) + QLatin1Char('\n') + t(txt::ServerNextStart));
  m_result->clear();
  // The keep box is cleared at each opening, so a password goes to the credential store only when
  // the user ticks it again.
  m_keep->setChecked(false);
  placePanel(m_main, this, QRect(120, 640, 7560, 7800));
  show();
  raise();
  m_host->setFocus();
}

void ServerPanel::say(const QString &text) {
  m_result->setText(text);
  // The label is repainted at once because the steps that follow can block the event loop.
  m_result->repaint();
}

Result<store::ServerAddress> ServerPanel::address() const {
  using R = Result<store::ServerAddress>;
  store::ServerAddress a;
  a.host = QDir::fromNativeSeparators(m_host->text().trimmed());
  a.port = m_port->value();
  a.database = m_database->text().trimmed();
  a.user = m_user->text().trimmed();
  a.sslmode = m_tls->currentData().toString();
  // Host, database and user are checked in that order, and the first empty one gives the failure
  // text.
  if (a.host.isEmpty())
    return R::failure(t(txt::ServerNeedsHost));
  if (a.database.isEmpty())
    return R::failure(t(txt::ServerNeedsDatabase));
  if (a.user.isEmpty())
    return R::failure(t(txt::ServerNeedsUser));
  if (a.sslmode.startsWith(QLatin1String("verify-"))) {
    // The CA path is read only for verify modes. A path left in the disabled box is dropped for
    // "require".
    a.sslrootcert = QDir::fromNativeSeparators(m_ca->text().trimmed());
    if (a.sslrootcert.isEmpty())
      return R::failure(t(txt::ServerNeedsCa));
  }
  return a;
}

bool ServerPanel::check(const store::ServerAddress &a, qint64 *subjects) {
  say(t(txt::ServerTesting));
  // A typed password goes to store::rememberPassword before the connection attempt, so the check
  // can use it.
  if (!m_password->text().isEmpty())
    store::rememberPassword(a, m_password->text());
  Result<store::ServerCheck> found = [&] {
    const Busy busy;
    // The panel has its own password box: a refused password is said here, not asked again.
    const store::WithoutPasswordPrompt noQuestion;
    return store::checkServer(a.url());
  }();
  if (!found) {
    // The plain-language problem comes first, followed by the raw error text set left to right.
    say(store::serverProblemText(a.display(), found.error()) + QLatin1Char('\n') + texts::ltr(found.error()));
    return false;
  }
  QStringList lines{t(txt::ServerReached).arg(found->server)};
  lines << t(found->localSocket ? txt::ServerLocalSocket
             : found->encrypted ? txt::ServerEncrypted
                                : txt::ServerNotEncrypted);
  // A missing register, an empty one and a register with subjects each get their own line.
  if (!found->hasRegister)
    lines << t(txt::ServerEmpty);
  else if (found->subjects == 0)
    lines << t(txt::ServerNoSubjects);
  else
    lines << t(txt::ServerSubjects).arg(found->subjects);
  say(lines.join(QLatin1Char('\n')));
  if (subjects)
    *subjects = found->hasRegister ? found->subjects : -1;
  return true;
}

void ServerPanel::usePassword(const store::ServerAddress &a, QString *note) {
  // Nothing happens, and note stays empty, unless a password was typed and the keep box is ticked.
  if (m_password->text().isEmpty() || !m_keep->isChecked())
    return;
  const Status kept = [&] {
    const Busy busy;
    return store::keepInCredentialStore(a, m_password->text());
  }();
  *note = kept ? t(txt::PasswordKept) : t(txt::PasswordNotKept).arg(kept.error());
}

bool ServerPanel::writeConnection(const store::ServerAddress &a) {
  const QString folder = m_main.dir().path();
  if (auto s = store::setServerOfFolder(folder, a.url()); !s) {
    // Both outcomes are added after the check's report, so that report stays visible.
    say(m_result->text() + QStringLiteral("\n\n") + t(txt::ServerNotSaved).arg(s.error()));
    return false;
  }
  say(m_result->text() + QStringLiteral("\n\n") +
      t(txt::ServerSaved).arg(QLatin1String(store::ConnectionFile), a.display()));
  return true;
}

// Test only connects and may keep the password; the folder's server setting is left as it is.
void ServerPanel::testConnection() {
  auto a = address();
  if (!a) {
    say(a.error());
    return;
  }
  if (!check(*a))
    return;
  QString note;
  usePassword(*a, &note);
  if (!note.isEmpty())
    say(m_result->text() + QLatin1Char('\n') + note);
}

void ServerPanel::saveConnection() {
  auto a = address();
  if (!a) {
    say(a.error());
    return;
  }
  // A connection that does not work now would stop the next start: saved only when the user says so.
  if (!check(*a) && !vorp::ui::askYesNo(&m_main, t(txt::AttentionTitle), t(txt::ServerSaveAnyway).arg(m_result->text()),
                                        vorp::ui::Icon::Warning))
    return;
  QString note;
  usePassword(*a, &note);
  if (!note.isEmpty())
    say(m_result->text() + QLatin1Char('\n') + note);
  // A write failure is shown in the label by writeConnection itself.
  writeConnection(*a);
}

void ServerPanel::useFolderFiles() {
  const QString folder = m_main.dir().path();
  // An empty server setting means the folder's own files are already in use, so nothing is asked
  // or written.
  if (store::serverOfFolder(folder).isEmpty()) {
    say(t(txt::UseFolderAlready));
    return;
  }
  if (!vorp::ui::askYesNo(&m_main, t(txt::AttentionTitle), t(txt::UseFolderAsk)))
    return;
  // Writing an empty URL switches the folder back to its own files.
  if (auto s = store::setServerOfFolder(folder, QString()); !s) {
    say(t(txt::ServerNotSaved).arg(s.error()));
    return;
  }
  say(t(txt::UseFolderDone));
}

void ServerPanel::migrateFolder() {
  auto a = address();
  if (!a) {
    say(a.error());
    return;
  }
  const ProgramDir folder(m_main.dir().path());
  // All three data files must be in the folder, or nothing is moved.
  for (const char *file : {store::schema::file::Subjects, store::schema::file::Settings, store::schema::file::Norms})
    if (!QFile::exists(folder.file(QLatin1String(file)))) {
      say(t(txt::MigrateNoFiles));
      return;
    }
  qint64 subjects = 0;
  if (!check(*a, &subjects))
    return;
  // A register in use on the server is never overwritten by a folder's.
  if (subjects > 0) {
    say(t(txt::MigrateRefused).arg(a->display()).arg(subjects));
    return;
  }
  if (!vorp::ui::askYesNo(&m_main, t(txt::AttentionTitle), t(txt::MigrateAsk).arg(a->display())))
    return;
  say(t(txt::Migrating));
  // The migration runs under the wait cursor and never asks for a password. A refused password
  // shows up as a failure here.
  auto report = [&] {
    const Busy busy;
    const store::WithoutPasswordPrompt noQuestion;
    return store::migrateToServer(folder, a->url());
  }();
  if (!report) {
    say(t(txt::MigrateFailed).arg(texts::ltr(report.error())));
    return;
  }
  QStringList lines{t(txt::MigrateDone).arg(report->server)};
  for (const store::MigratedTable &table : report->tables)
    lines << t(txt::MigrateTableLine).arg(table.file, table.table).arg(table.rows);
  say(lines.join(QLatin1Char('\n')));
  QString note;
  usePassword(*a, &note);
  if (!note.isEmpty())
    say(m_result->text() + QLatin1Char('\n') + note);
  // The server is used from the folder only after this second Yes. Otherwise the data sits on the
  // server unused.
  if (vorp::ui::askYesNo(&m_main, t(txt::AttentionTitle), t(txt::MigrateSaveAsk)))
    writeConnection(*a);
}

} // namespace vorp::shell::ui
