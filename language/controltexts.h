#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

// Control texts: the captions of a window's controls, taken from the station's
// `Language/ravik.lst` and `Language/ravik.dt` (loaded by LoadControlTexts).
//
// The contract every window follows:
// - A control takes part when it has an object name (setObjectName; compared without
//   regard to case) and one of the 24 translatable kinds. Its kind is its dynamic
//   property `controlKind` when set (for example "TPANEL", "TRZGROUP", "TRADIOGROUP",
//   "TRZSTATUSPANE", "TVRMATRIXLABEL"); otherwise it follows from its Qt class:
//     QAction, QMenu -> "TMENUITEM"        QPushButton -> "TBUTTON"
//     QToolButton -> "TSPEEDBUTTON"        QCheckBox -> "TCHECKBOX"
//     QLabel -> "TLABEL"                   QGroupBox -> "TRZGROUPBOX"
//     QLineEdit -> "TRZEDIT"               a page of a QTabWidget -> "TRZTABSHEET"
//   Other classes (radio buttons, combo boxes, plain frames) are not translated unless
//   they carry `controlKind`. An empty `controlKind` opts a control out, for example a
//   line edit whose content must survive the window being shown again (a translated
//   edit gets its text from the translation files on every show).
// - The caption is the tab text of a QTabWidget page and the item text of a QToolBox
//   page; otherwise the first writable property of "caption", "title" and "text"
//   (QGroupBox and QMenu: title; buttons, labels, edits, actions: text). A captioned
//   panel is therefore a QLabel, a QGroupBox or a widget with a `caption` property.
// - A group bar group ("TRZGROUP") and a radio group ("TRADIOGROUP", "TRZRADIOGROUP")
//   expose their items, in order, as: a QStringList property `items` when present;
//   otherwise the widget's actions() when it has any; otherwise the buttons below it
//   (QRadioButton, QToolButton, ...) in child order.
// - Windows call ApplyControlTexts in their show event with their own window name
//   ("Main", "Setup", "Graphic", ...).

// Puts the translated control texts of `windowName` onto `window`'s named controls;
// with no control text file present, writes the window's template instead. A key that
// names no control, an item beyond the group's items and a text line without the
// language column leave the design text as it is. Nothing happens before the station
// folder is set.
void ApplyControlTexts(QWidget *window, const QString &windowName);
// Writes `Language/<windowName>.lst` and `<windowName>.dt` (in the station folder itself)
// with one line per translatable control, ready to be merged into the translation files.
// A control whose caption or items hold characters beyond the single-byte range is left
// out: the files could only bring it back as "?".
void WriteControlTextTemplate(QWidget *window, const QString &windowName);

// The translatable kind of `object` in upper case; empty when it is not translatable.
QString ControlKind(const QObject *object);
// The named translatable controls of `window`, in the window's component order.
QList<QObject *> TranslatableControls(const QWidget *window);
QString ControlCaption(const QObject *object);
void SetControlCaption(QObject *object, const QString &caption);
QStringList ControlItems(const QObject *object);
void SetControlItem(QObject *object, int index, const QString &text);

// For tests of windows: the named translatable controls of `window` (as "KIND name")
// that the shipped translation files lack, or whose shipped entry has fewer items than
// the control. Controls without a design text (a blank caption and no items) and those
// beyond the single-byte range are not listed: the shipped files carry no entry for them,
// since applying one would blank or garble what the window shows there. A control that
// shows data (a file name, a count) should be opted out with an empty `controlKind`.
// Empty for a window that gets no control texts ("Editor", "Progress").
QStringList MissingControlTexts(const QWidget *window, const QString &windowName);
// The same check against the given `.lst`/`.dt` pair.
QStringList MissingControlTexts(const QWidget *window,
                                const QString &windowName,
                                const QString &lstPath,
                                const QString &dtPath);
