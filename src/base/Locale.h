#pragma once
// FormatFloat, StrToFloat, StrToDate, DateToStr: the Brazilian number and date formats.
// Decimal comma, thousands point, short dates "dd/mm/yy" with two-digit years in the window that
// starts 50 years before the current year. These are the only conversions the program uses.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace vx {

constexpr QChar DecimalSeparator = u',';
constexpr QChar ThousandSeparator = u'.';
constexpr QChar DateSeparator = u'/';

// QLocale::setDefault(pt_BR) and, once an application object exists, Qt's own texts (file, print
// and input dialogs, standard buttons) in Brazilian Portuguese. Every program calls it at start.
void installLocale();
// Qt's Portuguese translation (qtbase_pt_BR.qm) for the running application, once; false when no
// translation file was found, and Qt's dialogs stay in English.
bool installQtTranslation();

// Windows-1252, the character set of the system's data and files: the characters its bytes
// 0x80..0x9F stand for (the five it leaves undefined keep their C1 code point, so that whatever
// an old program stored comes back unchanged); the other bytes are Latin-1.
inline constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
bool InWindows1252(char32_t c);

// Masks as "0.00", "##,##0.0", "000000", "0.0##", "#000", "0.0%": '0' a digit always shown,
// '#' a digit shown when significant, '.' the decimal point, ',' thousands grouping,
// quoted text and other characters literal; up to three sections "pos;neg;zero".
QString FormatFloat(const QString &mask, double value);

// General format: up to 15 significant digits, decimal comma ("12,5").
QString FloatToStr(double value);

// Text to number in the workstation format; blanks around are allowed, a point is not a
// decimal separator. Throws ConversionError "'x' não é um número válido".
double StrToFloat(const QString &text);
// Every number typed is a quantity, price or code: one beyond LargestAmount does not convert,
// since the database takes at most fifteen whole digits with three decimals.
constexpr double LargestAmount = 1e15;
bool TryStrToFloat(const QString &text, double &out);
double StrToFloatDef(const QString &text, double def);  // a box that does not convert counts as def

int StrToInt(const QString &text);                       // throws "'x' não é um número inteiro válido"
bool TryStrToInt(const QString &text, int &out);
int StrToIntDef(const QString &text, int def);

// Text to date with the short format; day/month/year, two or four digit years, a missing year
// is this year. Throws ConversionError "'x' não é uma data válida".
QDate StrToDate(const QString &text);
bool TryStrToDate(const QString &text, QDate &out);

QString DateToStr(const QDate &date);          // "dd/mm/yy"
QString TimeToStr(const QTime &time);          // long time "hh:mm:ss"
QString DateTimeToStr(const QDateTime &dt);    // short date, a blank, long time
QString FormatDate(const QString &mask, const QDate &date); // "dd/mm/yyyy", "MMMM, YYYY"...

} // namespace vx
