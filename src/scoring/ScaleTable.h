#pragma once
// The sixteen scales in one table: code, kind, the answer fields each sums (or, for a composite, the
// scales it adds up), the IDE field that keeps a syndrome score, the norm columns, where the profile
// chart puts the scale and the texts that name it. Every part of the program that goes over the
// scales reads them here; nothing else lists them.

#include "scoring/Texts.h"
#include "store/Schema.h"

#include <QString>
#include <QStringList>
#include <array>
#include <span>
#include <string_view>

namespace vorp::scoring {

enum class ScaleKind {
  Syndrome,  // sums problem items; stored in IDE; on the syndrome profile
  Composite, // adds up syndrome scales; on the syndrome profile
  Dsm,       // sums problem items; on the DSM-oriented profile
};

struct Scale {
  const char *code; // the norm tables' code, which names the norm columns
  ScaleKind kind;
  std::span<const char *const> items;   // Answer fields summed (syndrome and DSM-oriented scales)
  std::span<const char *const> members; // codes of the scales added up (composites)
  const char *storedField;              // IDE field of the raw score (syndrome scales), else nullptr
  int chartX;                           // profile vertex x, in twips of the profile window
  int windowSlot;                       // scoring window box: 0..7 right column, 8..15 left, top down
  texts::ScaleTexts texts;

