#pragma once
// The main window's menu reaches the other subsystems through these hooks. Each subsystem's
// ui/Install.cpp fills its own; a hook left empty makes its button do nothing.

#include <QString>
#include <functional>

class QWidget;

namespace vorp::ui {

class MainWindow;

struct Features {
  // Panels that live inside the main window, created once when it loads (hidden by the panel reset).
  std::function<QWidget *(MainWindow &)> registrationPanel;
  std::function<QWidget *(MainWindow &)> settingsPanel;
  // Called by the panel reset so that a panel can drop what was typed and not saved.
  std::function<void(MainWindow &)> onPanelReset;

  std::function<void(MainWindow &)> startRegistration; // "ثبت آزمودني جديد"
  std::function<void(MainWindow &)> editSubjects;      // "ويرايش مشخصات آزمودنيها"
  std::function<void(MainWindow &)> runTest;           // "اجراي تست" (register not empty)
  std::function<void(MainWindow &)> scoring;           // "کليد گذاري" (register not empty)
  std::function<void(MainWindow &)> showCode;          // "نمايش کد آزمودني" (answers not empty)
  std::function<void(MainWindow &)> answerSheet;       // "پاسخنامه"
  std::function<void(MainWindow &)> subjectFile;       // "فايل آزمودني"
  std::function<void(MainWindow &)> settings;          // "تنظيمات"
  std::function<void(MainWindow &)> about;             // "درباره ما"
  std::function<void(MainWindow &)> update;            // "بروز رساني"
  // The exit window. When empty, leaving ends the program.
  std::function<void(MainWindow &)> exitWindow;
};

Features &features();
// Fills features() from every subsystem; called once by the program and by the tests.
void installAllFeatures();

} // namespace vorp::ui
