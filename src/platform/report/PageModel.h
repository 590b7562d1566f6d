#pragma once
// vx::report::Document, Page: a report laid out into pages, ready to draw or write.

#include "ReportTypes.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace vx::report {

// One thing drawn on a page. Geometry is absolute on the paper, in millimetres.
struct Element {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect;            // Text: the item's box (height = one line); Line: from topLeft to bottomRight
    QString text;
    TextStyle font;
    Align align = Align::Left;
    bool clip = false;      // fixed-width text is cut at the box edge
    double textWidth = 0;   // as measured by the layout, mm
    double penWidth = 0.2;  // Line / Box outline, mm; 0 = no outline
    QColor fill;            // Box: invalid = not filled
    int band = -1;          // index into Page::bands
    QString name;           // label name or bound column, for tests and exports
};

} // namespace vx::report

Q_DECLARE_TYPEINFO(vx::report::Element, Q_RELOCATABLE_TYPE);

namespace vx::report {

struct PlacedBand {
    BandKind kind = BandKind::Detail;
    QString name;
    double top = 0;         // mm on the paper
    double height = 0;
    int firstElement = 0;
    int elementCount = 0;
};

struct Page {
    int number = 0;         // 1-based
    QList<Element> elements;
    QList<PlacedBand> bands;
    // Page-count texts still waiting for the count (a page handed out before the last is laid out).
    QList<int> pageCountElements;

    // Texts of the page (or of one band) in reading order: top to bottom, then left to right.
    QStringList texts() const;
    QStringList bandTexts(int bandIndex) const;
    QList<int> bandsOf(BandKind kind) const;
};

struct Document {
    QString title;
    PageSetup page;
    QList<Page> pages;

    QSizeF pageSizeMm() const { return page.sizeMm(); }
    // Every text of every band of one kind, in printing order, one entry per band instance
    // with its texts joined by " | " (the quickest thing to assert a listing against).
    QStringList bandLines(BandKind kind) const;
    QStringList allTexts() const;
};

} // namespace vx::report