  // The T-score and percentile columns of the scale for an age group.
  store::schema::NormColumns normColumns(bool twelveOrOver) const {
    return store::schema::normColumns(QLatin1String(code), twelveOrOver);
  }
  // `items` as field names, made once.
  const QStringList &itemFields() const;
};

namespace scaleitems {
inline constexpr const char *AD[] = {"14", "29", "30", "31", "32", "33", "35", "45", "50", "52", "71", "91", "112"};
inline constexpr const char *WD[] = {"5", "42", "65", "69", "75", "102", "103", "111"};
inline constexpr const char *SC[] = {"47", "49", "51", "54", "56", "56b", "56c", "56d", "56e", "56f", "56g"};
inline constexpr const char *SP[] = {"11", "12", "25", "27", "34", "36", "38", "48", "62", "64", "79"};
inline constexpr const char *TP[] = {"9",  "18", "40", "46", "58", "60", "66",
                                     "70", "76", "83", "84", "85", "92", "100"};
inline constexpr const char *AP[] = {"1", "4", "8", "10", "13", "17", "41", "61", "78", "80"};
inline constexpr const char *RB[] = {"2",  "26", "28", "39", "43", "63",  "67",  "72", "73",
                                     "81", "82", "90", "96", "99", "101", "105", "106"};
inline constexpr const char *AG[] = {"3",  "16", "19", "20", "21", "22", "23", "37", "57",
                                     "68", "86", "87", "88", "89", "94", "95", "97", "104"};
inline constexpr const char *AFP[] = {"5", "14", "18", "24", "35", "52", "54", "76", "77", "91", "100", "102", "103"};
inline constexpr const char *ANP[] = {"11", "29", "30", "45", "50", "112"};
inline constexpr const char *SOP[] = {"56", "56b", "56c", "56d", "56e", "56f", "56g"};
inline constexpr const char *ADH[] = {"4", "8", "10", "41", "78", "93", "104"};
inline constexpr const char *OPP[] = {"3", "22", "23", "86", "95"};
inline constexpr const char *COP[] = {"15", "16", "21", "26", "28", "37", "39",  "43", "57",
                                      "67", "72", "81", "82", "90", "97", "101", "106"};
inline constexpr const char *Ext[] = {"RB", "AG"};
inline constexpr const char *Int[] = {"AD", "WD", "SC"};
} // namespace scaleitems

// In the order of the norm tables' columns, which is also each profile's order: the syndrome
// scales, the two composites, the DSM-oriented scales.
inline constexpr std::array<Scale, 16> Scales{{
    {"AD", ScaleKind::Syndrome, scaleitems::AD, {}, store::schema::field::RawAD, 1335, 0, texts::scale::AD},
    {"WD", ScaleKind::Syndrome, scaleitems::WD, {}, store::schema::field::RawWD, 2565, 1, texts::scale::WD},
    {"SC", ScaleKind::Syndrome, scaleitems::SC, {}, store::schema::field::RawSC, 3705, 2, texts::scale::SC},
    {"SP", ScaleKind::Syndrome, scaleitems::SP, {}, store::schema::field::RawSP, 4950, 3, texts::scale::SP},
    {"TP", ScaleKind::Syndrome, scaleitems::TP, {}, store::schema::field::RawTP, 6135, 4, texts::scale::TP},
    {"AP", ScaleKind::Syndrome, scaleitems::AP, {}, store::schema::field::RawAP, 7320, 5, texts::scale::AP},
    {"RB", ScaleKind::Syndrome, scaleitems::RB, {}, store::schema::field::RawRB, 8580, 6, texts::scale::RB},
    {"AG", ScaleKind::Syndrome, scaleitems::AG, {}, store::schema::field::RawAG, 9750, 7, texts::scale::AG},
    {"Ext", ScaleKind::Composite, {}, scaleitems::Ext, nullptr, 11010, 15, texts::scale::Ext},
    {"Int", ScaleKind::Composite, {}, scaleitems::Int, nullptr, 12150, 14, texts::scale::Int},
    {"AFP", ScaleKind::Dsm, scaleitems::AFP, {}, nullptr, 1605, 8, texts::scale::AFP},
    {"ANP", ScaleKind::Dsm, scaleitems::ANP, {}, nullptr, 3420, 9, texts::scale::ANP},
    {"SOP", ScaleKind::Dsm, scaleitems::SOP, {}, nullptr, 5145, 10, texts::scale::SOP},
    {"ADH", ScaleKind::Dsm, scaleitems::ADH, {}, nullptr, 6930, 11, texts::scale::ADH},
    {"OPP", ScaleKind::Dsm, scaleitems::OPP, {}, nullptr, 8745, 12, texts::scale::OPP},
    {"COP", ScaleKind::Dsm, scaleitems::COP, {}, nullptr, 10530, 13, texts::scale::COP},
}};
inline constexpr int ScaleCount = static_cast<int>(Scales.size());

// The position of a scale in the table; -1 for a code that names none.
constexpr int scaleIndex(std::string_view code) {
  for (int i = 0; i < ScaleCount; ++i)
    if (code == Scales[i].code)
      return i;
  return -1;
}
constexpr int scaleIndex(const Scale &s) { return static_cast<int>(&s - Scales.data()); }

// The scale of a code written in the program (a code that names no scale does not compile).
consteval const Scale &scale(std::string_view code) {
  const int i = scaleIndex(code);
  if (i < 0)
    throw "no scale has this code";
  return Scales[i];
}
// The scale of a code read at run time, or nullptr.
const Scale *findScale(const QString &code);

// The scales of one kind, in table order.
QList<const Scale *> scalesOf(ScaleKind kind);

// The table agrees with the names the data files are made with.
namespace check {
constexpr bool codesAreTheNormCodes() {
  if (store::schema::ScaleCodes.size() != Scales.size())
    return false;
  for (size_t i = 0; i < Scales.size(); ++i)
    if (std::string_view(Scales[i].code) != store::schema::ScaleCodes[i])
      return false;
  return true;
}
constexpr bool storedFieldsAreTheSchemas() {
  size_t n = 0;
  for (const Scale &s : Scales) {
    if (s.kind != ScaleKind::Syndrome) {
      if (s.storedField)
        return false;
      continue;
    }
    if (n >= store::schema::SyndromeScoreFields.size() || !s.storedField ||
        std::string_view(s.storedField) != store::schema::SyndromeScoreFields[n])
      return false;
    ++n;
  }
  return n == store::schema::SyndromeScoreFields.size();
}
constexpr bool eachScaleSumsOneThing() {
  for (const Scale &s : Scales) {
    if ((s.kind == ScaleKind::Composite) != s.items.empty() || (s.kind == ScaleKind::Composite) == s.members.empty())
      return false;
    for (const char *m : s.members)
      if (scaleIndex(m) < 0 || Scales[scaleIndex(m)].kind != ScaleKind::Syndrome)
        return false;
  }
  return true;
}
constexpr bool windowSlotsAreDistinct() {
  for (size_t i = 0; i < Scales.size(); ++i)
    for (size_t j = i + 1; j < Scales.size(); ++j)
      if (Scales[i].windowSlot == Scales[j].windowSlot)
        return false;
  return true;
}
} // namespace check
static_assert(check::codesAreTheNormCodes(), "the scale table and schema::ScaleCodes disagree");
static_assert(check::storedFieldsAreTheSchemas(), "the scale table and schema::SyndromeScoreFields disagree");
static_assert(check::eachScaleSumsOneThing(), "a scale sums items or adds up syndrome scales, not both");
static_assert(check::windowSlotsAreDistinct(), "two scales share a box of the scoring window");

} // namespace vorp::scoring
