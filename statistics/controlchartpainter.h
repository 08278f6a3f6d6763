#pragma once

#include "statistics/controlchart.h"
#include "statistics/chartcaption.h"

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// "Control chart of Coil.ziz, step 3 Major (mH): individuals, limits frozen" and so on.
QString ControlChartTitle(const ControlChart &chart, const ControlChartCaption &caption);

// Draws `chart` into `area` on any paint device: the title, the X or X-bar chart with its
// centre line, the 1, 2 and 3 sigma zones and the flagged points (red, with the numbers of
// the rules they break), and the moving-range or range chart below it. Text sizes follow
// the area's height, so a page, a window and a picture look alike; the smallest text is
// never below `smallestText` (a window passes its own font's size).
void PaintControlChart(QPainter &painter,
                       const QRectF &area,
                       const ControlChart &chart,
                       const ControlChartCaption &caption,
                       qreal smallestText = 0);

// The chart drawn as an SVG picture of `size` pixels (a margin of 10 inside), titled; empty
// when it could not be drawn.
QByteArray ControlChartSvg(const ControlChart &chart, const ControlChartCaption &caption,
                           QSize size);
