#pragma once

#include <QRect>
#include <QSize>

// The main window's restored size, centred on the screen with truncating division.
constexpr int MainWindowWidth = 1058;
constexpr int MainWindowHeight = 575;

inline QRect RestoredMainGeometry(const QSize &screen)
{
    return QRect((screen.width() - MainWindowWidth) / 2,
                 (screen.height() - MainWindowHeight) / 2,
                 MainWindowWidth,
                 MainWindowHeight);
}
