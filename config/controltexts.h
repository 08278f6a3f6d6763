#pragma once

#include <QString>

class QWidget;

// Puts the translated control texts of `windowName` onto `window`'s named controls;
// with no control text file present, writes the window's template instead.
void ApplyControlTexts(QWidget *window, const QString &windowName);
void WriteControlTextTemplate(QWidget *window, const QString &windowName);
