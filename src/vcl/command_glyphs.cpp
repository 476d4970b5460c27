/*
 * Draws the suite's command icons in code and derives the faded grey image that a disabled button
 * shows. commandGlyph paints one glyph on a transparent pixmap through draw, then passes the
 * finished pixmap to greyedPixmap and stores both in one QIcon. withGreyedDisabled gives an icon
 * that already exists the same disabled look, so drawn and supplied icons grey alike. Nothing is
 * cached: each call paints or converts again.
 */
#include "vcl/command_glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace est {

namespace {

// Side of the square canvas in pixels. The coordinates in draw and sheet are written for this 24
// by 24 grid and are not scaled, so changing this alone crops the glyphs or leaves a margin.
constexpr int kSize = 24;
const QColor kInk(50, 50, 50);

QPen pen(const QColor &c, double width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The page with a cut top right corner that several glyphs start from. It leaves the thin ink pen
// and a white brush set on the painter, so callers choose their own pen before drawing over it.
void sheet(QPainter &p) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{5, 2}, {15, 2}, {19, 6}, {19, 22}, {5, 22}}));
}

// Each case sets the pen, and a brush where it fills a shape, because the painter arrives with its
// defaults. Later shapes cover earlier ones, so the order within a case matters. There is no
// default: a value without a case leaves the pixmap transparent.
void draw(QPainter &p, CommandGlyph g) {
    switch (g) {
    case CommandGlyph::Confirm:
        p.setPen(pen(QColor(30, 150, 40), 3.2));
        p.drawPolyline(QPolygonF({{4, 13}, {10, 19}, {20, 5}}));
        break;
    case CommandGlyph::Cancel:
        p.setPen(pen(QColor(200, 40, 40), 3.2));
        p.drawLine(QPointF(5, 5), QPointF(19, 19));
        p.drawLine(QPointF(19, 5), QPointF(5, 19));
        break;
    case CommandGlyph::Insert:
        sheet(p);
        p.setPen(pen(QColor(30, 150, 40), 2.6));
        p.drawLine(QPointF(12, 9), QPointF(12, 19));
        p.drawLine(QPointF(7, 14), QPointF(17, 14));
        break;
    case CommandGlyph::Alter:
        sheet(p);
        p.setPen(pen(QColor(40, 90, 200), 3.0));
        p.drawLine(QPointF(9, 18), QPointF(20, 7));
        p.setPen(pen(kInk, 1.2));
        p.drawLine(QPointF(7, 20), QPointF(9, 18));
        break;
    case CommandGlyph::Delete:
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(210, 210, 215));
        p.drawRect(QRectF(7, 7, 10, 14));
        p.drawLine(QPointF(5, 6), QPointF(19, 6));
        p.drawLine(QPointF(10, 4), QPointF(14, 4));
        p.setPen(pen(QColor(200, 40, 40), 1.6));
        for (double x : {10.0, 12.0, 14.0})
            p.drawLine(QPointF(x, 10), QPointF(x, 18));
        break;
    case CommandGlyph::Search:
        p.setPen(pen(kInk, 2.0));
        p.setBrush(QColor(140, 195, 255));
        p.drawEllipse(QRectF(3, 3, 12, 12));
        p.setPen(pen(kInk, 3.4));
        p.drawLine(QPointF(14, 14), QPointF(20, 20));
        break;
    case CommandGlyph::Verify: {
        p.setPen(pen(QColor(40, 120, 200), 2.6));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This one starts at 30 and spans 280 degrees, ending at 310, which leaves an 80 degree
        // gap on the right; the arrow head below sits at the 30 degree end.
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 280 * 16);
        p.setBrush(QColor(40, 120, 200));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({{15, 2}, {21, 7}, {14, 9}}));
        break;
    }
    case CommandGlyph::Sort:
        p.setPen(pen(kInk, 2.0));
        p.drawLine(QPointF(7, 3), QPointF(7, 20));
        p.drawPolyline(QPolygonF({{3, 16}, {7, 21}, {11, 16}}));
        p.setPen(pen(QColor(40, 90, 200), 2.0));
        // Three bars that lengthen downwards: they start at x = 13 and end at 16, 18 and 20, on y
        // = 6, 11 and 16.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(13, 6 + 5 * i), QPointF(15 + 2 * i + 1, 6 + 5 * i));
        break;
    case CommandGlyph::Help: {
        p.setPen(pen(QColor(40, 90, 200), 1.6));
        p.setBrush(QColor(220, 235, 255));
        p.drawEllipse(QRectF(2, 2, 20, 20));
        QFont f = p.font();
        f.setBold(true);
        // A size in pixels keeps the question mark in proportion to the 20 pixel circle whatever
        // the screen's resolution.
        f.setPixelSize(15);
        p.setFont(f);
        p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case CommandGlyph::Print:
        // A printer: paper in, the body, paper out.
        p.setPen(pen(kInk, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 2, 10, 7));
        p.setBrush(QColor(90, 120, 170));
        // Drawn after the upper sheet, so the body hides its lower edge and the paper seems to go
        // in.
        p.drawRoundedRect(QRectF(2, 8, 20, 9), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 14, 12, 8));
        p.setPen(pen(QColor(30, 150, 40), 1.6));
        p.drawPoint(QPointF(19, 11));
        p.setPen(pen(kInk, 1.0));
        p.drawLine(QPointF(8, 17), QPointF(16, 17));
        p.drawLine(QPointF(8, 19.5), QPointF(14, 19.5));
        break;
    case CommandGlyph::Close:
        // A door left open, with an arrow going out.
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(170, 120, 70));
        p.drawRect(QRectF(4, 3, 10, 18));
        p.setPen(pen(QColor(200, 40, 40), 2.4));
        p.drawLine(QPointF(11, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF({{17, 8}, {21, 12}, {17, 16}}));
        break;
    case CommandGlyph::Filter:
        // A funnel.
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(70, 130, 210));
        p.drawPolygon(QPolygonF({{2, 3}, {22, 3}, {14, 12}, {14, 21}, {10, 18}, {10, 12}}));
        break;
    case CommandGlyph::Errors:
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(245, 190, 40));
        p.drawPolygon(QPolygonF({{12, 2}, {22, 21}, {2, 21}}));
        p.setPen(pen(kInk, 2.4));
        p.drawLine(QPointF(12, 8), QPointF(12, 14));
        p.drawPoint(QPointF(12, 18));
        break;
    case CommandGlyph::ImportXml:
        // A document with an arrow coming into it.
        sheet(p);
        p.setPen(pen(QColor(70, 130, 210), 1.6));
        p.drawPolyline(QPolygonF({{10, 4.5}, {7.5, 7.5}, {10, 10.5}}));
        p.drawPolyline(QPolygonF({{14, 4.5}, {16.5, 7.5}, {14, 10.5}}));
        p.setPen(pen(QColor(30, 150, 40), 2.4));
        p.drawLine(QPointF(12, 12), QPointF(12, 20));
        p.drawPolyline(QPolygonF({{8.5, 16.5}, {12, 20}, {15.5, 16.5}}));
        break;
    }
}

} // namespace

