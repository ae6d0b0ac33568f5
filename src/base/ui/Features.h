#pragma once
// The main window's menu reaches the subsystems through these hooks. The program fills them once at
// start (shell/ui/Features.h: installAllFeatures); a hook left empty makes its button do nothing.

#include <QString>
#include <functional>

class QWidget;

namespace vorp::ui {

class Host;

struct Features {
  // Panels that live inside the main window, created once when it loads (hidden by the panel reset).
  std::function<QWidget *(Host &)> registrationPanel;
  std::function<QWidget *(Host &)> settingsPanel;
  // Called by the panel reset so that a panel can drop what was typed and not saved.
  std::function<void(Host &)> onPanelReset;

  std::function<void(Host &)> startRegistration; // "ثبت آزمودني جديد"
  std::function<void(Host &)> editSubjects;      // "ويرايش مشخصات آزمودنيها"
  std::function<void(Host &)> competence;        // "فعاليتها و توانمنديها" (a subject's competence record)
  std::function<void(Host &)> runTest;           // "اجراي تست" (register not empty)
  std::function<void(Host &)> scoring;           // "کليد گذاري" (register not empty)
  std::function<void(Host &)> showCode;          // "نمايش کد آزمودني" (answers not empty)
  std::function<void(Host &)> answerSheet;       // "پاسخنامه"
  std::function<void(Host &)> subjectFile;       // "فايل آزمودني"
  std::function<void(Host &)> settings;          // "تنظيمات"
  std::function<void(Host &)> about;             // "درباره ما"
  std::function<void(Host &)> update;            // "بروز رساني"
  // The exit window. When empty, leaving ends the program.
  std::function<void(Host &)> exitWindow;
};

Features &features();

} // namespace vorp::ui
