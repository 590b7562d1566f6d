#pragma once
// vx::report::Align, TextStyle, PageSetup...: the report engine's shared types.

#include <QHashFunctions>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

namespace vx::report {

enum class Align { Left, Center, Right };

enum class BandKind { PageHeader, Title, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct TextStyle {
    QString family = QStringLiteral("Arial");
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

inline size_t qHash(const TextStyle &s, size_t seed = 0)
{
    return qHashMulti(seed, s.family, s.pointSize, s.bold, s.italic, s.underline);
}

// Paper, orientation and margins; all report geometry is in millimetres.
struct PageSetup {
    QPageSize pageSize = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};

    static PageSetup letter(QPageLayout::Orientation o = QPageLayout::Portrait);
    static PageSetup a4(QPageLayout::Orientation o = QPageLayout::Portrait);
    // Label rolls and other stock cut to measure; the size is taken as given, never swapped.
    static PageSetup custom(double widthMm, double heightMm, const QMarginsF &marginsMm);

    QSizeF sizeMm() const;                 // as printed, orientation applied
    double printableWidthMm() const { return sizeMm().width() - margins.left() - margins.right(); }
    QPageLayout pageLayout() const;        // zero margins: the page model carries absolute positions
};

} // namespace vx::report
