#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TTestProgram;

// The code table of the comma-separated import (`cv7180a.tab`): text lines in sections.
// A line beginning with "99" closes one section and opens the next; the lines before the
// first one are section 0. The n-th line after a section's "99" line stands for code n,
// and its text is the line's second comma-separated column.
class TCodeTable
{
public:
    // Returns an empty text on success, otherwise a message naming the file.
    QString load(const QString &path);
    void setLines(const QStringList &lines, const QString &path);

    // The text of code `value` in `section`; on failure `error` says which line is missing
    // or lacks its second column.
    bool lookup(int section, const QString &value, QString *text, QString *error) const;

private:
    QStringList m_lines;
    QString m_path;
};

// The station's code table.
QString CodeTablePath();

// Reads a comma-separated step file into `program`, which the caller makes new first and
// swaps in only on success: every value ends with ",", line breaks carry no meaning, and
// 50 values make one step (value 50 gives the mode and completes the step). Sets the steps,
// `StepCount`, `CurrentStep` 1 and `CurrentMode` from step 1. Returns an empty text on
// success, otherwise a message naming the file and the value that could not be taken.
QString ImportCommaFile(const QString &path, const TCodeTable &table, TTestProgram &program);
QString ImportCommaText(const QByteArray &bytes,
                        const QString &path,
                        const TCodeTable &table,
                        TTestProgram &program);
