#pragma once
// A form's identity as its QR code carries it: "VF", the layout version (one digit, base 36), the
// page (one digit) and the form id, e.g. "VF12" + "3F9A0C17B25E64D8". The form
// id is random and says nothing about the child; the register keeps which child it was printed for.

#include <QString>
#include <optional>

namespace vorp::paperform {

// A fresh random form id: 16 upper-case hex digits from the system's secure random source.
QString newFormId();

QString codePayload(const QString &formId, int page, int version = -1 /* this program's */);

struct PageIdentity {
  QString formId;
  int page = 0;
  int version = 0;
};
// The identity in a QR code's text; none when the text is not a form page's code.
std::optional<PageIdentity> parsePayload(const QString &text);

} // namespace vorp::paperform
