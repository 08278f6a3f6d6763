#include "config/textfile.h"

#include "config/settingsfile.h"

#include <QTextDocument>

#include <algorithm>

namespace TextFile {

namespace {

QByteArray leadingText(const QByteArray &content)
{
    QByteArray head = content.left(64);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    return head.trimmed().toLower();
}

// Groups whose text is never shown: tables, document information, pictures, fields'
// instructions and every "\*" destination.
bool isHiddenDestination(const QByteArray &word)
{
    static const QList<QByteArray> hidden = {"fonttbl",
                                             "colortbl",
                                             "stylesheet",
                                             "info",
                                             "pict",
                                             "object",
                                             "header",
                                             "footer",
                                             "headerl",
                                             "headerr",
                                             "footerl",
                                             "footerr",
                                             "fldinst",
                                             "listtable",
                                             "listoverridetable",
                                             "rsidtbl",
                                             "generator",
                                             "themedata",
                                             "colorschememapping",
                                             "latentstyles",
                                             "datastore",
                                             "xmlnstbl"};
    return hidden.contains(word);
}

} // namespace

Format detect(const QByteArray &content)
{
    const QByteArray head = leadingText(content);
    if (head.startsWith("{\\rtf"))
        return Format::Rtf;
    if (head.startsWith("<!doctype html") || head.startsWith("<html"))
        return Format::Html;
    return Format::Plain;
}

QString rtfToPlainText(const QByteArray &rtf)
{
    struct Group
    {
        bool hidden = false;
        int unicodeSkip = 1;
    };
    QList<Group> groups = {Group{}};
    QString text;
    int skipAfterUnicode = 0;
    bool groupStart = false;
    const qsizetype size = rtf.size();
    const auto shown = [&] { return !groups.last().hidden; };
    const auto put = [&](QChar c) {
        if (skipAfterUnicode > 0) {
            --skipAfterUnicode;
            return;
        }
        if (shown())
            text.append(c);
    };

    for (qsizetype i = 0; i < size; ++i) {
        const char c = rtf.at(i);
        if (c == '{') {
            groups.append(groups.last());
            groupStart = true;
            continue;
        }
        if (c == '}') {
            if (groups.size() > 1)
                groups.removeLast();
            groupStart = false;
            continue;
        }
        if (c == '\r' || c == '\n') {
            continue;
        }
        if (c != '\\') {
            put(QChar::fromLatin1(c));
            groupStart = false;
            continue;
        }
        if (++i >= size)
            break;
        const char next = rtf.at(i);
        if (next == '\\' || next == '{' || next == '}') {
            put(QChar::fromLatin1(next));
        } else if (next == '\'') {
            const QByteArray hex = rtf.mid(i + 1, 2);
            i += hex.size();
            bool ok = false;
            const int code = hex.toInt(&ok, 16);
            if (ok)
                put(QChar::fromLatin1(char(code)));
        } else if (next == '*') {
            groups.last().hidden = true;
        } else if (next == '~') {
            put(QChar(0x00A0));
        } else if (next == '-' || next == '_') {
            // Optional and non-breaking hyphens.
            if (next == '_')
                put(QLatin1Char('-'));
        } else if (next == '\r' || next == '\n') {
            put(QLatin1Char('\n'));
        } else if (QChar::isLetter(uchar(next))) {
            qsizetype end = i;
            while (end < size && QChar::isLetter(uchar(rtf.at(end))))
                ++end;
            const QByteArray word = rtf.mid(i, end - i);
            qsizetype numberEnd = end;
            if (numberEnd < size && rtf.at(numberEnd) == '-')
                ++numberEnd;
            while (numberEnd < size && QChar::isDigit(uchar(rtf.at(numberEnd))))
                ++numberEnd;
            const QByteArray number = rtf.mid(end, numberEnd - end);
            i = numberEnd;
            if (i < size && rtf.at(i) != ' ')
                --i; // the delimiter belongs to the text
            if (groupStart && isHiddenDestination(word))
                groups.last().hidden = true;
            else if (word == "par" || word == "line" || word == "row")
                put(QLatin1Char('\n'));
            else if (word == "tab" || word == "cell")
                put(QLatin1Char('\t'));
            else if (word == "uc")
                groups.last().unicodeSkip = number.toInt();
            else if (word == "u") {
                int code = number.toInt();
                if (code < 0)
                    code += 65536;
                if (shown())
                    text.append(QChar(char16_t(code)));
                skipAfterUnicode = groups.last().unicodeSkip;
                groupStart = false;
                continue;
            }
        }
        groupStart = false;
    }
    return text;
}

namespace {
// The document's text with "\n" between paragraphs. Unlike QTextDocument::toPlainText it
// keeps no-break spaces, so that a file reads back and saves with the bytes it had.
QString plainText(const QTextDocument &document)
{
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}
} // namespace

bool hasFormatting(const QTextDocument &document)
{
    QTextDocument plain;
    plain.setDefaultFont(document.defaultFont());
    plain.setPlainText(plainText(document));
    return plain.toHtml() != document.toHtml();
}

Form detectForm(const QByteArray &content)
{
    Form form;
    form.byteOrderMark = content.startsWith("\xEF\xBB\xBF");
    form.singleByte = !IsUtf8Text(content);
    form.lineFeedOnly = content.contains('\n') && !content.contains("\r\n");
    return form;
}

bool fits(const QTextDocument &document, const Form &form)
{
    if (!form.singleByte || hasFormatting(document))
        return true;
    const QString text = plainText(document);
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

QByteArray encode(const QTextDocument &document, const Form &form)
{
    QString plain = plainText(document);
    if (!form.lineFeedOnly)
        plain.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QByteArray plainBytes;
    if (form.singleByte)
        plainBytes = plain.toLatin1();
    else
        plainBytes = (form.byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray())
                     + plain.toUtf8();
    // Plain text that would read back as another format is kept as HTML as well.
    if (hasFormatting(document) || detect(plainBytes) != Format::Plain)
        return document.toHtml().toUtf8();
    return plainBytes;
}

QString load(const QString &path, QTextDocument &document, Form *form)
{
    QByteArray content;
    if (QString problem = ReadStationFile(path, content, FileLimit::TextFile); !problem.isEmpty())
        return problem;
    switch (detect(content)) {
    case Format::Html:
        document.setHtml(DecodeStationText(content));
        break;
    case Format::Rtf:
        document.setPlainText(rtfToPlainText(content));
        break;
    case Format::Plain: {
        QString text = DecodeStationText(content);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        document.setPlainText(text);
        break;
    }
    }
    document.setModified(false);
    if (form)
        *form = detectForm(content);
    return {};
}

QString save(const QString &path, const QTextDocument &document, const Form &form)
{
    return WriteStationFile(path, encode(document, form));
}

} // namespace TextFile
