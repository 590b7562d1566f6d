/*
 * Measures text in millimetres on a 1×1 image whose resolution is set to kMeasureDpi, so font
 * metrics come out in pixels at that resolution and are scaled by 25.4 / kMeasureDpi. Each
 * distinct TextStyle gets one cached entry holding its metrics and raw font, and width() and the
 * other measures all go through that cache. Widths are read from the raw font's glyph advances,
 * with a fallback to the metrics' horizontalAdvance.
 */
#include "TextMeasure.h"

namespace vx::report {

QFont toQFont(const TextStyle &style)
{
    QFont f(style.family);
    f.setPointSizeF(style.pointSize);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

TextMeasure::TextMeasure() : m_device(1, 1, QImage::Format_RGB32)
{
    // Dots per metre are 1200 / 0.0254 ≈ 47244.09, rounded to 47244, so the device reports very
    // nearly 1200 dpi.
    const int dpm = qRound(kMeasureDpi / 0.0254);
    m_device.setDotsPerMeterX(dpm);
    m_device.setDotsPerMeterY(dpm);
}

TextMeasure::Entry &TextMeasure::entry(const TextStyle &style)
{
    // When consecutive calls use the same style, the linear search is skipped.
    if (m_last >= 0 && m_cache[m_last].style == style)
        return m_cache[m_last];
    for (size_t i = 0; i < m_cache.size(); ++i)
        if (m_cache[i].style == style) {
            m_last = int(i);
            return m_cache[i];
        }
    // The font is bound to the measuring device, so its metrics are taken at the device's
    // resolution.
    const QFont font(toQFont(style), &m_device);
    m_cache.push_back({style, QFontMetricsF(font, &m_device), QRawFont::fromFont(font)});
    m_last = int(m_cache.size() - 1);
    return m_cache.back();
}

static constexpr double kPxToMm = 25.4 / kMeasureDpi;

double TextMeasure::width(const TextStyle &style, const QString &text)
{
    if (text.isEmpty())
        return 0;
    Entry &e = entry(style);
    // Straight from the character map when the font has every glyph (the common case, and
    // much cheaper than shaping); otherwise as the painter would lay it out.
    int n = text.size();
    m_glyphs.resize(n);
    // glyphIndexesForChars sets n to the glyph count; glyph index 0 marks a character this font
    // lacks, which sends the text to the shaping path.
    if (e.raw.isValid() && e.raw.glyphIndexesForChars(text.constData(), n, m_glyphs.data(), &n)
        && !m_glyphs.first(n).contains(0u)) {
        m_advances.resize(n);
        if (e.raw.advancesForGlyphIndexes(m_glyphs.data(), m_advances.data(), n)) {
            double w = 0;
            for (int i = 0; i < n; ++i)
                w += m_advances[i].x();
            // For example, a total advance of 1200 px is 1200 × 25.4 / 1200 = 25.4 mm.
            return w * kPxToMm;
        }
    }
    return e.metrics.horizontalAdvance(text) * kPxToMm;
}

double TextMeasure::lineHeight(const TextStyle &style)
{
    const QFontMetricsF &m = entry(style).metrics;
    return (m.ascent() + m.descent()) * kPxToMm;
}

double TextMeasure::ascent(const TextStyle &style)
{
    return entry(style).metrics.ascent() * kPxToMm;
}

} // namespace vx::report
