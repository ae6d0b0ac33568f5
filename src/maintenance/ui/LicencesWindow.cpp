/*
 * Shows a read-only, right-to-left table with one row for each part from thirdPartyParts and its
 * licence, a selectable label saying where the full texts are, and a close button. Closing rejects
 * the dialog.
 */
#include "maintenance/ui/LicencesWindow.h"
#include "base/Texts.h"
#include "maintenance/Texts.h"
#include "maintenance/ThirdParty.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vorp::maintenance::ui {

LicencesWindow::LicencesWindow(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Licences"));
  setWindowTitle(t(texts::LicencesTitle));
  setLayoutDirection(Qt::RightToLeft);

  const auto parts = thirdPartyParts();
  // One row for each part, two columns: name and licence.
  m_table = new QTableWidget(int(parts.size()), 2, this);
  m_table->setObjectName(QStringLiteral("licencesTable"));
  m_table->setAccessibleName(t(texts::LicencesTitle));
  m_table->setHorizontalHeaderLabels({t(texts::LicencesPart), t(texts::LicencesLicence)});
  // Whole rows are selected and no cell can be edited.
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->verticalHeader()->hide();
  for (int row = 0; row < parts.size(); ++row) {
    // Names and licences are Latin text; they read left to right inside the right-to-left table.
    for (auto [col, text] : {std::pair{0, parts[row].name}, std::pair{1, parts[row].licence}}) {
      auto *item = new QTableWidgetItem(vorp::texts::ltr(text));
      item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      m_table->setItem(row, col, item);
    }
  }
  m_table->resizeColumnsToContents();
  m_table->horizontalHeader()->setStretchLastSection(true);
  // The first cell starts as current, so keyboard movement starts on the first row.
  m_table->setCurrentCell(0, 0);

  // The label's text can be selected, so the path of the texts can be copied.
  auto *where = new QLabel(t(texts::LicencesWhere).arg(vorp::texts::ltr(licencesPlace())), this);
  where->setObjectName(QStringLiteral("licencesPlace"));
  where->setWordWrap(true);
  where->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  auto *buttons = new QDialogButtonBox(this);
  // The rejected signal that closes the dialog comes from this button's reject role.
  auto *close = buttons->addButton(QString::fromUtf8(vorp::texts::BtnClose), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("closeButton"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_table);
  layout->addWidget(where);
  layout->addWidget(buttons);
  // An opening size only; the dialog can still be resized.
  resize(560, 460);
}

} // namespace vorp::maintenance::ui
