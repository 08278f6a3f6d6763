#pragma once

#include <QByteArray>
#include <QString>

class TTestProgram;

// The test file (".ziz"): single-byte text with CR LF line ends, every field followed by
// ";". Line 1 is the header when the file begins with "L"; every further line is one step.

// The fill-in for a delay field that an older file leaves empty.
inline const QString EmptyDelayText = QStringLiteral("  0 Sec.");

// Reads the header and the steps of a test file into `program`, which the caller makes new
// first and swaps in only on success. Returns an empty text on success, otherwise a message
// naming the file (and the line) and what is wrong; `program` is then partly filled.
QString LoadTestFile(const QString &path, TTestProgram &program);
// The same for the bytes of a file; `path` names it in messages and in the adapter path.
QString ParseTestFile(const QByteArray &bytes, const QString &path, TTestProgram &program);

// The line (counted from 1) that holds the first control character other than tab and the
// line ends, or 0 when there is none: such bytes mean the file is no text file at all.
int LineWithBinaryData(const QByteArray &bytes);

// The bytes of the test file for `program`, with the header dated `dateText` ("mmm dd,
// yyyy") and `timeText` ("hh:mm:ss AM/PM"). Returns an empty array and a message in
// `error` when a field holds a character that a single-byte file cannot keep.
QByteArray TestFileText(const TTestProgram &program,
                        const QString &dateText,
                        const QString &timeText,
                        QString *error);

// A message when `fileName` cannot name a test file because its header would not keep
// it (a ";" or a line break); empty when it can.
QString TestFileNameProblem(const QString &fileName);

// Writes the file through a temporary file and a rename, so a failure never leaves half a
// test file. Returns an empty text on success, otherwise a message naming the file.
QString WriteTestFile(const TTestProgram &program,
                      const QString &path,
                      const QString &dateText,
                      const QString &timeText);
