/*
 * Implements the product register's rules as free functions that keep no state between calls. They
 * cover the next automatic code, the margin, average-cost, count and stock texts, and the size and
 * file name of a product photo. StorePhoto builds on PhotoFile and PhotoSize, and DeleteProduct
 * removes the row and its ledger lines inside one RunInTransaction unit.
 */
#include "registers/ProductRules.h"
#include "core/DataScope.h"
#include "core/SqlHelpers.h"
#include "base/Locale.h"
#include "base/Paths.h"
#include "data/LedgerRules.h"

#include <QSaveFile>

#include <cmath>

namespace products {

namespace {

// Rounded to the nearest whole number, halves away from zero ("0" mask, read back).
int roundHalfAway(double x) { return int(std::lround(x)); }

} // namespace

std::optional<QString> NextAutomaticCode(const QString &lastCode)
{
    // The increment is done in qint64, so a last code that reads as the largest int cannot
    // overflow. For example, a code read as 41 gives "42".
    int v = 0;
    if (lastCode.isEmpty() || !vx::TryStrToInt(lastCode, v))
        return std::nullopt;
    return vx::FormatFloat(QStringLiteral("#0"), double(qint64(v) + 1));
}

QString MarginText(double price, double cost)
{
    // A zero cost, or a ratio that is infinite or NaN, gives the fixed "0.0%". Otherwise price 125
    // and cost 100 give 125 / 100 * 100 - 100 = 25, which is padded to width 10 and then trimmed.
    if (cost == 0 || !std::isfinite(price / cost))
        return QStringLiteral("0.0%");
    return PadNumberLeft(QStringLiteral("0.0%"), 10, price / cost * 100 - 100).trimmed();
}

QString AverageCostText(double average) { return PadNumberLeft(QStringLiteral("##0.00"), 12, average); }

QString CountText(int products)
{
    return QStringLiteral("Prod Cadastrado.:") + PadNumberLeft(QStringLiteral("#000"), 7, products).trimmed();
}

QString StockText(double balance) { return vx::FormatFloat(QStringLiteral("0.0##"), balance); }

QSize PhotoSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    // a is how many 268-pixel widths the picture holds, rounded. For example, 800 x 600 gives a =
    // 3 and h = 200, which is above 198, so d = round(600 / 198) = 3 and the result is 267 x 198.
    const int a = roundHalfAway(width / 268.0);
    int w = 268;
    int h;
    if (a == 0) {
        // The stepwise rule divides by a; a narrow picture is scaled up by its own proportion.
        h = roundHalfAway(height * 268.0 / width);
        if (h > 198) {
            w = qMax(1, roundHalfAway(width * 198.0 / height));
            h = 198;
        }
        return {w, h};
    }
    h = roundHalfAway(double(height) / a);
    if (h > 198) {
        const int d = roundHalfAway(height / 198.0);   // at least 1: height > 198 * a
        w = roundHalfAway(double(width) / d);
        h = 198;
    }
    return {w, h};
}

QString PhotoFile(const QString &code)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    // "." and ".." would name the images folder itself or its parent rather than a file inside it.
    if (code.isEmpty() || code == QStringLiteral(".") || code == QStringLiteral(".."))
        return {};
    for (QChar c : code)
        if (forbidden.contains(c) || c.unicode() < 32)
            return {};
    return vx::Paths::productPhoto(code);
}

QString StorePhoto(const QString &code, const QString &chosen, QImage *shown)
{
    const QString file = PhotoFile(code);
    if (file.isEmpty())
        return QStringLiteral("O codigo \"%1\" não pode ser usado como nome de arquivo da foto.").arg(code);
    // The picture is loaded before anything is written, so an unreadable choice leaves the stored
    // photo as it was.
    const QImage picture(chosen);
    if (picture.isNull())
        return QStringLiteral("Não foi possível abrir a imagem \"%1\".").arg(chosen);
    // The image is converted to RGB32 before saving because JPEG holds no alpha channel.
    const QImage photo = picture.scaled(PhotoSize(picture.width(), picture.height()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    *shown = photo;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !photo.save(&out, "JPG") || !out.commit())
        return QStringLiteral("Não foi possível gravar a foto em \"%1\".").arg(file);
    return {};
}

bool DeleteProduct(int id, const QString &code)
{
    bool deleted = false;
    RunInTransaction([&] {
        deleted = DeleteRow(id);
        if (deleted)
            ledger::DeleteLines(code);
    });
    return deleted;
}

} // namespace products
