#pragma once

#include "sweep/sweepmodel.h"

#include <QChartView>
#include <QColor>
#include <QElapsedTimer>

#include <array>

class QAbstractAxis;
class QCategoryAxis;
class QLineSeries;
class QVXYModelMapper;
struct TGraphSettings;

// The colours that "Save to Bitmap" turns to print colours and back.
struct TSweepChartColors
{
    QColor bottomTitle;
    QColor leftTitle;
    QColor legend;
    QColor gradientStart;
    QColor gradientEnd;
    QColor chartTitle;
    QColor bottomLabels;
    QColor leftLabels;

    bool operator==(const TSweepChartColors &) const = default;
};

// The sweep chart: twenty line series bound to the line tables of the model (1 to 10 the
// major results with small circle marks, 11 to 20 the minor results), the bottom and left
// axes, the legend, the background gradient and the look of the graph settings. Mouse
// zoom with a rubber band; a click on a series reports the point.
class SweepChart final : public QChartView
{
    Q_OBJECT
public:
    explicit SweepChart(TSweepModel &model, QWidget *parent = nullptr);

    QLineSeries *series(int number) const { return m_series.at(size_t(number - 1)); }
    // Series `number` is drawn and in the legend.
    bool isShown(int number) const;
    // The axes the series are drawn on; hidden, the label axes show them.
    QAbstractAxis *bottomAxis() const { return m_bottom; }
    QAbstractAxis *leftAxis() const { return m_left; }
    // The axes the operator reads: ticks, labels in the format "###0.###" and titles.
    QCategoryAxis *bottomLabels() const { return m_bottomLabels; }
    QCategoryAxis *leftLabels() const { return m_leftLabels; }
    TAxisRange bottomRange() const;
    TAxisRange leftRange() const;

    // Log scales, line colours and widths of the settings (titles come from the model).
    void ApplyGraphSettings(const TGraphSettings &settings);
    // Gradient, legend and text colours of the settings.
    void ApplyChartLook(const TGraphSettings &settings);

    TSweepChartColors colors() const { return m_colors; }
    void setColors(const TSweepChartColors &colors);
    // Black texts on white: the colours of a saved picture.
    static TSweepChartColors printColors();

    // Saves the chart as a picture chosen by the file's extension: ".bmp", ".png", ".pdf"
    // or ".svg". Empty on success, otherwise what went wrong, naming the file.
    QString savePicture(const QString &path);

    // A legend entry shows at most this many average characters of its line's title, so a
    // long description leaves the room to the plot; the grid keeps the whole description.
    static constexpr int LegendTextChars = 12;
    // Below this the bottom labels no longer fit between their ticks.
    static constexpr QSize MinimumChartSize{640, 400};

    // Follows the model.
    void showTitles();
    void showAxes();
    void showSeries();

    // While a line runs, a new point is drawn at once when the screen was last drawn at
    // least PaintIntervalMs ago (real time), otherwise with a later one: a screen shows
    // no more than that, and the sweep does not wait for pictures nobody can see. True
    // when this point is drawn. Points of a real analyser come slower, so each is drawn.
    static constexpr int PaintIntervalMs = 40;
    bool pacePoint();
    // Draws what is pending and ends the pacing (the end of a line).
    void flush();

signals:
    // The operator zoomed with the mouse, or undid a zoom.
    void mouseZoomed();
    void pointClicked(double x, double y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void replaceAxes(bool logBottom, bool logLeft);
    static void setPointMarks(QLineSeries *series, const QColor &color);
    // 1 to 20.
    void applyGradient();
    static void setRange(QAbstractAxis *axis, const TAxisRange &range);
    static TAxisRange rangeOf(const QAbstractAxis *axis);
    // A press and release this close together is a click; a point this close to it is
    // the point clicked.
    static constexpr int ClickReachPx = 6;
    void reportPointAt(const QPointF &at);

    TSweepModel &m_model;
    QChart *m_chart = nullptr;
    std::array<QLineSeries *, TSweepModel::SeriesCount> m_series{};
    QAbstractAxis *m_bottom = nullptr;
    QAbstractAxis *m_left = nullptr;
    QCategoryAxis *m_bottomLabels = nullptr;
    QCategoryAxis *m_leftLabels = nullptr;
    TSweepChartColors m_colors;
    QElapsedTimer m_lastPaint;
    QPointF m_pressedAt;
    bool m_axesPending = false;
    bool m_gradientVisible = true;
    int m_gradientDirection = 3;
};
