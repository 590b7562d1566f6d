/*
 * Text helpers that answer with 'S'/'N' strings, format left-padded numbers and fold accented
 * letters to plain ones.
 */
#include "core/SqlHelpers.h"
#include "base/Errors.h"
#include "base/Locale.h"

#include <cmath>

using namespace vx;

QString IsDateSN(const QString &text)
{
    QDate d;
    return TryStrToDate(text, d) ? QStringLiteral("S") : QStringLiteral("N");
}

QString IsNumberSN(const QString &text)
{
    double v;
    return TryStrToFloat(text, v) ? QStringLiteral("S") : QStringLiteral("N");
}

// Subtracts 128 down to 2 greedily, then checks for a left-over 1. For masks 0 to 255 this tests
// the bit. For example, with mask 5, subtracting 4 leaves 1, so bits 4 and 1 give S and bit 2
// gives N.
QString TestRightBit(int mask, int bit)
{
    int rest = mask;
    for (int b : {128, 64, 32, 16, 8, 4, 2}) {
        if (rest >= b) {
            rest -= b;
            if (b == bit)
                return QStringLiteral("S");
        }
    }
    return (rest == 1 && bit == 1) ? QStringLiteral("S") : QStringLiteral("N");
}

QString PadNumberLeft(const QString &mask, int width, double value)
{
    const QString s = FormatFloat(mask, value);
    if (s.size() >= width)
        return s;
    // Padding is capped at 19 spaces; for example, '1,5' in width 6 gets 3 spaces.
    return QString(qMin(width - int(s.size()), 19), u' ') + s;
}

QString StripAccents(const QString &text)
{
    static const QString from = QStringLiteral("àáâãäåçèéêëìíîïñòóôõöùüúÿÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÜÚÇç");
    static const QString to = QStringLiteral("aaaaaaceeeeiiiinooooouuuyAAAAAACEEEEIIIINOOOOOUUUCc");
    QString s = text;
    // Apostrophes become dots; accented letters are swapped by their position in the two tables
    // above.
    s.replace(u'\'', u'.');
    for (QChar &c : s) {
        const int i = from.indexOf(c);
        if (i >= 0)
            c = to[i];
    }
    return s;
}
