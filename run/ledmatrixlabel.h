#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// Large lettering drawn as a matrix of round LEDs: each lit LED is filled with the LED
// colour and ringed with the outline colour; unlit LEDs stay dim. The text is laid out on a
// coarse pixel grid, so any word of the translations can be shown.
class LedMatrixLabel final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    static inline const QColor UnlitColour{28, 28, 28};

    explicit LedMatrixLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    int ledSize() const { return m_ledSize; }
    void setLedSize(int pixels);
    QColor ledColour() const { return m_led; }
    QColor outlineColour() const { return m_outline; }
    void setColours(const QColor &led, const QColor &outline);

    // Which LEDs the text lights, row by row.
    const QList<QList<bool>> &matrix() const { return m_matrix; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutText();

    QString m_text;
    int m_ledSize = 10;
    QColor m_led{0, 255, 0};
    QColor m_outline{0, 255, 0};
    QList<QList<bool>> m_matrix;
};
