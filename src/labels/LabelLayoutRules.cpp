/*
 * Holds the two label layout files and the functions that read and write them. Each LayoutFile
 * gives, in line order, the captions, the dialog defaults, the print defaults and the per-line
 * fallbacks. The adjustment dialog reads its fields with ReadDialogValues and saves them with
 * WriteDialogValues. The print forms read integers from the same path with ReadPrintValues, so
 * what the dialog saves is what the next print uses.
 */
#include "labels/LabelLayoutRules.h"

#include "base/Errors.h"
#include "base/Locale.h"
#include "base/Paths.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace labels {

namespace {

// Returns the lines without their endings. *exists separates a missing or unreadable file from an
// empty one, which the readers treat differently.
QStringList fileLines(const QString &path, bool *exists)
{
    QFile f(path);
    *exists = f.open(QIODevice::ReadOnly | QIODevice::Text);
    if (!*exists)
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    // Without this, a final newline would add an empty last line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return lines;
}

} // namespace

const LayoutFile &LargeLabelFile()
{
    // The tables are function statics, so every call returns the same object and ReadDialogValues
    // can recognise the large file by its address.
    static const LayoutFile file{
        QStringLiteral("etiqueta1.INI"),
        {QStringLiteral("Distância de uma etiqueta para outra (Vertical)"),
         QStringLiteral("Distância da Etiqueta margem para 1 (Horizontal)"),
         QStringLiteral("Distância da Etiqueta 1 para a 2 (Horizontal)"),
         QStringLiteral("Distância da Etiqueta 2 para a 3 (Horizontal)"),
         QStringLiteral("Distância da Etiqueta 3 para a 4 (Horizontal)"),
         QStringLiteral("Alinhamento do top da Etiqueta (Vertical)"), QStringLiteral("Tamanho da fonte Codigo de Barra"),
         QStringLiteral("Tamanho da fonte dos Caracteres")},
        {QStringLiteral("69"), QStringLiteral("10"), QStringLiteral("180"), QStringLiteral("360"), QStringLiteral("536"),
         QStringLiteral("7"), QStringLiteral("20"), QStringLiteral("6")},
        {71, 8, 184, 360, 536, 7, 16, 7},
        {64, 30, 213, 385, 565, 11, 22, 6}};
    return file;
}

const LayoutFile &SmallLabelFile()
{
    static const LayoutFile file{
        QStringLiteral("etiqueta2.INI"),
        {QStringLiteral("Distância de uma etiqueta para outra (Vertical)"),
         QStringLiteral("Distância da Etiqueta margem para 1 (Horizontal)"),
         QStringLiteral("Distância da Etiqueta 1 para a 2 (Horizontal)"),
         QStringLiteral("Distância da Etiqueta 2 para a 3 (Horizontal)"),
         QStringLiteral("Distância da Etiqueta 3 para a 4 (Horizontal)"),
         QStringLiteral("Distância da Etiqueta 4 para a 5 (Horizontal)"),
         QStringLiteral("Distância da Etiqueta 5 para a 6 (Horizontal)"),
         QStringLiteral("Distância da Etiqueta 6 para a 7 (Horizontal)"),
         QStringLiteral("Alinhamento do top da Etiqueta (Vertical)")},
        {QStringLiteral("57"), QStringLiteral("4"), QStringLiteral("109"), QStringLiteral("213"), QStringLiteral("322"),
         QStringLiteral("428"), QStringLiteral("534"), QStringLiteral("640"), QStringLiteral("12")},
        // Lines 7 and 8 place a sixth and seventh label that no print form has.
        {80, 1, 150, 300, 450, 600, 0, 0, 12},
        {80, 1, 150, 300, 450, 600, 0, 0, 12}};
    return file;
}

QString LayoutPath(const LayoutFile &file)
{
    return vx::Paths::inEstoque(file.fileName);
}

QStringList ReadDialogValues(const LayoutFile &file)
{
    QStringList values = file.dialogDefaults;
    bool exists = false;
    const QStringList lines = fileLines(LayoutPath(file), &exists);
    if (exists)
        for (int i = 0; i < values.size(); ++i)
            values[i] = lines.value(i);
    // This compares addresses, which works because LargeLabelFile always returns its one static
    // object.
    if (&file == &LargeLabelFile()) {
        if (values[6].isEmpty())
            values[6] = QStringLiteral("16");
        if (values[7].isEmpty())
            values[7] = QStringLiteral("7");
    }
    return values;
}

void WriteDialogValues(const LayoutFile &file, const QStringList &values)
{
    vx::Paths::ensureDirs();
    // QSaveFile writes to a temporary file and replaces the old file only on commit, so a failed
    // write leaves the previous layout in place.
    QSaveFile f(LayoutPath(file));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        throw vx::Error(QStringLiteral("Não foi possível gravar %1: %2").arg(LayoutPath(file), f.errorString()));
    QTextStream out(&f);
    for (const QString &v : values)
        out << v.trimmed() << u'\n';
    out.flush();
    if (!f.commit())
        throw vx::Error(QStringLiteral("Não foi possível gravar %1: %2").arg(LayoutPath(file), f.errorString()));
}

QVector<int> ReadPrintValues(const LayoutFile &file, int lines, const QVector<int> &defaults,
                             const QVector<int> &fallbacks)
{
    const QVector<int> &def = defaults.isEmpty() ? file.printDefaults : defaults;
    const QVector<int> &bad = fallbacks.isEmpty() ? file.badLineValues : fallbacks;
    // Starts from the first `lines` defaults, for example 71, 8, 184 for the large file with three
    // lines; these stand only when there is no file.
    QVector<int> values = def.mid(0, lines);
    bool exists = false;
    const QStringList text = fileLines(LayoutPath(file), &exists);
    if (!exists)
        return values;
    for (int i = 0; i < lines; ++i) {
        int v = 0;
        // Once a file exists, the defaults no longer apply: a line either converts or takes its
        // fallback. For the large file, a first line of "abc" gives 64, not 71.
        values[i] = vx::TryStrToInt(text.value(i), v) ? v : bad[i];
    }
    return values;
}

} // namespace labels
