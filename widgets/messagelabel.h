#pragma once

#include <QLabel>

class QTextLayout;

// The message dialog's text: word-wrapped like a label, and a word longer than a line, such
// as a file path, is broken after its folder separators (anywhere when it has none)
// instead of running out of sight. text() stays the text the caller set.
class MessageLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit MessageLabel(QWidget *parent = nullptr);

    // The width of the widest line and the height of all lines, laid out `width` px wide.
    QSize textSize(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in `layout` at `width`; returns the size as textSize().
    QSize layoutText(QTextLayout &layout, int width) const;
};
