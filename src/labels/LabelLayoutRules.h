#pragma once
// labels: the two label layout files (large labels, small labels). One whole number a line:
// the row height and the left position of each label in design pixels (96 per inch), the top
// margin in millimetres, and for the large labels two font sizes.
#include <QString>
#include <QStringList>
#include <QVector>

namespace labels {

struct LayoutFile {
    QString fileName;             // "etiqueta1.INI"
    QStringList captions;         // one per line, as the adjustment dialog shows them
    QStringList dialogDefaults;   // what "Restaurar Padrão" puts back
    QVector<int> printDefaults;   // the print forms' values when there is no file
    QVector<int> badLineValues;   // a line that does not convert (or is missing)
};

const LayoutFile &LargeLabelFile();   // etiqueta1.INI, eight lines
const LayoutFile &SmallLabelFile();   // etiqueta2.INI, nine lines

// Dialogs and print forms use the same file, in the system's own folder.
QString LayoutPath(const LayoutFile &file);

// The dialog's fields: its defaults, replaced line by line by the file when it exists (fields
// beyond the file's end are empty). The large-label dialog fills empty font fields with 16 and 7.
QStringList ReadDialogValues(const LayoutFile &file);
// Replaces the file with the trimmed values, one a line. Throws vx::Error when it cannot be written.
void WriteDialogValues(const LayoutFile &file, const QStringList &values);

// The print forms' values of the first `lines` lines: the print defaults without a file; with
// one, each line as written, or its fallback when it does not convert. `defaults` and
// `fallbacks` replace the file's own tables when given (the page of typed codes).
QVector<int> ReadPrintValues(const LayoutFile &file, int lines, const QVector<int> &defaults = {},
                             const QVector<int> &fallbacks = {});

// Design pixels to millimetres.
constexpr double PixelsToMm(double pixels) { return pixels * 25.4 / 96.0; }

} // namespace labels
