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

void installLocale();   // QLocale::setDefault(pt_BR)

// Masks as "0.00", "##,##0.0", "000000", "0.0##", "#000", "0.0%": '0' a digit always shown,
// '#' a digit shown when significant, '.' the decimal point, ',' thousands grouping,
// quoted text and other characters literal; up to three sections "pos;neg;zero".
QString FormatFloat(const QString &mask, double value);

// General format: up to 15 significant digits, decimal comma ("12,5").
QString FloatToStr(double value);

// Text to number in the workstation format; blanks around are allowed, a point is not a
// decimal separator. Throws ConversionError "'x' is not a valid floating point value".
double StrToFloat(const QString &text);
// Every number typed is a quantity, price or code: one beyond LargestAmount does not convert,
// since the database takes at most fifteen whole digits with three decimals.
constexpr double LargestAmount = 1e15;
bool TryStrToFloat(const QString &text, double &out);
double StrToFloatDef(const QString &text, double def);  // a box that does not convert counts as def

int StrToInt(const QString &text);                       // throws "'x' is not a valid integer value"
bool TryStrToInt(const QString &text, int &out);
int StrToIntDef(const QString &text, int def);

// Text to date with the short format; day/month/year, two or four digit years, a missing year
// is this year. Throws ConversionError "'x' is not a valid date".
QDate StrToDate(const QString &text);
bool TryStrToDate(const QString &text, QDate &out);

QString DateToStr(const QDate &date);          // "dd/mm/yy"
QString TimeToStr(const QTime &time);          // long time "hh:mm:ss"
QString DateTimeToStr(const QDateTime &dt);    // short date, a blank, long time
QString FormatDate(const QString &mask, const QDate &date); // "dd/mm/yyyy", "MMMM, YYYY"...

} // namespace vx
