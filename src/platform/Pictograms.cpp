/*
 * Draws the program's pictures as vector shapes on a 48 by 48 unit grid, so one drawing serves any
 * pixel size. colourOf picks a base colour shared by each family of pictograms. draw switches on
 * the kind and composes shapes, partly through the sheet, arrow and person helpers. The helpers
 * change the painter's pen and brush, so later steps in a case set their own. pictogramIcon scales
 * the grid onto a transparent square pixmap. bannerPicture paints a gradient, reuses the Box
 * drawing at a computed scale and writes the caption beside it.
 */
#include "platform/Pictograms.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vx {

namespace {

struct Style {
    QColor base;
};

// Every enumerator has a case here, so the dark grey fallback is reached only by a value cast
// outside the enum.
QColor colourOf(Pictogram p)
{
    switch (p) {
    case Pictogram::Box: case Pictogram::Kit: case Pictogram::Group: return QColor(0xC7, 0x7C, 0x2E);
    case Pictogram::Move: case Pictogram::Entry: case Pictogram::Exit: case Pictogram::Edit: return QColor(0x2B, 0x7A, 0x3E);
    case Pictogram::Cart: case Pictogram::Truck: return QColor(0x1F, 0x5F, 0x9F);
    case Pictogram::Report: case Pictogram::Summary: case Pictogram::Card: case Pictogram::Balance: case Pictogram::List:
    case Pictogram::Minimum: case Pictogram::Inventory: case Pictogram::Count: case Pictogram::PriceTable:
    case Pictogram::Calendar: return QColor(0x2B, 0x57, 0x9A);
    case Pictogram::Label: case Pictogram::LabelSmall: return QColor(0x7A, 0x3E, 0x9D);
    case Pictogram::Client: case Pictogram::CostCentre: case Pictogram::Company: return QColor(0x0E, 0x7C, 0x86);
    case Pictogram::Key: case Pictogram::Gear: case Pictogram::Network: case Pictogram::Backup: return QColor(0x55, 0x5F, 0x6B);
    case Pictogram::Picture: case Pictogram::Export: return QColor(0x2E, 0x8B, 0x57);
    case Pictogram::Erase: case Pictogram::Door: return QColor(0x9E, 0x2A, 0x2B);
    }
    return Qt::darkGray;
}

// Uses the caller's current pen for the white card's outline, then leaves a blue 1.6 pen set.
// Rules run every 5 units from 6 below the top to 3 above the bottom: for {8, 4, 30, 40} they fall
// at y = 10, 15, …, 40, seven lines.
void sheet(QPainter &p, const QRectF &r)
{
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(QPen(QColor(0x2B, 0x57, 0x9A), 1.6));
    for (double y = r.top() + 6; y < r.bottom() - 3; y += 5)
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
}

// d is the unit direction and n its perpendicular. The head's tip sits 4 units past `to`, and its
// base is 6 back and 6 to each side. For (8,16) to (36,16), the tip is (40,16) and the corners are
// (30,22) and (30,10). The helper leaves the pen off and the brush set to c.
void arrow(QPainter &p, QPointF from, QPointF to, const QColor &c)
{
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(to + d * 4);
    head.lineTo(to - d * 6 + n * 6);
    head.lineTo(to - d * 6 - n * 6);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(head);
}

// Draws a round head and a rounded body, both scaled by s, with the body's top edge at `at`; the
// helper draws with no outline.
void person(QPainter &p, QPointF at, double s, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(at + QPointF(-s * 0.22, -s * 0.55), s * 0.44, s * 0.44);
    p.drawRoundedRect(QRectF(at.x() - s * 0.4, at.y(), s * 0.8, s * 0.55), s * 0.2, s * 0.2);
}

// All coordinates are in the 48-unit grid. Each case starts with a darker outline pen of the
// family colour and sets its own brushes.
void draw(QPainter &p, Pictogram k)
{
    const QColor c = colourOf(k);
    const QColor light = c.lighter(160);
    p.setPen(QPen(c.darker(130), 1.5));
    switch (k) {
    case Pictogram::Box:
    case Pictogram::Kit: {
        // Isometric box: the top face is lightened, the left face uses the base colour and the
        // right face is darkened, so the cube reads as lit from the top left.
        QPolygonF top{{24, 6}, {42, 14}, {24, 22}, {6, 14}};
        p.setBrush(light);
        p.drawPolygon(top);
        p.setBrush(c);
        p.drawPolygon(QPolygonF{{6, 14}, {24, 22}, {24, 42}, {6, 34}});
        p.setBrush(c.darker(120));
        p.drawPolygon(QPolygonF{{42, 14}, {24, 22}, {24, 42}, {42, 34}});
        // Kit is the box plus a white badge with a plus sign at the lower right.
        if (k == Pictogram::Kit) {
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(36, 36), 8, 8);
            p.setPen(QPen(c.darker(140), 2.5));
            p.drawLine(QPointF(36, 31), QPointF(36, 41));
            p.drawLine(QPointF(31, 36), QPointF(41, 36));
        }
        break;
    }
    case Pictogram::Move:
        // Two opposed arrows: green pointing right above, red pointing left below.
        arrow(p, {8, 16}, {36, 16}, QColor(0x2B, 0x7A, 0x3E));
        arrow(p, {40, 32}, {12, 32}, QColor(0xB0, 0x3A, 0x2E));
        break;
    case Pictogram::Entry:
        sheet(p, {14, 6, 28, 36});
        arrow(p, {4, 30}, {22, 30}, QColor(0x2B, 0x7A, 0x3E));
        break;
    case Pictogram::Exit:
        sheet(p, {6, 6, 28, 36});
        arrow(p, {26, 30}, {42, 30}, QColor(0xB0, 0x3A, 0x2E));
        break;
    case Pictogram::Edit:
        sheet(p, {6, 6, 30, 36});
        p.setPen(QPen(QColor(0xE0, 0xA0, 0x20), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22, 38), QPointF(40, 14));
        break;
    case Pictogram::Cart: {
        // Only the wheels are filled; the thick round-capped pen draws the basket outline.
        p.setPen(QPen(c, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(light);
        p.drawPolyline(QPolygonF{{4, 8}, {11, 8}, {16, 30}, {38, 30}, {42, 14}, {13, 14}});
        p.setBrush(c);
        p.drawEllipse(QPointF(18, 38), 3.5, 3.5);
        p.drawEllipse(QPointF(35, 38), 3.5, 3.5);
        break;
    }
    case Pictogram::Truck:
        p.setBrush(c);
        p.drawRect(QRectF(4, 12, 26, 20));
        p.setBrush(light);
        p.drawPolygon(QPolygonF{{30, 18}, {38, 18}, {44, 26}, {44, 32}, {30, 32}});
        p.setBrush(Qt::darkGray);
        p.drawEllipse(QPointF(12, 35), 5, 5);
        p.drawEllipse(QPointF(36, 35), 5, 5);
        break;
    case Pictogram::Client:
        // The back figure is smaller and lighter and is drawn first, so the front one overlaps it.
        person(p, {18, 26}, 18, c.lighter(130));
        person(p, {30, 24}, 22, c);
        break;
    case Pictogram::CostCentre:
    case Pictogram::Company:
        p.setBrush(light);
        p.drawRect(QRectF(8, 10, 22, 32));
        p.setBrush(c);
        p.drawRect(QRectF(30, 20, 12, 22));
        p.setBrush(Qt::white);
        // The window grid uses y = 14, 21, 28, 35 and x = 11, 18, 25, giving 12 windows on the
        // taller block.
        for (int y = 14; y < 38; y += 7)
            for (int x = 11; x < 28; x += 7)
                p.drawRect(QRectF(x, y, 4, 4));
        break;
    case Pictogram::Group:
        // Three bars, each shifted 4 right and 10 down from the last; only the middle bar uses the
        // full colour.
        for (int i = 0; i < 3; ++i) {
            p.setBrush(i == 1 ? c : light);
            p.drawRoundedRect(QRectF(6 + i * 4, 8 + i * 10, 32, 10), 3, 3);
        }
        break;
    case Pictogram::Report:
    case Pictogram::List:
    case Pictogram::Inventory:
    case Pictogram::Count:
    case Pictogram::PriceTable:
    case Pictogram::Card:
    case Pictogram::Summary: {
        sheet(p, {8, 4, 30, 40});
        // These kinds share the ruled sheet and differ only in the overlay; Report and List keep
        // the plain sheet.
        if (k == Pictogram::PriceTable || k == Pictogram::Summary) {
            p.setPen(QPen(QColor(0x2B, 0x7A, 0x3E), 3));
            QFont f(QStringLiteral("Liberation Sans"));
            f.setPixelSize(18);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(20, 22, 26, 24), Qt::AlignCenter, QStringLiteral("$"));
        } else if (k == Pictogram::Count || k == Pictogram::Inventory) {
            p.setPen(QPen(QColor(0x2B, 0x7A, 0x3E), 3.5, Qt::SolidLine, Qt::RoundCap));
            p.drawPolyline(QPolygonF{{24, 34}, {30, 40}, {42, 24}});
        } else if (k == Pictogram::Card) {
            p.setBrush(QColor(0xE0, 0xA0, 0x20));
            p.setPen(Qt::NoPen);
            p.drawRect(QRectF(12, 30, 22, 10));
        }
        break;
    }
    case Pictogram::Balance:
    case Pictogram::Minimum: {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 5, 38, 38));
        // Bars stand on y = 40 at x = 9, 17.5, 26 and 34.5. Minimum paints the first bar red and
        // adds a dashed red threshold at y = 24.
        const double hs[] = {14, 24, 18, 32};
        for (int i = 0; i < 4; ++i) {
            p.setBrush(k == Pictogram::Minimum && i == 0 ? QColor(0xB0, 0x3A, 0x2E) : c);
            p.drawRect(QRectF(9 + i * 8.5, 40 - hs[i], 6, hs[i]));
        }
        if (k == Pictogram::Minimum) {
            p.setPen(QPen(QColor(0xB0, 0x3A, 0x2E), 2, Qt::DashLine));
            p.drawLine(QPointF(6, 24), QPointF(42, 24));
        }
        break;
    }
    case Pictogram::Calendar:
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(6, 8, 36, 34), 3, 3);
        p.setBrush(QColor(0xB0, 0x3A, 0x2E));
        p.drawRect(QRectF(6, 8, 36, 9));
        break;
    case Pictogram::Label:
    case Pictogram::LabelSmall: {
        QPainterPath tag;
        tag.moveTo(6, 12);
        tag.lineTo(32, 12);
        tag.lineTo(44, 24);
        tag.lineTo(32, 36);
        tag.lineTo(6, 36);
        tag.closeSubpath();
        p.setBrush(light);
        p.drawPath(tag);
        p.setPen(QPen(Qt::black, 1));
        // The x step uses the 1.1 factor for both kinds, so LabelSmall keeps the same bar
        // positions with thinner bars. The bars sum to 16, so the run spans 16 × 1.1 + 10 × 1.2 =
        // 29.6 units from x = 10.
        const int bars[] = {1, 2, 1, 3, 1, 1, 2, 1, 3, 1};
        double x = 10;
        for (int b : bars) {
            p.fillRect(QRectF(x, 16, b * (k == Pictogram::LabelSmall ? 0.8 : 1.1), 16), Qt::black);
            x += b * 1.1 + 1.2;
        }
        break;
    }
    case Pictogram::Key:
        p.setBrush(QColor(0xE0, 0xA0, 0x20));
        // The ring, shaft and tooth share the gold brush; a white hole placed left of the ring's
        // centre is drawn last.
        p.drawEllipse(QPointF(15, 24), 9, 9);
        p.drawRect(QRectF(22, 21, 22, 6));
        p.drawRect(QRectF(36, 27, 4, 7));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(13, 24), 3, 3);
        break;
    case Pictogram::Network:
        p.setBrush(light);
        p.drawRect(QRectF(16, 4, 16, 12));
        p.drawRect(QRectF(4, 32, 14, 10));
        p.drawRect(QRectF(30, 32, 14, 10));
        p.setPen(QPen(c, 2.5));
        p.drawLine(QPointF(24, 16), QPointF(24, 24));
        // Connects the top box to the two lower boxes through a shared horizontal bar at y = 24.
        p.drawLine(QPointF(11, 24), QPointF(37, 24));
        p.drawLine(QPointF(11, 24), QPointF(11, 32));
        p.drawLine(QPointF(37, 24), QPointF(37, 32));
        break;
    case Pictogram::Picture:
        p.setBrush(QColor(0xCF, 0xE8, 0xFF));
        p.drawRect(QRectF(5, 9, 38, 30));
        p.setBrush(c);
        p.drawPolygon(QPolygonF{{7, 37}, {20, 20}, {30, 31}, {35, 26}, {41, 37}});
        p.setBrush(QColor(0xF2, 0xC1, 0x2E));
        p.drawEllipse(QPointF(35, 17), 4, 4);
        break;
    case Pictogram::Erase:
        p.setBrush(light);
        p.drawRect(QRectF(12, 14, 24, 28));
        p.setBrush(c);
        p.drawRect(QRectF(8, 9, 32, 5));
        p.drawRect(QRectF(19, 5, 10, 4));
        break;
    case Pictogram::Export:
        p.setBrush(QColor(0x2E, 0x8B, 0x57));
        p.drawRoundedRect(QRectF(6, 6, 28, 36), 3, 3);
        p.setPen(Qt::white);
        {
            QFont f(QStringLiteral("Liberation Sans"));
            f.setPixelSize(16);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(6, 6, 28, 36), Qt::AlignCenter, QStringLiteral("X"));
        }
        arrow(p, {28, 34}, {42, 34}, QColor(0x1F, 0x5F, 0x9F));
        break;
    case Pictogram::Gear: {
        p.setBrush(c);
        QPainterPath g;
        // Eight teeth are rotated 45 degrees apart around the centre and merged with the disc by
        // simplified(), so overlapping outlines become one outline before the white hub is drawn.
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(24, 24);
            t.rotate(i * 45);
            g.addPolygon(t.map(QPolygonF(QRectF(-4, -20, 8, 10))));
        }
        g.addEllipse(QPointF(24, 24), 14, 14);
        p.drawPath(g.simplified());
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(24, 24), 5, 5);
        break;
    }
    // Top ellipse, body and bottom ellipse are drawn in turn. The final rectangle, with no outline
    // and 1 unit narrower on each side, covers the inner edges, leaving a cylinder with only its
    // sides and outer arcs outlined.
    case Pictogram::Backup:
        p.setBrush(light);
        p.drawEllipse(QRectF(8, 6, 32, 10));
        p.drawRect(QRectF(8, 11, 32, 26));
        p.drawEllipse(QRectF(8, 32, 32, 10));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(9, 11, 30, 26));
        break;
    case Pictogram::Door:
        p.setBrush(QColor(0x8B, 0x5A, 0x2B));
        p.drawRect(QRectF(10, 4, 22, 40));
        p.setBrush(QColor(0xE0, 0xA0, 0x20));
        p.drawEllipse(QPointF(27, 25), 2, 2);
        arrow(p, {28, 16}, {44, 16}, QColor(0x9E, 0x2A, 0x2B));
        break;
    }
}

} // namespace

QIcon pictogramIcon(Pictogram k, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 48-unit grid onto the pixmap: size 32 gives a scale of 2/3.
    p.scale(size / 48.0, size / 48.0);
    draw(p, k);
    p.end();
    return QIcon(pm);
}

QPixmap bannerPicture(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(0x2B, 0x57, 0x9A));
    g.setColorAt(1, QColor(0x0E, 0x7C, 0x86));
    // The gradient fills every pixel, so the unfilled pixmap needs no prior clearing.
    p.fillRect(pm.rect(), g);
    // The box takes 70% of the shorter side and is centred vertically: for 400 by 120, s = 1.75,
    // the box is 84 pixels high, 18 from the top and 48 from the left.
    const double s = qMin(width, height) / 48.0 * 0.7;
    p.translate(width * 0.12, (height - 48 * s) / 2);
    p.scale(s, s);
    draw(p, Pictogram::Box);
    // Back to pixel coordinates, so the caption rect covers 30% to 98% of the width. Its font is a
    // quarter of the height, at least 12, so 120 gives 30.
    p.resetTransform();
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(qMax(12, height / 4));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(width * 0.3, 0, width * 0.68, height), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Vardenix"));
    return pm;
}

} // namespace vx
