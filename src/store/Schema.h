#pragma once
// The one place that names every data file, table and field. No other file spells a field name out:
// code refers to these constants, so a typo is a compile error rather than a silently empty column.

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <array>

namespace vorp::schema {

namespace file {
inline constexpr auto Subjects = "TELMAR.mdb";
inline constexpr auto Settings = "Theme.skn";
inline constexpr auto Norms = "Tgreen.adz";
} // namespace file

namespace table {
inline constexpr auto IDE = "IDE";
inline constexpr auto Answer = "Answer";
inline constexpr auto Activity = "Activity";
inline constexpr auto QUS = "QUS";
inline constexpr auto Theme = "Theme";
inline constexpr auto BoysNorms = "TTT";
inline constexpr auto GirlsNorms = "TTT2";
// Our own addition to the norms file: key/value facts about the tables (whether they are
// demonstration norms, where they were imported from).
inline constexpr auto NormsInfo = "NormsInfo";
// Our own addition to the subjects' file: a child's earlier administrations of the checklist, each
// set aside whole, and how the latest one was entered. The latest administration itself lives where
// it always has (IDE, Answer, Activity), so that an older copy of the program still reads it.
inline constexpr auto Administration = "Administration";
} // namespace table

namespace field {
inline constexpr auto ID = "ID";
inline constexpr auto Code = "Code";

// IDE
inline constexpr auto FName = "FName";
inline constexpr auto LName = "LName";
inline constexpr auto Sen = "Sen";
inline constexpr auto Jens = "Jens";
inline constexpr auto Tahsil = "Tahsil";
inline constexpr auto DateTakmil = "DateTakmil";
inline constexpr auto Time = "Time";
inline constexpr auto TavaloodDate = "TavaloodDate";
inline constexpr auto Schule = "Schule";
inline constexpr auto Janein = "Janein";
inline constexpr auto VaterJob = "VaterJob";
inline constexpr auto Muterjob = "Muterjob";
inline constexpr auto Takmilkonandeh = "Takmilkonandeh";
inline constexpr auto Nesbat = "Nesbat";
inline constexpr auto Mahroom = "mahroom";     // raw score AD
inline constexpr auto Raha = "raha";           // raw score WD
inline constexpr auto Badraftar = "badraftar"; // raw score SC
inline constexpr auto Biganeh = "biganeh";     // raw score SP
inline constexpr auto Sharm = "sharm";         // raw score TP
inline constexpr auto Shekast = "shekast";     // raw score AP
inline constexpr auto Vabasteh = "vabasteh";   // raw score RB
inline constexpr auto Asib = "asib";           // raw score AG
inline constexpr auto Taf = "Taf";
inline constexpr auto Taf2 = "Taf2";
inline constexpr auto Group = "Group";

// Answer: items are addressed by answerField(n); these are the extra ones
inline constexpr auto Item56Description = "56dT";

// QUS
inline constexpr auto QusCode = "code";
inline constexpr auto QU = "QU";

// Theme
inline constexpr auto Name = "Name";
inline constexpr auto Adress = "Adress";
inline constexpr auto T1 = "T1";
inline constexpr auto T2 = "T2";
inline constexpr auto T3 = "T3";
inline constexpr auto T4 = "T4";
inline constexpr auto T5 = "T5";
inline constexpr auto T6 = "T6";
inline constexpr auto Check1 = "Check1";

// TTT / TTT2
inline constexpr auto NormCode = "code";

// Administration
inline constexpr auto Number = "Number";            // the child's own count of administrations, 1 for the first
inline constexpr auto Entry = "Entry";              // how the answers were entered (screen, sheet, workbook, converted)
inline constexpr auto Latest = "Latest";            // "1": the row only names the entry route of the latest
inline constexpr auto SubjectRow = "Subject";       // the IDE row as it stood, as JSON
inline constexpr auto AnswerRow = "Answers";        // the Answer row as it stood, as JSON
inline constexpr auto CompetenceRow = "Competence"; // the Activity row as it stood, as JSON

// NormsInfo
inline constexpr auto InfoKey = "Key";
inline constexpr auto InfoValue = "Value";
} // namespace field

// NormsInfo keys and values
namespace normsinfo {
inline constexpr auto KindKey = "kind";
inline constexpr auto KindDemonstration = "demonstration";
inline constexpr auto KindClinical = "clinical";
inline constexpr auto SourceKey = "source";
// The reliability of a scale's T-scores, which the change between two administrations is judged
// by: the key is this prefix and the scale code, the value a number between 0 and 1.
inline constexpr auto ReliabilityKeyPrefix = "reliability:";
} // namespace normsinfo

// The eight syndrome raw-score fields of IDE in scale order AD, WD, SC, SP, TP, AP, RB, AG. The
// scale table (scoring) names them too and is checked against this list when it compiles.
inline constexpr std::array<const char *, 8> SyndromeScoreFields = {field::Mahroom,  field::Raha,  field::Badraftar,
                                                                    field::Biganeh,  field::Sharm, field::Shekast,
                                                                    field::Vabasteh, field::Asib};

// Problem items 1..113; item 56 is stored as "56" (sub-item a) and "56b".."56g".
inline constexpr int ItemCount = 113;
inline constexpr std::array<const char *, 6> Item56SubFields = {"56b", "56c", "56d", "56e", "56f", "56g"};

// The Answer field of item n (1..113); "56" is sub-item 56a.
QString answerField(int item);

// The sixteen scale codes, which also name the norm columns: what the norm tables are made with.
// Everything else reads the scale table (scoring), which is checked against this list.
inline constexpr std::array<const char *, 16> ScaleCodes = {"AD",  "WD",  "SC",  "SP",  "TP",  "AP",  "RB",  "AG",
                                                            "Ext", "Int", "AFP", "ANP", "SOP", "ADH", "OPP", "COP"};

// Norm columns of scale X: X (T, under 12), XD (percentile, under 12), X2 (T, 12+), X2D (percentile, 12+).
// The percentile column of ADH is "ADHD", which is simply "ADH" + "D".
struct NormColumns {
  QString tScore;
  QString percentile;
};
NormColumns normColumns(const QString &scale, bool twelveOrOver);

// Every column of each table, in creation order (ID first where the table has one).
QStringList ideFields();
QStringList answerFields();
QStringList activityFields();
QStringList qusFields();
QStringList themeFields();
QStringList normFields(); // code + 64
QStringList administrationFields();

// True when `name` is one of `table`'s fields (compared without regard to case, as the old engine did).
bool hasField(const QString &table, const QString &name);
// A field as the table spells it (a file from an older tool may spell it in another case); the
// name as it is when the table has no such field.
QString spelledField(const QString &table, const QString &name);
// The table's field list, or empty for an unknown table.
QStringList fieldsOf(const QString &table);
// The file that holds a table.
QString fileOf(const QString &table);

} // namespace vorp::schema
