#pragma once
// stockcount (store): a physical stock count taken with a scanner. A count has a number, a date
// (taken at the end of that day: the day's movements are before it), a scope (every product or
// one group) and a state (open, posted). Every reading is a row of its own, so several
// workstations count into one count at once without losing one; a reading that names no product
// of the count goes to a list of its own and is never posted. Posting writes, in one unit, one
// ledger line per product whose counted quantity differs from its balance at the count date.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace fb {
class Connection;
}

namespace stockcount {

struct Count {
    int number = 0;              // NUMERO
    QDate date;                  // DATA
    QString group;               // GRUPO: the group's key ("000005"), empty for every product
    bool posted = false;         // ESTADO "L" (lançada); "A" while open
    QString openedBy, postedBy;
    QDateTime openedAt, postedAt;
    bool zeroedUncounted = false;
    int postedLines = 0;
};

// The count's tables, made at start-up; made here too when the start-up's upgrade did not reach
// them (a screen opened on a database nothing upgraded yet).
void EnsureTables();

// Opens a new count; returns its number, drawn from a generator (two workstations never get the
// same one). `group` is any stored form of a group code, or empty (or all zeros) for every product.
int Open(const QDate &date, const QString &group, fb::Connection *on = nullptr);
std::optional<Count> ByNumber(int number, fb::Connection *on = nullptr);
// The open counts, newest first.
QVector<Count> OpenCounts(fb::Connection *on = nullptr);

// What a reading typed into the scan box says: "code" counts 1, "quantity*code" counts that many
// (a decimal comma or point). `error` is set when the quantity is no number above 0.
struct Parsed {
    QString code;
    double quantity = 1;
    QString error;
};
Parsed ParseReading(const QString &typed);

// A reading as recorded.
struct Scan {
    enum class Outcome { Counted, Unknown };
    Outcome outcome = Outcome::Unknown;
    qint64 id = 0;               // the row written
    QString typed;               // what was read, as read
    QString code, name;          // the product (Counted)
    double quantity = 0;         // what this reading adds (a box barcode's factor included)
    double running = 0;          // the product's count so far, every workstation's readings
    QString reason;              // why it went to the unknown list
    QString workstation;         // where it was read
};

// Records one reading into an open count: a product code (as the register stores it: "12" is
// "000012"), an extra barcode of a product (its factor), or "quantity*code". A reading that names
// no product, a product outside the count's group or a bad quantity is kept in the unknown list.
// A count already posted refuses it (StatedRefusal), recording nothing.
Scan Record(int number, const QString &typed, fb::Connection *on = nullptr);

struct Line {
    qint64 id = 0;
    QString code, name, typed;
    double quantity = 0;
    QString workstation, user;
    QDateTime at;
};
// The newest readings of the count, newest first.
QVector<Line> LastLines(int number, int howMany, fb::Connection *on = nullptr);
// The count of one product so far.
double CountedOf(int number, const QString &code, fb::Connection *on = nullptr);
// A reading corrected to `quantity` (0 takes it out of the count). Refused (StatedRefusal) when
// the count was posted, the line is gone, or the quantity is below 0.
void CorrectLine(int number, qint64 id, double quantity, fb::Connection *on = nullptr);

struct Unknown {
    qint64 id = 0;
    QString typed;
    double quantity = 0;
    QString reason;
    QString workstation;
    QDateTime at;
};
QVector<Unknown> UnknownReadings(int number, fb::Connection *on = nullptr);

// A data collector's file: one reading a line, "code" or "code;quantity". Lines that cannot be
// read are told with their numbers; the others are recorded, in one unit.
struct ImportReport {
    int lines = 0;               // lines that held something
    int counted = 0;             // recorded for a product
    int unknown = 0;             // recorded in the unknown list
    QStringList errors;          // "Linha 3: ..."
};
// Throws StatedRefusal when the file cannot be read or the count was posted (nothing recorded).
ImportReport ImportCollectorFile(int number, const QString &path, fb::Connection *on = nullptr);
// The same from the file's text (tests, and the reading above).
ImportReport ImportCollectorText(int number, const QString &text, fb::Connection *on = nullptr);

// ---------------------------------------------------------------- review and posting

// What the products of the scope nobody counted become: their balance stays (no line), or they
// are counted as 0 (an exit of their whole balance). The user chooses; keeping is the default.
enum class Uncounted { Keep, Zero };

struct ReviewLine {
    QString code, name, unit, group;
    double balance = 0;          // the dated balance at the end of the count date
    bool counted = false;
    double countedQuantity = 0; // what was counted (0 when not counted)
    double difference = 0;       // what posting writes: entry above 0, exit below
    double average = 0;          // MEDIO
    double value = 0;            // difference × MEDIO
};
struct Review {
    Count count;
    QVector<ReviewLine> lines;   // in code order
    int countedProducts = 0;
    int differing = 0;
    double totalValue = 0;
};
// Every product in scope (and any counted one outside it) with its balance at the count date,
// what was counted and the difference. `aside` reads the balances on an attachment of its own
// while the products are read (the screen); a posting reads them in its own unit.
Review BuildReview(int number, Uncounted rule, fb::Connection *on = nullptr, bool aside = false);

// The difference a posting writes, at the three decimals of the ledger: a remainder below half
// a thousandth is none.
double Difference(double counted, double balance);

struct Posted {
    int lines = 0;
    double value = 0;
};
// Posts the count in one unit: under the count's lock (a second workstation posting at the same
// time waits, then finds it posted), the review is worked out again from the ledger as it is, one
// ledger line per product with a difference ("Contagem n." + number, dated at the count date,
// valued at MEDIO), one audit line, and the count marked posted. A count already posted or
// unknown is refused (StatedRefusal) and nothing is written.
Posted Post(int number, Uncounted rule, fb::Connection *on = nullptr);

// "Contagem n." + number: the history of the lines a count posts.
QString History(int number);

} // namespace stockcount
