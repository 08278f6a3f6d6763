#pragma once

#include "config/settingsfile.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The look of the sweep chart, kept in `graphic.dsf` of the station folder: eight
// "key=value;" lines read by position (gradient visible, start colour, end colour,
// direction name, ten line colours, ten line widths, the two log switches, axis text
// colour). Colours are 24-bit numbers with red in the low byte and blue in the high byte,
// written in decimal (16777215 white, 0 black).
struct TGraphSettings
{
    static constexpr int LineCount = 10;

    int GradientVisible = 1;
    int GradientStartColor = 0;
    int GradientEndColor = 0;
    // The direction name as read; its index in `directionNames()` (unchanged by an unknown
    // name).
    QString GradientDirectionName = QStringLiteral("Right Left");
    int GradientDirection = 3;
    std::array<int, LineCount> LineColors
        = {255, 32768, 16711680, 33023, 16711935, 8421376, 8388736, 128, 8421504, 32896};
    std::array<int, LineCount> LineWidths = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int LogLeftAxis = 0;
    int LogBottomAxis = 0;
    int AxisTextColor = 16777215;

    // "Top Bottom", "Bottom Top", "Left Right", "Right Left", "From Center",
    // "From Top Left", "From Bottom Left": the gradient directions 0 to 6.
    static const QStringList &directionNames();
    // Sets the direction by index (0..6); another index changes nothing.
    void setDirection(int index);
    // The values the setup dialog's "Default" restores: gradient visible, both gradient
    // colours black, white axis texts, direction "Right Left". Lines and log switches stay.
    void setLookDefaults();
};

// 24-bit colour number (red in the low byte) to colour and back.
QColor ColorFromNumber(int number);
int ColorNumber(const QColor &color);

// The program-wide graph settings.
TGraphSettings &GraphSettings();

QString GraphSettingsFilePath();

// Fills `settings` from `graphic.dsf`. A value that is not a whole number gives an error
// naming the record and the value found (main text 74 first). A missing file gives the
// defaults: the setup's default look, the design line colours, width 1, linear axes.
std::optional<SettingsFileError> ReadGraphSettings(TGraphSettings &settings = GraphSettings());

std::optional<SettingsFileError>
ParseGraphSettings(const QString &text, const QString &file, TGraphSettings &settings);

QByteArray GraphSettingsFileText(const TGraphSettings &settings);

// Replaces `graphic.dsf`; an empty text on success, otherwise what went wrong.
QString WriteGraphSettings(const TGraphSettings &settings = GraphSettings());
