#pragma once
// IsDateSN, IsNumberSN, TestRightBit, PadNumberLeft, StripAccents: the text helpers. Values reach a
// statement bound to its marks, never written into its text.
#include <QString>

QString IsDateSN(const QString &text);
QString IsNumberSN(const QString &text);
QString TestRightBit(int mask, int bit);
QString PadNumberLeft(const QString &mask, int width, double value);
QString StripAccents(const QString &text);
