#pragma once

#include "config/graphsettings.h"

#include <QObject>
#include <QString>

#include <optional>

// The widget-free Graph Setup dialog: the chart's three titles, the two log switches ("X
// Log:" drives the left, result axis; "Y Log:" the bottom axis), the left axis's increment
// ("X Scale Value:"), and the colour and width of the ten lines. Every change asks the
// chart to follow at once (`applyRequested`); "Exit" also writes graphic.dsf.
class TGraphSetupModel final : public QObject
{
    Q_OBJECT
public:
    explicit TGraphSetupModel(TGraphSettings &settings, QObject *parent = nullptr);

    const TGraphSettings &settings() const { return m_settings; }
    QString topText;
    QString leftText;
    QString bottomText;
    QString scaleText = QStringLiteral("0.5");

    // Letters are refused in "X Scale Value:".
    static bool AcceptsScaleKey(QChar key);
    // The increment "X Scale Value:" gives; nothing when it is not a number.
    std::optional<double> ScaleValue() const;

    void xlsboxClick(bool ticked);
    void ylsboxClick(bool ticked);
    // The colour dialog of line `line` (1..10) closed: `number` the chosen colour, nothing
    // on Cancel. Black is refused with a warning. True when the colour was taken.
    bool ClineChosen(int line, std::optional<int> number);
    void WlineChanged(const std::array<int, TGraphSettings::LineCount> &widths);
    // "Exit": writes graphic.dsf and applies; empty, or what went wrong writing.
    QString btcancelClick();

    // Brings the settings and the texts to the chart: warns first when "X Scale Value:" is
    // not a number (the chart keeps its increment then).
    void ApplyGraphSettings();

signals:
    void applyRequested();

private:
    TGraphSettings &m_settings;
};
