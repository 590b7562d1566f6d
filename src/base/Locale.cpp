/*
 * Converts between numbers, dates and text in the Brazilian format, and installs the Brazilian
 * locale and Qt's translation. FormatFloat splits a mask into up to three sections and parses each
 * into a MaskSection once per thread through parsedMask. applySection then rounds the value with
 * roundDecimal, trims and pads the digits, and adds grouping, prefix and suffix. The parsers take
 * text the way a user types it, with a decimal comma and day/month/year order. The Try forms
 * report failure, the plain forms throw ConversionError, and the Def forms fall back to a default.
 */
#include "base/Locale.h"
#include "base/Errors.h"
#include "base/Seams.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>

namespace vx {

// The default locale is set first, so it holds even when no application object exists yet and the
// translation step returns false.
void installLocale()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    installQtTranslation();
}

bool installQtTranslation()
{
    // Owned by the application object, so gone with it (a test process may make another).
    static QPointer<QTranslator> installed;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // The QPointer turns null when the application object deletes the translator, so a later
    // application object gets its own install. While it lives, repeated calls install nothing
    // more.
    if (installed)
        return true;
    // Parented to the application but held by the unique_ptr until a load and an install both
    // succeed; on failure it is deleted when the function returns.
    auto translator = std::make_unique<QTranslator>(app);
    // Where Qt's packages put it (Debian: qt6-translations-l10n), or beside the program where it is
    // shipped with it.
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                 QStringLiteral("/usr/share/qt6/translations")};
    // The folders are tried in order, and the first one that both loads qtbase for pt_BR and
    // installs it wins.
    for (const QString &folder : folders)
        if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator.get())) {
            installed = translator.release();
            return true;
        }
    return false;
}

bool InWindows1252(char32_t c)
{
    // Code points below 0x80 and from 0xA0 to 0xFF stand for the same byte; any other one counts
    // only if it appears in Windows1252High.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    return std::find(std::begin(Windows1252High), std::end(Windows1252High), c) != std::end(Windows1252High);
}

namespace {

struct MaskSection {
    QString prefix, suffix;
    int minInt = 0;        // integer digits always shown
    int minDec = 0;        // decimals always shown
    int maxDec = 0;        // decimals shown at most
    bool thousands = false;
    // False for a section with no '0', '#' or '.', which FormatFloat prints as its literal text
    // alone.
    bool hasDigits = false;
};

// Splits on ';' outside quotes.
QStringList splitSections(const QString &mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    // Quote characters stay in the section text so parseSection can tell literals apart, and a ';'
    // inside quotes does not split.
    for (QChar c : mask) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last section is always added, so the list is never empty, even for an empty mask;
    // "0.00;;" gives three sections, the last two empty.
    out << cur;
    return out;
}

// Text before the first placeholder becomes the prefix and text after the last one the suffix;
// literals between placeholders are dropped. Once a '.' is seen, a second '.' or a ',' counts as
// literal text.
MaskSection parseSection(const QString &s)
{
    MaskSection m;
    bool inDec = false, seenDigit = false;
    int intPlaceholders = 0, firstZeroFromRight = -1;
    QString literal;
    QChar quote;
    QList<QChar> intMarks; // '0' or '#', in order
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        // In the decimals, maxDec counts every placeholder and minDec moves to the position of
        // each '0'. So "0.0#0" gives maxDec 3 and minDec 3, and "0.0##" gives maxDec 3 and minDec
        // 1.
        if (c == u'0' || c == u'#') {
            if (!seenDigit) {
                m.prefix = literal;
                literal.clear();
            } else if (!literal.isEmpty()) {
                literal.clear(); // literals between digits are not kept
            }
            seenDigit = true;
            if (inDec) {
                ++m.maxDec;
                if (c == u'0')
                    m.minDec = m.maxDec;
            } else {
                intMarks << c;
                ++intPlaceholders;
            }
        } else if (c == u'.' && !inDec) {
            if (!seenDigit) {
                m.prefix = literal;
                literal.clear();
                seenDigit = true;
            }
            inDec = true;
        } else if (c == u',' && !inDec) {
            m.thousands = true;
        } else {
            literal += c;
        }
    }
    m.suffix = literal;
    m.hasDigits = seenDigit;
    // minInt is the number of integer placeholders from the leftmost '0' to the right end. "#000"
    // has marks #,0,0,0 with the first '0' at index 1, so minInt is 4 - 1 = 3; "##,##0" gives 1
    // and "###" gives 0.
    for (int i = 0; i < intMarks.size(); ++i)
        if (intMarks[i] == u'0') {
            firstZeroFromRight = intMarks.size() - i;
            break;
        }
    m.minInt = firstZeroFromRight < 0 ? 0 : firstZeroFromRight;
    Q_UNUSED(intPlaceholders);
    return m;
}

