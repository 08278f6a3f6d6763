#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Companion text files of test programs. A document without formatting is written as
// plain UTF-8 text with CR LF line ends, the friendliest form for a ".txt"; a document
// with fonts or paragraph alignment is written as HTML, which reads back with its
// formatting. Reading accepts those two forms, rich-text files of the old station (shown as
// their readable text) and plain single-byte text.
namespace TextFile {

enum class Format { Plain, Html, Rtf };

Format detect(const QByteArray &content);

// The readable text of a rich-text (RTF) file: groups such as font and colour tables are
// skipped, paragraph and tab marks become line breaks and tabs.
QString rtfToPlainText(const QByteArray &rtf);

// True when `document` holds anything plain text would lose.
bool hasFormatting(const QTextDocument &document);

// The bytes written for `document`.
QByteArray encode(const QTextDocument &document);

// Fills `document` from the file; an empty text on success, otherwise a message naming
// the file (the document is left as it was then).
QString load(const QString &path, QTextDocument &document);

// Writes `document` through a temporary file and a rename; an empty text on success,
// otherwise a message naming the file.
QString save(const QString &path, const QTextDocument &document);

} // namespace TextFile
