#pragma once
// The one place that names every data file, table and field. No other file spells a field name out:
// code refers to these constants, so a typo is a compile error rather than a silently empty column.
// Each constant is named for what the column holds; its string is the column's name as the stored
// files have always spelt it (short Persian and German words in Latin letters: Sen for the age,
// Takmilkonandeh for the informant), kept byte for byte so that the files stay readable by older
// copies of the program. docs/ARCHITECTURE.md lists the old names beside their meanings.

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <array>

namespace vorp::store::schema {

namespace file {
inline constexpr auto Subjects = "TELMAR.mdb";
inline constexpr auto Settings = "Theme.skn";
inline constexpr auto Norms = "Tgreen.adz";
} // namespace file

namespace table {
inline constexpr auto Subject = "IDE";
inline constexpr auto Answer = "Answer";
inline constexpr auto Activity = "Activity";
inline constexpr auto Question = "QUS";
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
inline constexpr auto FirstName = "FName";
inline constexpr auto LastName = "LName";
inline constexpr auto Age = "Sen";
inline constexpr auto Sex = "Jens";
inline constexpr auto Education = "Tahsil";
inline constexpr auto CompletionDate = "DateTakmil"; // when the informant filled in the checklist
inline constexpr auto RegistrationTime = "Time";
inline constexpr auto BirthDate = "TavaloodDate";
inline constexpr auto School = "Schule";
inline constexpr auto NotInSchool = "Janein"; // "1": the child does not attend school
inline constexpr auto FatherOccupation = "VaterJob";
inline constexpr auto MotherOccupation = "Muterjob";
inline constexpr auto Informant = "Takmilkonandeh"; // who filled in the checklist
inline constexpr auto InformantRelation = "Nesbat";
inline constexpr auto RawAD = "mahroom";   // raw score, anxious/depressed
inline constexpr auto RawWD = "raha";      // raw score, withdrawn/depressed
inline constexpr auto RawSC = "badraftar"; // raw score, somatic complaints
inline constexpr auto RawSP = "biganeh";   // raw score, social problems
inline constexpr auto RawTP = "sharm";     // raw score, thought problems
inline constexpr auto RawAP = "shekast";   // raw score, attention problems
inline constexpr auto RawRB = "vabasteh";  // raw score, rule-breaking behaviour
inline constexpr auto RawAG = "asib";      // raw score, aggressive behaviour
inline constexpr auto SyndromeInterpretation = "Taf";
inline constexpr auto DsmInterpretation = "Taf2";
inline constexpr auto Group = "Group";

// Answer: items are addressed by answerField(n); these are the extra ones
inline constexpr auto Item56Description = "56dT";

// QUS
inline constexpr auto QuestionItem = "code";
inline constexpr auto QuestionText = "QU";

// Theme
inline constexpr auto ClinicName = "Name";
inline constexpr auto ClinicAddress = "Adress";
inline constexpr auto Email = "T1";
inline constexpr auto Telegram = "T2";
inline constexpr auto Instagram = "T3";
inline constexpr auto Website = "T4";
inline constexpr auto Twitter = "T5";
inline constexpr auto Telephone = "T6";
inline constexpr auto PrintLogo = "Check1";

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
inline constexpr std::array<const char *, 8> SyndromeScoreFields = {
    field::RawAD, field::RawWD, field::RawSC, field::RawSP, field::RawTP, field::RawAP, field::RawRB, field::RawAG};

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
QStringList subjectFields();
QStringList answerFields();
QStringList activityFields();
QStringList questionFields();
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

} // namespace vorp::store::schema
