/*
 * Turns a recorded form layout into JSON, and lists the answer fields the form asks for. toJson
 * walks each page's markers, code square, boxes and write-in frames, writing each rectangle as x,
 * y, w, h in points through rectJson, and gives every page the fixed A4 size. answerItems walks
 * the register's items in number order.
 */
#include "paperform/FormLayout.h"

#include <QJsonArray>

namespace vorp::paperform {

namespace {
// The four numbers are added to whatever object is passed in, so a box keeps its item and value
// beside its rectangle.
QJsonObject rectJson(const QRectF &r, QJsonObject o = {}) {
  o.insert(QStringLiteral("x"), r.x());
  o.insert(QStringLiteral("y"), r.y());
  o.insert(QStringLiteral("w"), r.width());
  o.insert(QStringLiteral("h"), r.height());
  return o;
}
} // namespace

QJsonObject toJson(const FormLayout &layout) {
  QJsonArray pages;
  for (const PageLayout &p : layout.pages) {
    QJsonArray markers, boxes, writeIns;
    for (const QRectF &m : p.markers)
      markers.append(rectJson(m));
    for (const BoxPlace &b : p.boxes)
      boxes.append(rectJson(b.rect, {{QStringLiteral("item"), b.item}, {QStringLiteral("value"), b.value}}));
    for (const WriteInPlace &w : p.writeIns)
      writeIns.append(rectJson(w.rect, {{QStringLiteral("item"), w.item}}));
    pages.append(QJsonObject{{QStringLiteral("page"), p.page},
                             {QStringLiteral("widthPt"), PageWidthPt},
                             {QStringLiteral("heightPt"), PageHeightPt},
                             {QStringLiteral("markers"), markers},
                             {QStringLiteral("code"), rectJson(p.code)},
                             {QStringLiteral("boxes"), boxes},
                             {QStringLiteral("writeIns"), writeIns}});
  }
  return {{QStringLiteral("formId"), layout.formId}, {QStringLiteral("pages"), pages}};
}

QStringList answerItems() {
  QStringList items;
  for (int n = 1; n <= store::schema::ItemCount; ++n) {
    items << store::schema::answerField(n);
    // Item 56's sub-fields go straight after "56", so the list keeps form order.
    if (n == 56)
      for (const char *sub : store::schema::Item56SubFields)
        items << QString::fromLatin1(sub);
  }
  return items;
}

} // namespace vorp::paperform