// Decimal digits of |value| rounded half away from zero at `decimals`, from its 15 significant
// digits (so 2.675 rounds to 2.68 as typed, not as the binary value would).
void roundDecimal(double value, int decimals, QString &intPart, QString &decPart)
{
    // Scientific form with 15 significant digits drops the binary tail: 2.675 becomes
    // "2.67500000000000e+00", giving digits "267500000000000" and exp 0.
    QString s = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±xx
    const int ePos = s.indexOf(u'e');
    const int exp = s.mid(ePos + 1).toInt();
    QString digits = s.left(ePos).remove(u'.');              // 15 digits
    // position of the decimal point within digits: exp + 1
    int point = exp + 1;
    // A value below 0.1 gets leading zeros so the point falls inside the digits: 0.004 has exp -3
    // and point -2, so two zeros are prepended and point becomes 0.
    if (point < 0) {
        digits = QString(-point, u'0') + digits;
        point = 0;
    }
    // From 1e15 up the point lies beyond the 15 digits, and zeros fill out the integer part.
    if (point > digits.size())
        digits += QString(point - digits.size(), u'0');
    int keep = point + decimals;                            // digits kept
    // Only the first dropped digit decides. For 2.675 at 2 decimals, keep is 3 and digits[3] is
    // '5', so "267" rounds up to "268".
    if (keep < digits.size()) {
        bool up = keep >= 0 && digits[keep] >= u'5';
        if (keep < 0) {
            up = false;
            keep = 0;
        }
        digits.truncate(keep);
        // The carry runs left through nines. If every digit was 9, a '1' is prepended and the
        // point moves right, so 999.996 at 2 decimals gives "1000" and "00".
        if (up) {
            int i = digits.size() - 1;
            while (i >= 0) {
                if (digits[i] == u'9') {
                    digits[i] = u'0';
                    --i;
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0) {
                digits.prepend(u'1');
                ++point;
            }
        }
    } else {
        digits += QString(keep - digits.size(), u'0');
    }
    intPart = digits.left(point);
    decPart = digits.mid(point);
    // Leading zeros are stripped and a lone "0" is emptied, so a value below 1 returns an empty
    // integer part; applySection then decides through minInt whether a '0' shows.
    while (intPart.size() > 1 && intPart[0] == u'0')
        intPart.remove(0, 1);
    if (intPart == QStringLiteral("0"))
        intPart.clear();
}

QString groupThousands(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // "1234567" gets one before index 1 and one before index 4, giving "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            out += ThousandSeparator;
        out += digits[i];
    }
    return out;
}

QString applySection(const MaskSection &m, double value, bool withSign)
{
    QString intPart, decPart;
    roundDecimal(value, m.maxDec, intPart, decPart);
    // Trailing zeros are trimmed down to minDec and the integer part is padded to minInt. With
    // "0.0##", 2.5 gives decimals "500", trimmed to "5", so the result is "2,5".
    while (decPart.size() > m.minDec && decPart.endsWith(u'0'))
        decPart.chop(1);
    if (intPart.size() < m.minInt)
        intPart = QString(m.minInt - intPart.size(), u'0') + intPart;
    if (m.thousands)
        intPart = groupThousands(intPart);
    QString num = intPart;
    if (!decPart.isEmpty())
        num += DecimalSeparator + decPart;
    // A value that rounds to nothing but zeros gets no minus, so -0.001 with "0.00" prints "0,00".
    const bool allZero = !std::any_of(num.begin(), num.end(), [](QChar c) { return c.isDigit() && c != u'0'; });
    QString out = m.prefix + num + m.suffix;
    // withSign is false for the negative and zero sections, whose own literals carry any sign.
    if (withSign && value < 0 && !allZero)
        out.prepend(u'-');
    return out;
}

} // namespace

