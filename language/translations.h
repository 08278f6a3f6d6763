#pragma once

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

// Message lists, addressed by number; "main text 73" is MessageText(tlMain, 73).
// Call MessageText with the list's enum name and a literal number, so the catalogue
// test finds every text the code uses in the shipped `Language/ravik.lt`.
enum TextList {
    tlMain = 0,
    tlPassword = 1,
    tlStep = 2,
    tlAdapterRef = 3,
    tlAbout = 4,
    tlChangePassword = 5,
    tlChange = 6,
    tlComm = 7,
    tlDataInfo = 8,
    tlGaussGraphOption = 9,
    tlFileInformation = 10,
    tlGraphic = 11,
    tlGraphSetup = 12,
    tlInputBox = 13,
    tlInputNumber = 14,
    tlPrintStatus = 15,
    tlProcess = 16,
    tlSelectDirectory = 17,
    tlSelectPage = 18,
    tlSetup = 19,
    tlSplash = 20,
    tlTrimmProgress = 21,
    tlTrimm = 22,
};

constexpr int TextListCount = 23;
constexpr int LanguageColumnCount = 3;
// Longer texts of the message file are cut to this length.
constexpr int MaxMessageTextLength = 255;

// Creates the message and control lists empty.
void CreateTranslationTables();
// Loads `Language/ravik.lt` of the station folder; a missing file loads nothing.
void LoadMessageTexts();
// Loads `Language/ravik.dt` and `Language/ravik.lst`; either missing loads nothing.
void LoadControlTexts();
void FreeTranslationTables();

// The language column (0 design texts, 1 and 2 the other languages); 0 unless set.
// A value outside 0..2 is ignored.
void SetLanguageColumn(int column);
int LanguageColumn();

// The text of the current language column; empty when the list, the entry or the column
// does not exist.
QString MessageText(int list, int number);

// Section name of message list `list` ("main", "setup", ...); empty outside 0..22.
QString TextListName(int list);

// The field splitting of the language files: cut at `separator`; CR and LF at the start
// of a field are skipped and end a field; blanks remain; empty fields are dropped; a
// single or double quote opens a stretch, closed by the same quote, inside which
// separators do not cut (the quotes stay part of the text).
QStringList SplitTranslationFields(const QString &line, QChar separator);

// Control-text keys are stored with every character complemented (255 minus its code);
// the same operation turns a plain key into its stored form and back.
QString ComplementKey(const QString &key);

// Control lists of one section: line i of `keys` (stored form, from `ravik.dt`) belongs
// to line i of `texts` (from `ravik.lst`).
struct ControlTextSection
{
    QStringList keys;
    QStringList texts;
};
using ControlTextTable = QHash<QString, ControlTextSection>; // by lower-case section name

// Reads a `.lst`/`.dt` pair into control sections, keeping only the 24 known control
// section names. Missing files give an empty table; a file that exists but cannot be
// read is reported to the operator.
ControlTextTable ReadControlTextFiles(const QString &lstPath, const QString &dtPath);

// The control-text section that the window named `windowName` takes its captions from
// ("trimmprogress" reads the lists loaded under "trimprogress"); empty for a window
// that gets no control texts, such as "Editor" and "Progress".
QString ControlSectionForWindow(const QString &windowName);

// The loaded control lists of `section` (lower case); nullptr when nothing is loaded.
const ControlTextSection *LoadedControlTexts(const QString &section);
