#pragma once
// reports export: the product and supplier lists as semicolon-separated text for a spreadsheet,
// in the workstation's code page (Windows-1252), lines ended by CR LF.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

namespace reports {

struct ExportList {
    enum class Source { Products, Suppliers } source;
    QString fileName;     // in C:\Tramela
};

const ExportList &ProductExport();
const ExportList &SupplierExport();
// Where the list's file is written on this workstation.
QString ExportPath(const ExportList &list);

// True for a text a spreadsheet would take as a formula: one that starts with "=", "+", "-" or
// "@", unless it is a plain signed number.
bool OpensAsFormula(const QString &text);

// One value as the file holds it: numbers in the general format with a decimal comma, null
// empty, texts as stored, except that a text that would open as a formula gets an apostrophe
// before it, and a text holding ";", a double quote or a line break is quoted (quotes inside
// doubled) so a spreadsheet keeps every column where it belongs.
QString CsvField(const QVariant &value);

// The header line and one line per row, each field followed by ";". `progress` gets the
// percentage after each row.
QString BuildCsv(const ExportList &list, const std::function<void(int)> &progress = {});

// Writes the file through a temporary file beside it, renamed over it at the end: a failure,
// or a target another program holds open, leaves the old file as it was. Throws vx::Error.
void SaveReplacing(const QString &path, const QByteArray &bytes);
QString ReadWorkstationFile(const QString &path);   // throws vx::Error

} // namespace reports
