#pragma once
// The subject-details inputs shared by the registration panel and the editing window: one input per
// IDE field with its caption label as buddy, laid out in reading order (right to left, top to bottom).

#include "store/Database.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace vorp::subjects::ui {

class SubjectForm : public QWidget {
  Q_OBJECT
public:
  enum class Mode {
    Registration, // code and age digits only (numeric key filter)
    Editing       // code read-only; age limited to 2 characters without a key filter
  };
  explicit SubjectForm(Mode mode, QWidget *parent = nullptr);

  // The form's values of every detail field; the sex list gives its shown text, the check box 0/1.
  store::Row values() const;
  // Shows a row; fields it lacks are shown empty. The sex list shows nothing for a value that is
  // not one of its two entries.
  void setValues(const store::Row &row);
  void clear() { setValues({}); }

  // The input bound to a field (QLineEdit, QComboBox or QCheckBox).
  QWidget *input(const QString &field) const { return m_inputs.value(field); }
  QLineEdit *lineEdit(const QString &field) const;
  QComboBox *sexList() const { return m_sex; }
  QCheckBox *noSchool() const { return m_noSchool; }

signals:
  // The user changed an input (not emitted by setValues).
  void edited();

private:
  QHash<QString, QWidget *> m_inputs;
  QComboBox *m_sex = nullptr;
  QCheckBox *m_noSchool = nullptr;
  bool m_loading = false;
};

} // namespace vorp::subjects::ui