namespace {

// negative and zero stay empty when the mask lacks those sections or leaves them blank.
struct ParsedMask {
    MaskSection positive;
    std::optional<MaskSection> negative, zero;
};

// A report formats every row with the same few masks: each is parsed once.
const ParsedMask &parsedMask(const QString &mask)
{
    // The cache is kept per thread and keyed by the whole mask text, and it is emptied once it
    // holds 256 masks. The returned reference lasts only until the next call on the same thread,
    // since a clear or an insert may move entries.
    thread_local QHash<QString, ParsedMask> cache;
    if (auto it = cache.constFind(mask); it != cache.cend())
        return *it;
    if (cache.size() >= 256)
        cache.clear();
    const QStringList sections = splitSections(mask);
    ParsedMask parsed;
    parsed.positive = parseSection(sections[0]);
    if (sections.size() >= 2 && !sections[1].isEmpty())
        parsed.negative = parseSection(sections[1]);
    if (sections.size() >= 3 && !sections[2].isEmpty())
        parsed.zero = parseSection(sections[2]);
    return *cache.insert(mask, parsed);
}

} // namespace

QString FormatFloat(const QString &mask, double value)
{
    if (mask.isEmpty())
        return FloatToStr(value);
    const ParsedMask &m = parsedMask(mask);
    // A negative value with a negative section is formatted as its magnitude with no minus.
    // Without one it goes through the positive section, which adds the minus itself.
    if (value < 0 && m.negative)
        return applySection(*m.negative, -value, false);
    // The zero section applies only to a value that is exactly zero, not to one that merely rounds
    // to zero.
    if (value == 0 && m.zero)
        return applySection(*m.zero, value, false);
    if (!m.positive.hasDigits)
        return m.positive.prefix + m.positive.suffix;
    return applySection(m.positive, value, true);
}

QString FloatToStr(double value)
{
    // Zero prints as "0". Other values use 15 significant digits, so 12.5 gives "12,5" and 1.5e-7
    // gives "1,5E-07".
    if (value == 0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        // keep Delphi's look for very large/small numbers: mantissa with comma, E+xx
        s.replace(u'.', DecimalSeparator);
        s.replace(u'e', u'E');
        return s;
    }
    s.replace(u'.', DecimalSeparator);
    return s;
}

bool TryStrToFloat(const QString &text, double &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    QString norm;
    if (t[i] == u'+' || t[i] == u'-')
        norm += t[i++];
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            norm += c;
            digits = true;
        } else if (c == DecimalSeparator && !point) {
            norm += u'.';
            point = true;
        } else {
            break;
        }
    }
    // At least one digit is needed, so ",5" converts but "," and "-" do not.
    if (!digits)
        return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        norm += u'e';
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            norm += t[i++];
        bool expDigits = false;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
            norm += t[i];
            expDigits = true;
        }
        // An 'e' with no exponent digits, as in "3e" or "3e+", fails.
        if (!expDigits)
            return false;
    }
    if (i != t.size())
        return false;
    bool ok = false;
    const double v = norm.toDouble(&ok);
    // Infinity and magnitudes of LargestAmount or more are refused: 1e15 fails, while
    // 999999999999999 converts.
    if (!ok || !std::isfinite(v) || std::fabs(v) >= LargestAmount)
        return false;
    out = v;
    return true;
}

double StrToFloat(const QString &text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw ConversionError(QStringLiteral("'%1' não é um número válido").arg(text));
    return v;
}

double StrToFloatDef(const QString &text, double def)
{
    double v = 0;
    return TryStrToFloat(text, v) ? v : def;
}

bool TryStrToInt(const QString &text, int &out)
{
    const QString t = text.trimmed();
    bool ok = false;
    int v = 0;
    // A leading '$' reads the rest as hexadecimal, so "$1F" gives 31; anything else is read as
    // decimal.
    if (t.startsWith(u'$'))
        v = t.mid(1).toInt(&ok, 16);
    else
        v = t.toInt(&ok, 10);
    // After trimming, a blank inside the text, as in "$ 1F", is refused whatever toInt made of it.
    if (!ok || t.contains(u' '))
        return false;
    out = v;
    return true;
}

