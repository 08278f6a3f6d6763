#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Companion text files of test programs. A document without formatting is written as
// plain text in the form it was read in (see Form; a new text is UTF-8 with CR LF line
// ends); a document with fonts or paragraph alignment is written as HTML, which reads back
// with its formatting. Reading accepts those two forms, rich-text files of the old station
// (shown as their readable text) and plain single-byte text.
namespace TextFile {

enum class Format { Plain, Html, Rtf };

// How a plain text file is written, so that other programs reading it find the bytes they
// wrote: the station's single-byte code page or UTF-8, with or without a byte order mark,
// CR LF or LF line ends.
struct Form
{
    bool singleByte = false;
    bool byteOrderMark = false;
    bool lineFeedOnly = false;
};

// The form of a plain text file's content.
Form detectForm(const QByteArray &content);

// True when every character of `document` can be written in `form`.
bool fits(const QTextDocument &document, const Form &form);

Format detect(const QByteArray &content);

// The readable text of a rich-text (RTF) file: groups such as font and colour tables are
// skipped, paragraph and tab marks become line breaks and tabs.
QString rtfToPlainText(const QByteArray &rtf);

// True when `document` holds anything plain text would lose.
bool hasFormatting(const QTextDocument &document);

// The bytes written for `document`; characters `form` cannot hold become "?".
QByteArray encode(const QTextDocument &document, const Form &form = {});

// Fills `document` from the file, and `form` with how it was written; an empty text on
// success, otherwise a message naming the file (the document is left as it was then).
QString load(const QString &path, QTextDocument &document, Form *form = nullptr);

// Writes `document` through a temporary file and a rename; an empty text on success,
// otherwise a message naming the file.
QString save(const QString &path, const QTextDocument &document, const Form &form = {});

} // namespace TextFile
