#pragma once
// QuotedSql, FloatToSqlText, DateToSqlText, TestRightBit, PadNumberLeft, StripAccents: the statement helpers.
#include <QString>

QString QuotedSql(const QString &text);               // d'agua -> 'd''agua'
QString FloatToSqlText(double value);                 // 1234,5678 -> 1234.568 (always a point)
QString DateToSqlText(const QString &dateText);       // "24/12/25" -> '12/24/2025'; throws ConversionError
QString DateToSqlTextSep(const QString &dateText);    // the same through the date mask "mm/dd/yyyy"
QString IsDateSN(const QString &text);
QString IsNumberSN(const QString &text);
QString TestRightBit(int mask, int bit);
QString PadNumberLeft(const QString &mask, int width, double value);
QString StripAccents(const QString &text);

// A whole number as SQL text: without decimals and quoted ('12'), as the screens write codes.
QString IntToSqlText(qint64 value);
