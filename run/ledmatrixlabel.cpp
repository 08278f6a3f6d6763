#include "run/ledmatrixlabel.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {
// Height of the letters in LEDs, as a pixel font is drawn.
constexpr int LetterPixels = 9;
} // namespace

LedMatrixLabel::LedMatrixLabel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void LedMatrixLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    layoutText();
}

void LedMatrixLabel::setLedSize(int pixels)
{
    m_ledSize = qMax(pixels, 2);
    updateGeometry();
    update();
}

void LedMatrixLabel::setColours(const QColor &led, const QColor &outline)
{
    m_led = led;
    m_outline = outline;
    update();
}

void LedMatrixLabel::layoutText()
{
    m_matrix.clear();
    if (!m_text.isEmpty()) {
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(LetterPixels);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        const QFontMetrics metrics(font);
        const int width = qMax(metrics.horizontalAdvance(m_text), 1);
        QImage image(width, metrics.height(), QImage::Format_Grayscale8);
        image.fill(0);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(0, metrics.ascent(), m_text);
        }
        for (int y = 0; y < image.height(); ++y) {
            QList<bool> row;
            const uchar *line = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                row.append(line[x] > 127);
            m_matrix.append(row);
        }
        // Rows without a lit LED above and below the letters take no room.
        const auto blank = [](const QList<bool> &row) { return !row.contains(true); };
        while (!m_matrix.isEmpty() && blank(m_matrix.constFirst()))
            m_matrix.removeFirst();
        while (!m_matrix.isEmpty() && blank(m_matrix.constLast()))
            m_matrix.removeLast();
    }
    updateGeometry();
    update();
}

QSize LedMatrixLabel::sizeHint() const
{
    const int columns = m_matrix.isEmpty() ? 0 : int(m_matrix.constFirst().size());
    return {columns * m_ledSize, int(m_matrix.size()) * m_ledSize};
}

void LedMatrixLabel::paintEvent(QPaintEvent *)
{
    if (m_matrix.isEmpty())
        return;
    QPainter painter(this);
    const QSize used = sizeHint();
    const int left = (width() - used.width()) / 2;
    const int top = (height() - used.height()) / 2;
    const int diameter = m_ledSize - 1;
    const int ring = qMax(1, m_ledSize / 5);
    for (int y = 0; y < m_matrix.size(); ++y) {
        const QList<bool> &row = m_matrix.at(y);
        for (int x = 0; x < row.size(); ++x) {
            const QRect cell(left + x * m_ledSize, top + y * m_ledSize, diameter, diameter);
            if (!row.at(x)) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(UnlitColour);
                painter.drawEllipse(cell);
                continue;
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_outline);
            painter.drawEllipse(cell);
            painter.setBrush(m_led);
            painter.drawEllipse(cell.adjusted(ring, ring, -ring, -ring));
        }
    }
}
