#pragma once
// The settings panel of the main window: the clinic logo and its print flag, and the way into the
// theme, clinic-details, question-editor and server-connection sub-panels and the logo choice. Every sub-panel opens
// after the main window's panel reset, over this panel.

#include <QFrame>

class QCheckBox;
class QPushButton;

namespace vorp::shell::ui {

class MainWindow;
class ThemePanel;
class ClinicDetailsPanel;
class QuestionEditorPanel;
class ServerPanel;

// Places a panel of the main window at its rectangle in twips, moved clear of the menu column and
// the clinic heading (the heading must stay readable while the clinic name is typed).
void placePanel(MainWindow &main, QWidget *panel, const QRect &twipsRect);
// Gives a panel the frame every skin draws around panels.
void markAsPanel(QFrame *panel);

// The clinic logo drawn stretched to the box.
class LogoBox : public QWidget {
  Q_OBJECT
public:
  explicit LogoBox(const MainWindow &main, QWidget *parent);

protected:
  void paintEvent(QPaintEvent *) override;

private:
  const MainWindow &m_main;
};

class SettingsPanel : public QFrame {
  Q_OBJECT
public:
  explicit SettingsPanel(MainWindow &main);

  // Shows the panel over the main window (the menu command performs the panel reset first).
  void open();
  void openTheme();
  void openClinicDetails();
  void openQuestionEditor();
  void openServer();
  // Asks for a picture and makes it the clinic logo.
  void chooseLogo();

  ThemePanel *themePanel() const { return m_theme; }
  ClinicDetailsPanel *clinicDetailsPanel() const { return m_clinic; }
  QuestionEditorPanel *questionEditorPanel() const { return m_questions; }
  ServerPanel *serverPanel() const { return m_server; }
  QCheckBox *logoFlag() const { return m_flag; }
  LogoBox *logoBox() const { return m_logo; }

private:
  void reopen();
  void onFlagToggled(bool on);

  MainWindow &m_main;
  LogoBox *m_logo = nullptr;
  QCheckBox *m_flag = nullptr;
  ThemePanel *m_theme = nullptr;
  ClinicDetailsPanel *m_clinic = nullptr;
  QuestionEditorPanel *m_questions = nullptr;
  ServerPanel *m_server = nullptr;
};

} // namespace vorp::shell::ui
