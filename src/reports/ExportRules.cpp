/*
 * Builds the export text from the product or supplier store one row at a time, escaping each field
 * so a spreadsheet keeps its columns and does not run formulas. It also writes bytes through a
 * temporary file that replaces the target only on commit, and reads a written file back. Callers
 * build the text, encode it, save it, and may then read it back to show it.
 */
#include "reports/ExportRules.h"

#include "base/Errors.h"
#include "base/Locale.h"
#include "base/Paths.h"
#include "base/WorkstationFiles.h"
#include "data/PartyStore.h"
#include "data/ProductStore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

namespace reports {

namespace {


QString cannotWrite(const QString &path, const QString &why)
{
    // The path is shown with native separators, together with the reason the file API reported.
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\".\n%2").arg(QDir::toNativeSeparators(path), why);
}

} // namespace

const ExportList &ProductExport()
{
    // A function-local static, so it is built on the first call and the same object is returned
    // after that.
    static const ExportList list{ExportList::Source::Products, QStringLiteral("listproduto.csv")};
    return list;
}

const ExportList &SupplierExport()
{
    static const ExportList list{ExportList::Source::Suppliers, QStringLiteral("listFornecedor.csv")};
    return list;
}

QString ExportPath(const ExportList &list) { return vx::Paths::inRoot(list.fileName); }

bool OpensAsFormula(const QString &text)
{
    // An empty text, or one whose first character is not one of =, +, - or @, is never a formula.
    // So "=A1" goes on to the test below, while "5" and "" stop here.
    if (text.isEmpty() || !QStringView(u"=+-@").contains(text.front()))
        return false;
    // A signed number ("-5", "+1,5") is read as that number, never as a formula.
    static const QRegularExpression plainNumber(QStringLiteral("^[-+][0-9]+([.,][0-9]+)?$"));
    // "-5" and "+1,5" match and are left as they are; "-5a", "--5" and "@x" do not match, so they
    // count as formulas.
    return !plainNumber.match(text).hasMatch();
}

QString CsvField(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        QString text = value.toString();
        // The apostrophe goes on before quoting, so "=a;b" is written as "'=a;b" wrapped in double
        // quotes.
        if (OpensAsFormula(text))
            text.prepend(u'\'');
        if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
            text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
        return text;
    }
    case QMetaType::QDate:
        return vx::DateToStr(value.toDate());
    case QMetaType::QDateTime:
        return vx::DateTimeToStr(value.toDateTime());
    default:
        // Anything that converts to double goes through FloatToStr; any other type falls back to
        // its own text.
        return value.canConvert<double>() ? vx::FloatToStr(value.toDouble()) : value.toString();
    }
}

QString BuildCsv(const ExportList &list, const std::function<void(int)> &progress)
{
    const bool products = list.source == ExportList::Source::Products;
    // The count is read before any row and is used only to turn row positions into percentages.
    const qint64 count = products ? products::Count() : parties::SupplierCount();
    QString out;
    const auto header = [&out](const QStringList &columns) {
        for (const QString &c : columns)
            out += c + u';';
        out += QStringLiteral("\r\n");
    };
    qint64 row = 0;
    int shown = -1;
    const auto line = [&](const QVariantList &values) {
        for (const QVariant &v : values)
            out += CsvField(v) + u';';
        out += QStringLiteral("\r\n");
        // A list of one row has no steps to show.
        if (progress && count > 1) {
            // With 5 rows, the rows 0 to 4 give 0, 25, 50, 75 and 100. The clamp holds 100 if the
            // store yields more rows than it counted.
            const int percent = int(std::clamp<qint64>(row * 100 / (count - 1), 0, 100));
            // The callback runs only when the percentage changes, so a list of any length makes at
            // most 101 calls.
            if (percent != shown)
                progress(shown = percent);
        }
        ++row;
    };
    if (products)
        products::ReadExport(header, line);
    else
        parties::ReadSupplierExport(header, line);
    return out;
}

void SaveReplacing(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (a full disk) shows here; a buffered one can be lost in the
    // flush at commit and leave a cut file reported as written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw vx::Error(cannotWrite(path, file.errorString()));
    // write can accept fewer bytes than asked, so the loop goes on from where the last call
    // stopped.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString why = file.errorString();
            // cancelWriting makes sure no later commit replaces the target with a cut file.
            file.cancelWriting();
            throw vx::Error(cannotWrite(path, why));
        }
        done += n;
    }
    // The commit renames the temporary file over the target; if it fails, the old file stays.
    if (!file.commit())
        throw vx::Error(cannotWrite(path, file.errorString()));
}

QString ReadWorkstationFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw vx::Error(QStringLiteral("Não foi possível ler o arquivo \"%1\".\n%2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    // Reads the whole file at once and decodes it from Windows-1252, the same code page the export
    // is written in.
    return vx::FromWindows1252(file.readAll());
}

} // namespace reports
