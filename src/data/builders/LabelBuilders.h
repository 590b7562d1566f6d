#pragma once
// labels: the label prints' builder, with no widgets: the products the label screens print (a
// code range or typed codes), which labels a sheet or roll holds, and the sheet and roll tables
// the label layouts read. Every label prints the sale price (VALOR).
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>
#include <utility>

namespace vx {
class MemTable;
}

namespace labels {

struct LabelProduct {
    QString code;
    QString name;
    double price = 0;   // VALOR; a null price is 0
};

// The lowest and the highest product code (empty texts without products).
std::pair<QString, QString> CodeRange();
// The products from `first` to `last` in code order.
QVector<LabelProduct> ProductsInRange(const QString &first, const QString &last);
// The product of each typed code (as stored), in the order typed; none where no product has it.
QVector<std::optional<LabelProduct>> TypedCodeProducts(const QStringList &codes);

// One label position of a sheet row; an empty code prints nothing.
struct SheetLabel {
    QString code;
    QString name;    // first 25 characters
    QString price;   // "0.00", or empty
};

// One printed row of a label sheet; `index` is the row key the system gives it.
struct SheetRow {
    QString index;
    std::array<SheetLabel, 5> labels;
};

QString PriceText(double price);   // "12,50"

// Large labels. `copiesEntry` is the entry of "Opção de impressão": 0 ("01 de cada") fills each
// row with `perRow` consecutive products; entry k gives k + 1 rows of four of the same product.
QVector<SheetRow> LargeLabelSheet(const QVector<LabelProduct> &products, int copiesEntry, int perRow,
                                  bool withoutPrice);
// Small labels: five consecutive products a row.
QVector<SheetRow> SmallLabelSheet(const QVector<LabelProduct> &products);
// The page of typed codes: one row per field, the product found in all four positions.
QVector<SheetRow> TypedCodesSheet(const QVector<std::optional<LabelProduct>> &fields);

// Column names of label position 1 to 5 in the sheet table: COD1, NOM1, CUS1...
struct SheetColumns {
    QString code, name, price;
};
SheetColumns SheetColumnsOf(int position);

// The sheet as the report reads it: INDEX, COD1..COD5, NOM1..NOM5, CUS1..CUS5, in row order.
void FillSheetTable(vx::MemTable &table, const QVector<SheetRow> &rows);

// Argox roll: `quantity` labels of each product, three a row; a row the labels do not fill
// repeats the last label.
struct RollLabel {
    QString name;
    double value = 0;
    QString code;
};
using RollRow = std::array<RollLabel, 3>;
QVector<RollRow> ArgoxRows(const QVector<LabelProduct> &products, int quantity);
// NOME, VALOR, CODIGO, NOME1, VALOR1, CODIGO1, NOME2, VALOR2, CODIGO2.
void FillRollTable(vx::MemTable &table, const QVector<RollRow> &rows);

} // namespace labels
