#include "widgets/messagelabel.h"

#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace {
constexpr QChar ZeroWidthSpace(u'\u200B');

// Line breaks become the layout's own separators; a break may follow a path separator.
QString breakableText(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            out += QChar::LineSeparator;
            continue;
        }
        out += c;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            out += ZeroWidthSpace;
    }
    return out;
}
} // namespace

MessageLabel::MessageLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QSize MessageLabel::layoutText(QTextLayout &layout, int width) const
{
    layout.setText(breakableText(text()));
    layout.setFont(font());
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {qCeil(widest), qCeil(height)};
}

QSize MessageLabel::textSize(int width) const
{
    QTextLayout layout;
    return layoutText(layout, width);
}

void MessageLabel::paintEvent(QPaintEvent *)
{
    QTextLayout layout;
    layoutText(layout, width());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(0, 0));
}
