#pragma once

#include "language/translations.h"

#include <QString>

// The sweep window's controls that the model enables and disables by name, and its texts;
// shared by the model's files.
namespace SweepControls {
inline const QString btnLoad = QStringLiteral("BtnLoad");
inline const QString btnExit = QStringLiteral("BtnExit");
inline const QString btnReset = QStringLiteral("BtnReset");
inline const QString btnStart = QStringLiteral("BtnStart");
inline const QString btnStop = QStringLiteral("BtnStop");
inline const QString btnDelete = QStringLiteral("BtnDelete");
inline const QString btnSave1 = QStringLiteral("BtnSave1");
inline const QString btnSave2 = QStringLiteral("BtnSave2");
inline const QString tabmenu = QStringLiteral("tabmenu");
inline const QString radioGroup = QStringLiteral("RadioGroup1");
inline const QString btnPrev = QStringLiteral("btnPrevLine");
inline const QString btnNext = QStringLiteral("btnNextLine");
inline const QString btnResetZoom = QStringLiteral("BtnResetZoom");
inline const QString btnZoomIn = QStringLiteral("BtnZoomIn");
inline const QString btnZoomOut = QStringLiteral("BtnZoomOut");
inline const QString btnChange = QStringLiteral("BtnChange");
inline const QString btnGraph = QStringLiteral("BitBtn1");

inline QString graphicText(int number)
{
    return MessageText(tlGraphic, number);
}
} // namespace SweepControls
