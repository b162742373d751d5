// The window's list of questions (question and answer per row).
#pragma once

#include <QTreeWidget>

// The list of questions; while it is empty it says how to fill it.
class TFragenListe : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    void SetHint(const QString& hint)
    {
        setProperty("placeholderText", hint);
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
};
