#pragma once
// The server-connection sub-panel of the settings: where a clinic's register on a PostgreSQL server
// is (server, port, database, user, TLS), a test of the connection that says plainly what failed,
// saving it into the folder's connection file (never the password, which goes to the system's
// credential store or is asked at each start), going back to the folder's own files, and moving
// the folder's register onto the server. A saved change takes effect at the next start.

#include "base/Result.h"

#include <QFrame>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vorp::store {
struct ServerAddress;
}

namespace vorp::shell::ui {

class MainWindow;

class ServerPanel : public QFrame {
  Q_OBJECT
public:
  explicit ServerPanel(MainWindow &main);
  // Fills the inputs from the folder's connection file (or the server this run uses) and shows the panel.
  void open();

  void testConnection();
  void saveConnection();
  void useFolderFiles();
  void migrateFolder();

  QLineEdit *hostBox() const { return m_host; }
  QSpinBox *portBox() const { return m_port; }
  QLineEdit *databaseBox() const { return m_database; }
  QLineEdit *userBox() const { return m_user; }
  QLineEdit *passwordBox() const { return m_password; }
  QComboBox *tlsBox() const { return m_tls; }
  QLineEdit *caBox() const { return m_ca; }
  QCheckBox *keepPasswordBox() const { return m_keep; }
  QLabel *resultLabel() const { return m_result; }

private:
  // The address the inputs name; the failure says in Persian what is missing.
  Result<store::ServerAddress> address() const;
  void fill(const QString &url);
  void say(const QString &text);
  void updateCaState();
  // Tests the address; the result is said in the panel. On success also gives the register's
  // subject count (-1 when the database has no register yet).
  bool check(const store::ServerAddress &a, qint64 *subjects = nullptr);
  // Keeps the typed password for this run and, when asked, in the credential store.
  void usePassword(const store::ServerAddress &a, QString *note);
  bool writeConnection(const store::ServerAddress &a);

  MainWindow &m_main;
  QLabel *m_now = nullptr;
  QLineEdit *m_host = nullptr;
  QSpinBox *m_port = nullptr;
  QLineEdit *m_database = nullptr;
  QLineEdit *m_user = nullptr;
  QLineEdit *m_password = nullptr;
  QComboBox *m_tls = nullptr;
  QLineEdit *m_ca = nullptr;
  QPushButton *m_chooseCa = nullptr;
  QCheckBox *m_keep = nullptr;
  QLabel *m_result = nullptr;
};

} // namespace vorp::shell::ui
