#include "paperform/FormId.h"

#include "paperform/FormLayout.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

namespace vorp::paperform {

namespace {
// Upper case letters and digits only, and twenty of them, so that the text fits the smallest QR
// code (21 modules, alphanumeric mode, error correction M): large modules read from afar.
constexpr auto Prefix = "VF";
} // namespace

QString newFormId() {
  quint32 words[2];
  QRandomGenerator::system()->fillRange(words);
  return QStringLiteral("%1%2").arg(words[0], 8, 16, QLatin1Char('0')).arg(words[1], 8, 16, QLatin1Char('0')).toUpper();
}

QString codePayload(const QString &formId, int page, int version) {
  return QStringLiteral("%1%2%3%4")
      .arg(QLatin1String(Prefix))
      .arg(version < 0 ? LayoutVersion : version, 1, 36)
      .arg(page)
      .arg(formId)
      .toUpper();
}

std::optional<PageIdentity> parsePayload(const QString &text) {
  static const QRegularExpression form(QStringLiteral("^VF([0-9A-Z])([1-9])([0-9A-F]{16})$"));
  const auto m = form.match(text);
  if (!m.hasMatch())
    return std::nullopt;
  return PageIdentity{m.captured(3), m.captured(2).toInt(), m.captured(1).toInt(nullptr, 36)};
}

} // namespace vorp::paperform
