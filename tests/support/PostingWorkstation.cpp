// One workstation of the load and crash tests: a process of its own that posts movements to a
// database through the program's posting, as a user at the movement screen would.
//   vx_posting_workstation DATABASE COUNT SEED KIT_EVERY
// Posts COUNT movements of products 000001–000004 (entries and exits) and, every KIT_EVERY of
// them, one exit of kit 000901 besides. Prints "NET code quantity" per code at the end.
#include "data/DataModule.h"
#include "core/Session.h"
#include "base/Errors.h"
#include "base/Locale.h"
#include "data/PostingRules.h"

#include <QCoreApplication>
#include <QMap>
#include <QTextStream>

#include <random>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vx::installLocale();
    const QStringList a = app.arguments();
    if (a.size() != 5) {
        QTextStream(stderr) << "usage: vx_posting_workstation DATABASE COUNT SEED KIT_EVERY\n";
        return 2;
    }
    const int count = a[2].toInt();
    std::mt19937 rng(a[3].toUInt());
    const int kitEvery = a[4].toInt();

    TLogon dm;
    if (!dm.open(a[1])) {
        QTextStream(stderr) << dm.lastError() << "\n";
        return 2;
    }
    CurrentUserName = QStringLiteral("CARGA");
    QMap<QString, double> net;
    const auto post = [&](const posting::MovementFields &f) {
        const posting::Movement m = posting::Prepare(f);
        if (const auto refused = m.refusal ? m.refusal : posting::Post(m)) {
            QTextStream(stderr) << "refused: " << refused->text << "\n";
            std::exit(3);
        }
        if (m.kit) {
            for (const auto &c : m.components)
                net[c.code] -= m.quantity * c.perKit;
        } else {
            net[m.code] += m.exit ? -m.quantity : m.quantity;
        }
    };
    try {
        for (int i = 0; i < count; ++i) {
            posting::MovementFields f;
            f.product = QStringLiteral("00000%1").arg(1 + rng() % 4);
            const bool exit = rng() % 3 == 0;
            f.kind = exit ? QStringLiteral("0") : QStringLiteral("2");
            f.quantity = QString::number(1 + rng() % 5);
            f.cost = exit ? QString() : QStringLiteral("%1,%2").arg(1 + rng() % 20).arg(rng() % 10);
            f.supplier = QStringLiteral("0");
            f.costCentre = QStringLiteral("0");
            f.client = QStringLiteral("0");
            f.history = QStringLiteral("CARGA %1").arg(i);
            f.shownName = QStringLiteral("PRODUTO");
            f.shownStock = QStringLiteral("0");
            post(f);
            if (kitEvery > 0 && i % kitEvery == 0) {
                posting::MovementFields k = f;
                k.product = QStringLiteral("/901");
                k.kind = QStringLiteral("0");
                k.quantity = QStringLiteral("1");
                k.cost.clear();
                k.shownName = QStringLiteral("[KIT] CESTA");
                post(k);
            }
        }
    } catch (const vx::Error &e) {
        QTextStream(stderr) << "error: " << e.message() << "\n";
        return 4;
    }
    QTextStream out(stdout);
    for (auto it = net.cbegin(); it != net.cend(); ++it)
        out << "NET " << it.key() << ' ' << it.value() << '\n';
    return 0;
}
