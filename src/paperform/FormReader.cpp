/*
 * Reads a whole form from pictures in any order. Each picture is decoded to grey and read as one
 * page. The first form id read fixes the form, and the page is kept under its page number. A
 * second picture of the same page is merged item by item into the first. The reading layout's
 * pages are then walked in order, so answers and write-ins come out in form order, and missing
 * pages are filled with uncertain items. toJson gives the result the shape the header describes.
 */
#include "paperform/FormReader.h"

#include "paperform/FormDrawing.h"
#include "paperform/ImageInput.h"

#include <QHash>
#include <QJsonArray>

namespace vorp::paperform {

namespace {

ItemReading missingPage(const QString &item) {
  ItemReading r;
  r.item = item;
  r.state = ItemState::Uncertain;
  r.why = QStringLiteral("its page is missing");
  return r;
}

// Equal state and value keep the first reading, and a Read wins over an Uncertain. Any other pair
// becomes Uncertain with value -1, for example Read 1 against Read 2.
ItemReading merged(const ItemReading &a, const ItemReading &b) {
  if (a.state == b.state && a.value == b.value)
    return a;
  if (a.state == ItemState::Read && b.state == ItemState::Uncertain)
    return a;
  if (b.state == ItemState::Read && a.state == ItemState::Uncertain)
    return b;
  ItemReading r = a;
  r.state = ItemState::Uncertain;
  r.value = -1;
  r.why = QStringLiteral("two pictures of the page differ");
  return r;
}

} // namespace

FormReading readForm(const QList<Picture> &pictures) {
  FormReading out;
  QHash<int, PageReading> byPage;
  for (const Picture &picture : pictures) {
    const auto image = decodeImage(picture.bytes, picture.name);
    if (!image) {
      out.problems.append({picture.name, image.error()});
      continue;
    }
    auto page = readPage(image.value(), picture.name);
    if (!page) {
      out.problems.append({picture.name, page.error()});
      continue;
    }
    PageReading &read = page.value();
    // The first picture that reads sets the form id. A page of another form is reported and
    // skipped, and the other pictures are still read.
    if (out.formId.isEmpty()) {
      out.formId = read.identity.formId;
    } else if (read.identity.formId != out.formId) {
      out.problems.append({picture.name, picture.name + QStringLiteral(": page %1 of another form (%2; the others are "
                                                                       "of form %3)")
                                                            .arg(read.identity.page)
                                                            .arg(read.identity.formId, out.formId)});
      continue;
    }
    const auto seen = byPage.find(read.identity.page);
    if (seen == byPage.end()) {
      byPage.insert(read.identity.page, read);
      continue;
    }
    // The same page twice: an item both pictures read alike stands, as does a value one picture
    // read where the other was unsure; anything else goes to a person.
    for (qsizetype i = 0; i < seen->items.size() && i < read.items.size(); ++i)
      seen->items[i] = merged(seen->items[i], read.items[i]);
    for (qsizetype i = 0; i < seen->writeIns.size() && i < read.writeIns.size(); ++i)
      seen->writeIns[i].written = seen->writeIns[i].written || read.writeIns[i].written;
  }
  // When no picture gave a page, only problems are returned: no pages are listed as missing, and
  // complete() is false because formId is empty.
  if (out.formId.isEmpty())
    return out;
  const FormLayout &layout = readingLayout();
  for (const PageLayout &page : layout.pages) {
    const auto read = byPage.constFind(page.page);
    if (read == byPage.constEnd()) {
      out.pagesMissing << page.page;
      // A page's boxes come three to an item (values 0, 1, 2), so every third box names one item.
      // A page with 60 boxes yields 20 uncertain answers.
      for (qsizetype i = 0; i < page.boxes.size(); i += 3)
        out.answers << missingPage(page.boxes[i].item);
      for (const WriteInPlace &w : page.writeIns)
        out.writeIns.append({w.item, false});
      continue;
    }
    out.pagesFound << page.page;
    out.answers << read->items;
    out.writeIns << read->writeIns;
    out.pages << *read;
  }
  return out;
}

QJsonObject toJson(const FormReading &reading, const QString &code) {
  QJsonArray found, missing, answers, writeIns;
  for (int p : reading.pagesFound)
    found.append(p);
  for (int p : reading.pagesMissing)
    missing.append(p);
  for (const ItemReading &a : reading.answers) {
    // Only a Read item carries "value", and only an Uncertain one carries "why".
    QJsonObject o{{QStringLiteral("item"), a.item}, {QStringLiteral("state"), stateName(a.state)}};
    if (a.state == ItemState::Read)
      o.insert(QStringLiteral("value"), a.value);
    else if (a.state == ItemState::Uncertain)
      o.insert(QStringLiteral("why"), a.why);
    answers.append(o);
  }
  for (const WriteInReading &w : reading.writeIns)
    writeIns.append(QJsonObject{{QStringLiteral("item"), w.item}, {QStringLiteral("written"), w.written}});
  return {{QStringLiteral("formId"), reading.formId}, {QStringLiteral("code"), code},
          {QStringLiteral("pagesFound"), found},      {QStringLiteral("pagesMissing"), missing},
          {QStringLiteral("answers"), answers},       {QStringLiteral("writeIns"), writeIns}};
}

} // namespace vorp::paperform
