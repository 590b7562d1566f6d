#pragma once
// What every benchmark shares: a shop database of its own (products and a ledger made inside the
// server), timings in wall and processor time, and the verdict against a target.
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QApplication;
class TLogon;
namespace fb {
class Connection;
}

namespace bench {

// What a benchmark that drives screens starts with: the offscreen platform unless one is named,
// the application, the program's locale, and the shop's size from the command line (products,
// then ledger rows; 20,000 and 1,000,000 by default).
class Process {
public:
    Process(int &argc, char **argv);
    ~Process();
    std::pair<int, int> size() const { return {m_products, m_ledgerRows}; }

private:
    std::unique_ptr<QApplication> m_app;
    int m_products = 0;
    int m_ledgerRows = 0;
};

double cpuMs();

struct Timing {
    std::vector<double> wall, cpu;
    void add(double w, double c);
    static double median(std::vector<double> v);
    static double worst(const std::vector<double> &v);
    void print(const char *what, double target) const;
};

// Runs f once and adds its wall and processor time.
void measure(Timing &t, const std::function<void()> &f);

// Runs one statement; a failure ends the benchmark with exit code 2.
void run(fb::Connection &db, const QString &sql);

// `products` products (codes 000001…, six kinds of names, groups 1–6, suppliers 1–5) and
// `ledgerRows` ledger lines spread over `days` days from 2024-01-01, a third of them exits.
void fillShop(fb::Connection &db, int products, int ledgerRows, int days = 700);
// The ledger part of fillShop alone.
void fillLedger(fb::Connection &db, int products, int ledgerRows, int days = 700);

// A fresh empty database under a temporary root, opened by a data module with the program's
// seams answered (messages "S", modal screens rejected). Exits with 2 when it cannot. The shape
// is the tests' (VX_TEST_SHAPE) unless `oldShape` says: an older installation's database has no
// keys and no indexes until the program's first start gives it the indexes.
struct Shop {
    QTemporaryDir root;
    std::unique_ptr<TLogon> dm;
    Shop();
    explicit Shop(bool oldShape);
    ~Shop();
    fb::Connection &connection();
    QString databasePath() const;
};

// Prints a ratio against its target; false when it misses.
bool verdict(const char *what, double measured, double baseline, double maxRatio);

} // namespace bench