int StrToInt(const QString &text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        throw ConversionError(QStringLiteral("'%1' não é um número inteiro válido").arg(text));
    return v;
}

int StrToIntDef(const QString &text, int def)
{
    int v = 0;
    return TryStrToInt(text, v) ? v : def;
}

bool TryStrToDate(const QString &text, QDate &out)
{
    // Numbers separated by the date separator, blanks allowed before each number.
    QList<int> parts;
    QList<int> widths;
    int i = 0;
    const int n = text.size();
    while (true) {
        while (i < n && text[i] == u' ')
            ++i;
        int start = i, v = 0;
        // Each number takes at most four ASCII digits; a fifth digit ends the number, and the
        // leftover text then fails the end check.
        while (i < n && text[i].isDigit() && text[i].unicode() < 128 && i - start < 4) {
            v = v * 10 + text[i].digitValue();
            ++i;
        }
        if (i == start)
            return false;
        parts << v;
        widths << (i - start);
        while (i < n && text[i] == u' ')
            ++i;
        // A separator is taken only while fewer than three numbers are read, so a fourth part
        // leaves text unread and the date fails.
        if (i < n && text[i] == DateSeparator && parts.size() < 3) {
            ++i;
            continue;
        }
        break;
    }
    // A day and a month are required, so a lone "15" is refused.
    if (i != n || parts.size() < 2)
        return false;
    const int day = parts[0], month = parts[1];
    const int thisYear = today().year();
    int year = thisYear;
    if (parts.size() == 3) {
        year = parts[2];
        // A year of one or two digits lands in the hundred years starting at thisYear - 50: it is
        // added to windowStart's century and moved up 100 if it falls below windowStart. If this
        // year were 2040, windowStart would be 1990, so "95" gives 1995 and "89" gives 2089. Three
        // or four digits are taken as written.
        if (widths[2] <= 2) {
            const int windowStart = thisYear - 50;
            year += (windowStart / 100) * 100;
            if (year < windowStart)
                year += 100;
        }
    }
    // QDate rejects impossible days, so "31/02" fails here.
    QDate d(year, month, day);
    if (!d.isValid())
        return false;
    out = d;
    return true;
}

QDate StrToDate(const QString &text)
{
    QDate d;
    if (!TryStrToDate(text, d))
        throw ConversionError(QStringLiteral("'%1' não é uma data válida").arg(text));
    return d;
}

QString DateToStr(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("dd/MM/yy")) : QString(); }
QString TimeToStr(const QTime &time) { return time.toString(QStringLiteral("hh:mm:ss")); }
QString DateTimeToStr(const QDateTime &dt) { return DateToStr(dt.date()) + u' ' + TimeToStr(dt.time()); }

QString FormatDate(const QString &mask, const QDate &date)
{
    // Delphi-style date masks: d dd m mm mmm mmmm yy yyyy, case-insensitive, other characters literal.
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString out;
    // Matching uses a lower-cased copy, so "MMMM" and "mmmm" agree, while literal characters are
    // copied from the original mask with their case.
    const QString m = mask.toLower();
    int i = 0;
    auto run = [&](QChar c) {
        int k = i;
        while (k < m.size() && m[k] == c)
            ++k;
        int len = k - i;
        i = k;
        return len;
    };
    while (i < m.size()) {
        QChar c = m[i];
        if (c == u'd') {
            int len = run(c);
            out += len >= 2 ? QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0')) : QString::number(date.day());
        } else if (c == u'm') {
            int len = run(c);
            if (len >= 4)
                out += br.monthName(date.month(), QLocale::LongFormat);
            else if (len == 3)
                out += br.monthName(date.month(), QLocale::ShortFormat);
            else if (len == 2)
                out += QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0'));
            else
                out += QString::number(date.month());
        } else if (c == u'y') {
            int len = run(c);
            // Three or more 'y' print the full year; one or two print its last two digits,
            // zero-padded.
            out += len >= 3 ? QString::number(date.year())
                            : QStringLiteral("%1").arg(date.year() % 100, 2, 10, QChar(u'0'));
        } else {
            out += mask[i];
            ++i;
        }
    }
    return out;
}

} // namespace vx
