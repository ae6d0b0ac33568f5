#pragma once
// The administrator's audit window: who did what to which child's record, and when, as the
// register's trail holds it. Filtered by child, person, action and dates; the shown entries saved
// as a CSV file a spreadsheet program opens with its Persian intact; and the chain of entries
// checked, naming the first one changed behind the program's back. Every value is in the table a
// screen reader walks, and the number of entries shown is said in a label.

#include "base/ui/AppContext.h"
#include "store/Audit.h"
#include "store/AuditAnchor.h"

#include <QDate>
#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vorp::maintenance::ui {

// An action of the trail in Persian words; one the program does not know is shown as stored.
QString auditActionText(const QString &action);
// The entry's server time (UTC) as this computer's local time: the Persian date and the time.
QString auditTimeText(const QString &serverTime);
// The entries as a CSV file's bytes: UTF-8 with a byte-order mark (so a spreadsheet program reads
// the Persian), a heading row, every cell kept text (a code typed as a formula stays a code).
QByteArray auditCsv(const QList<store::AuditEntry> &entries);

class AuditWindow : public QDialog {
  Q_OBJECT
public:
  explicit AuditWindow(vorp::ui::AppContext ctx, QWidget *parent = nullptr);

  QLineEdit *codeBox() const { return m_code; }
  QLineEdit *loginBox() const { return m_login; }
  QComboBox *actionBox() const { return m_action; }
  QLineEdit *fromBox() const { return m_from; }
  QLineEdit *toBox() const { return m_to; }
  QTableView *table() const { return m_table; }
  QLabel *countLabel() const { return m_count; }
  QLabel *chainLabel() const { return m_chain; }
  const QList<store::AuditEntry> &shown() const { return m_shown; }

  // Reads the entries the filter names; false when the filter or the read failed (said). The
  // opener calls it once the window is on screen, so that a failure is said over it.
  bool reload();
  // Shows these entries (what reload found).
  void showEntries(const QList<store::AuditEntry> &entries);
  // Asks for a file and writes the shown entries there.
  void exportShown();
  // Checks the chain, in itself and against the heads kept outside the register, and says what it
  // found in the chain label.
  void verifyChain();
  void showChain(const store::AuditCheck &check, const QList<store::AnchorCheck> &anchors = {});
  // Compares the chain with the heads kept outside the register only (quick: the window does it as
  // it shows the entries); a disagreement is shown at once. False when one disagrees.
  bool checkAnchors();

private:
  vorp::ui::AppContext m_ctx;
  QList<store::AuditEntry> m_shown;
  QLineEdit *m_code = nullptr;
  QLineEdit *m_login = nullptr;
  QComboBox *m_action = nullptr;
  QLineEdit *m_from = nullptr;
  QLineEdit *m_to = nullptr;
  QTableView *m_table = nullptr;
  QStandardItemModel *m_model = nullptr;
  QLabel *m_count = nullptr;
  QLabel *m_chain = nullptr;
};

} // namespace vorp::maintenance::ui