QPixmap greyedPixmap(const QPixmap &pixmap) {
    // Colour and alpha are stored independently in this format; in a premultiplied one, a grey
    // above the pixel's alpha would be invalid.
    QImage img = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // Grey of the same lightness, pulled towards the bar's face and faded.
            const int grey = 110 + qGray(c) * 100 / 255;
            // Black becomes grey 110 and white 210; opaque alpha 255 drops to 114, and transparent
            // pixels stay transparent.
            line[x] = qRgba(grey, grey, grey, qAlpha(c) * 45 / 100);
        }
    }
    QPixmap out = QPixmap::fromImage(img);
    out.setDevicePixelRatio(pixmap.devicePixelRatio());
    return out;
}

// The result holds only the pixmaps rendered for this size, so pass the size at which the icon
// will be shown. A null icon comes back unchanged.
QIcon withGreyedDisabled(const QIcon &icon, const QSize &size) {
    if (icon.isNull())
        return icon;
    const QPixmap normal = icon.pixmap(size, QIcon::Normal);
    QIcon out;
    out.addPixmap(normal, QIcon::Normal);
    out.addPixmap(icon.pixmap(size, QIcon::Active), QIcon::Active);
    out.addPixmap(greyedPixmap(normal), QIcon::Disabled);
    return out;
}

QIcon commandGlyph(CommandGlyph glyph) {
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the icon and read by
        // greyedPixmap.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, glyph);
    }
    QIcon icon(pm);
    icon.addPixmap(greyedPixmap(pm), QIcon::Disabled);
    return icon;
}

} // namespace est
