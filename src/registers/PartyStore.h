#pragma once
// parties::SupplierName, ClientName, CostCentreName, CostCentres: names of the parties by code.
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The one place outside the registers' own screens that reads suppliers, clients and cost
// centres. A code is typed text: one that is not a whole number names nothing.
namespace parties {

std::optional<QString> SupplierName(const QString &codeText);
std::optional<QString> ClientName(const QString &codeText);
std::optional<QString> CostCentreName(const QString &codeText);
// Every cost centre, by code: (code, name).
QList<QPair<qint64, QString>> CostCentres();

} // namespace parties
