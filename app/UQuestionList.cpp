/*
 * Paints the hint from "placeholderText" over the list while it has no rows, after the normal
 * painting.
 */
#include "app/UQuestionList.h"

#include <QPainter>

void TFragenListe::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    const QString hint = property("placeholderText").toString();
    if (topLevelItemCount() > 0 || hint.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // A margin of four average character widths, with the text wrapped inside it.
    const int margin = fontMetrics().averageCharWidth() * 4;
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin), Qt::AlignCenter | Qt::TextWordWrap,
                     hint);
}
