#pragma once
// vx::report text measuring: the width and lines of a text in millimetres.

#include "ReportTypes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRawFont>

#include <utility>
#include <vector>

namespace vx::report {

// Unhinted, so that widths scale linearly and the layout agrees with every output device.
QFont toQFont(const TextStyle &style);

// Text sizes in millimetres, measured at the resolution the PDF output uses.
class TextMeasure {
public:
    TextMeasure();
    double width(const TextStyle &style, const QString &text);
    double lineHeight(const TextStyle &style);
    double ascent(const TextStyle &style);

private:
    struct Entry {
        TextStyle style;
        QFontMetricsF metrics;
        QRawFont raw;
    };
    Entry &entry(const TextStyle &style);
    QImage m_device;
    std::vector<Entry> m_cache;
    int m_last = -1;
    QList<quint32> m_glyphs;
    QList<QPointF> m_advances;
};

inline constexpr int kMeasureDpi = 1200;

} // namespace vx::report
