#pragma once
// The main window's menu reaches the subsystems through these hooks (base/Hooks.h), which the
// program fills once at start (shell/ui/Features.h: installAllFeatures); a hook left empty makes its
// button do nothing.

#include "base/Hooks.h"

#include <QString>
#include <functional>

class QWidget;

namespace vorp::ui {

class Host;

struct Features {
  // A panel that lives inside the main window, made on first use (hidden by the panel reset).
  std::function<QWidget *(Host &)> registrationPanel;
  // Called by the panel reset so that a panel can drop what was typed and not saved.
  std::function<void(Host &)> onPanelReset;

  std::function<void(Host &)> startRegistration; // "ثبت آزمودنی جدید"
  std::function<void(Host &)> editSubjects;      // "ویرایش مشخصات آزمودنی‌ها"
  std::function<void(Host &)>
      competence; // "فعالیت‌ها و توانمندی‌ها" (a subject's competence record)
  std::function<void(Host &)> runTest;     // "اجرای تست" (register not empty)
  std::function<void(Host &)> scoring;     // "کلیدگذاری" (register not empty)
  std::function<void(Host &)> showCode;    // "نمایش کد آزمودنی" (answers not empty)
  std::function<void(Host &)> answerSheet; // "پاسخنامه"
  std::function<void(Host &)> subjectFile; // "فایل آزمودنی"
  std::function<void(Host &)> about;       // "درباره ما"
  std::function<void(Host &)> update;      // "به‌روزرسانی"
  std::function<void(Host &)> staff;       // the administrator's staff window
  std::function<void(Host &)> auditTrail;  // the administrator's audit window
  // The researcher's export of numbers without names; empty until it is built, and the command says so.
  std::function<void(Host &)> deidentifiedExport;
  // The exit window. When empty, leaving ends the program.
  std::function<void(Host &)> exitWindow;
  std::function<void(Host &)> history; // "سابقه اجراهای آزمون" (a child's administrations over time)
};

} // namespace vorp::ui
