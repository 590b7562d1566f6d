#pragma once
// QuotedSql, TestRightBit, PadNumberLeft, StripAccents: the statement helpers. Values reach a
// statement bound to its marks, never written into its text.
#include <QString>

QString QuotedSql(const QString &text);               // d'agua -> 'd''agua'
QString IsDateSN(const QString &text);
QString IsNumberSN(const QString &text);
QString TestRightBit(int mask, int bit);
QString PadNumberLeft(const QString &mask, int width, double value);
QString StripAccents(const QString &text);
