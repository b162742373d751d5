/*
 * Makes the tool bar's three icons: each asks the desktop's icon theme for a named icon and, where
 * the theme has none, falls back to a 24 by 24 picture that PaintedIcon draws with the painting
 * function it is given.
 */
#include "app/UFensterBilder.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>

#include <functional>

namespace {

// A small picture for the tool bar when the desktop's icon theme has none.
QIcon PaintedIcon(const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap(24, 24);
    // A pixmap's content starts undefined, so it is cleared to transparent and only the drawn
    // shape covers the tool bar behind it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Smooths the 1.5-pixel pens, the circle and the slanted corner at this small size.
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return QIcon(pixmap);
}

}  // namespace

QIcon FieldIcon()
{
    return QIcon::fromTheme("document-edit", PaintedIcon([](QPainter& p) {
                                p.setPen(QPen(QColor(60, 60, 60), 1.5));
                                p.setBrush(QColor(255, 255, 255));
                                // A white box from y 6 to 18 with a red line across it at y 12,
                                // its vertical middle.
                                p.drawRect(3, 6, 18, 12);
                                p.setPen(QPen(QColor(200, 30, 30), 2));
                                p.drawLine(6, 12, 14, 12);
                            }));
}

QIcon DocumentIcon()
{
    return QIcon::fromTheme("x-office-document", PaintedIcon([](QPainter& p) {
                                QPainterPath page;
                                // The outline runs clockwise and leaves out the top right corner:
                                // from (15,2) it slants to (20,7), a fold of 5 pixels.
                                page.moveTo(5, 2);
                                page.lineTo(15, 2);
                                page.lineTo(20, 7);
                                page.lineTo(20, 22);
                                page.lineTo(5, 22);
                                page.closeSubpath();
                                p.setPen(QPen(QColor(60, 60, 60), 1.5));
                                p.setBrush(QColor(255, 255, 255));
                                p.drawPath(page);
                                p.setPen(QPen(QColor(40, 90, 180), 1.5));
                                // Three blue text lines, at y 10, 14 and 18.
                                for (int y = 10; y <= 18; y += 4)
                                    p.drawLine(8, y, 17, y);
                            }));
}

QIcon HelpIcon()
{
    return QIcon::fromTheme("help-contents", PaintedIcon([](QPainter& p) {
                                p.setPen(Qt::NoPen);
                                p.setBrush(QColor(40, 90, 180));
                                p.drawEllipse(2, 2, 20, 20);
                                p.setPen(Qt::white);
                                QFont font = p.font();
                                font.setBold(true);
                                font.setPixelSize(15);
                                p.setFont(font);
                                // The question mark is centred in the same 20-pixel square that
                                // holds the circle.
                                p.drawText(QRect(2, 2, 20, 20), Qt::AlignCenter, "?");
                            }));
}
