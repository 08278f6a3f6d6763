#pragma once

#include <QString>

// Message lists, addressed by number; "main text 73" is MessageText(tlMain, 73).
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

// Creates the message and control lists empty.
void CreateTranslationTables();
// Loads `Language/ravik.lt` of the station folder; a missing file loads nothing.
void LoadMessageTexts();
// Loads `Language/ravik.dt` and `Language/ravik.lst`; either missing loads nothing.
void LoadControlTexts();
void FreeTranslationTables();

// The text of the current language column; empty when the list or entry does not exist.
QString MessageText(int list, int number);
