/*
 * Holds the program's message lists and control-text sections in one shared set of tables and
 * fills them from the station's single-byte language files. LoadMessageTexts reads `ravik.lt`: a
 * "***" header line picks a message list by name, and each later line becomes one numbered entry
 * split into language columns. ReadControlTextFiles pairs each `.lst` text line with the `.dt` key
 * line of the same number under the control section headers. MessageText and LoadedControlTexts
 * read the tables afterwards, and SetLanguageColumn picks the column that MessageText returns.
 * CreateTranslationTables empties every list but leaves the column as it was.
 */
#include "language/translations.h"

#include "base/operator.h"
#include "base/stationfile.h"
#include "base/stationfolder.h"

#include <QFileInfo>
#include <QList>

#include <array>

namespace {

// The order follows the TextList enum: listNames[i] is the section name of list i, so a found
// index can be used directly as a TextList value.
const char *const listNames[TextListCount] = {
    "main",
    "password",
    "step",
    "adapterref",
    "about",
    "changepassword",
    "change",
    "comm",
    "datainfo",
    "gaussgraphoption",
    "fileinformation",
    "graphic",
    "graphsetup",
    "inputbox",
    "inputnumber",
    "printstatus",
    "process",
    "selectdirectory",
    "selectpage",
    "setup",
    "splash",
    "trimmprogress",
    "trimm",
};

// One message entry: its text in each language column.
using TTextLanguage = std::array<QString, LanguageColumnCount>;

// The shared tables behind every function here, reached only through tables().
struct TranslationTables
{
    // One list per TextList; entry n of a list is message number n.
    std::array<QList<TTextLanguage>, TextListCount> messages;
    ControlTextTable controls;
    // An index into each TTextLanguage; SetLanguageColumn keeps it inside
    // 0..LanguageColumnCount-1, so MessageText can use it without a check.
    int column = 0;
};

TranslationTables &tables()
{
    // A function-local static, so it is created on first use and the same instance is shared by
    // every function here.
    static TranslationTables instance;
    return instance;
}

int messageListIndex(const QString &section)
{
    for (int i = 0; i < TextListCount; ++i) {
        // Compared without regard to case, so "***Main" and "***main" select the same list; an
        // unknown name gives -1.
        if (section.compare(QLatin1String(listNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The loader of the control lists knows the message list names, except that the
// trim-progress window's lists are spelled "trimprogress", and "editor".
QString controlSectionName(const QString &section)
{
    const QString lower = section.toLower();
    if (lower == QLatin1String("trimprogress") || lower == QLatin1String("editor"))
        return lower;
    // The "trimmprogress" message name is turned away here, so a `.lst` header with that spelling
    // drops its lines; only "trimprogress" loads that window's control lists.
    const int list = messageListIndex(lower);
    if (list < 0 || list == tlTrimmProgress)
        return {};
    return lower;
}

bool isHeader(const QString &line)
{
    // The rest of a header line after the three stars is the section name (mid(3) at the callers).
    return line.startsWith(QLatin1String("***"));
}

// Reads a single-byte text file into lines (CR LF or LF ends a line). A file that
// exists but cannot be read is reported; `ok` tells whether lines were read.
QStringList readLatin1Lines(const QString &path, bool *ok)
{
    QByteArray content;
    if (const QString reason = ReadBoundedFile(path, FileLimit::Translations, content);
        !reason.isEmpty()) {
        ShowMessageDialog(QStringLiteral("The language file %1 cannot be read: %2").arg(path, reason),
                          mkWarning,
                          mbOk);
        *ok = false;
        return {};
    }
    // fromLatin1 maps each byte to one character. For example "a\r\nb\n" splits into "a\r", "b"
    // and ""; the empty last part is removed and the CR chopped, giving "a" and "b".
    QStringList lines = QString::fromLatin1(content).split(QLatin1Char('\n'));
    // An empty file splits into one empty string, which is removed here, so it yields no lines
    // with `ok` true.
    if (lines.last().isEmpty())
        lines.removeLast(); // the line break of the last line opens no further line
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    *ok = true;
    return lines;
}

} // namespace

QStringList SplitTranslationFields(const QString &line, QChar separator)
{
    const auto isLineBreak
        = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    const auto isQuote = [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); };

    QStringList fields;
    const qsizetype size = line.size();
    qsizetype pos = 0;
    // Worked example with ';': "a;'b;c';;d" gives "a", then "'b;c'" because the quote protects its
    // separator, then nothing for the empty field between the two separators, then "d".
    while (pos < size) {
        while (pos < size && isLineBreak(line.at(pos)))
            ++pos;
        const qsizetype head = pos;
        QChar quote;
        while (pos < size) {
            const QChar c = line.at(pos);
            // A quote that is never closed runs to the end of the line, taking later separators
            // and line breaks into the field.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (isQuote(c)) {
                quote = c;
            } else if (c == separator || isLineBreak(c)) {
                break;
            }
            ++pos;
        }
        if (pos > head)
            fields.append(line.mid(head, pos - head));
        // At the end of the line this steps past `size`, which ends the outer loop.
        ++pos; // past the separator or line break that ended the field
    }
    return fields;
}

QString ComplementKey(const QString &key)
{
    // Only the low 8 bits of each character count, so applying this twice returns the key only for
    // characters up to 255; for example 'A' (65) becomes 190 and back 65.
    QString result(key.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < key.size(); ++i)
        result[i] = QChar(255 - (key.at(i).unicode() & 0xFF));
    return result;
}

void CreateTranslationTables()
{
    // FreeTranslationTables uses the same clearing; the language column is left as set.
    TranslationTables &t = tables();
    for (auto &list : t.messages)
        list.clear();
    t.controls.clear();
}

void FreeTranslationTables()
{
    CreateTranslationTables();
}

void LoadMessageTexts()
{
    const QString path = StationFolder::filePath(QStringLiteral("Language/ravik.lt"));
    // Without the file the message lists keep whatever they held before.
    if (!QFileInfo::exists(path))
        return;
    bool ok = false;
    const QStringList lines = readLatin1Lines(path, &ok);
    if (!ok)
        return;

    TranslationTables &t = tables();
    // Stays -1 before the first header and after an unknown one; those lines are skipped.
    int list = -1;
    qsizetype counter = 0;
    for (const QString &line : lines) {
        if (isHeader(line)) {
            list = messageListIndex(line.mid(3));
            // Counting starts again at each header, so the first line after it is text number 0.
            counter = 0;
            continue;
        }
        if (list >= 0) {
            const QStringList fields = SplitTranslationFields(line, QLatin1Char(';'));
            // Each text is cut to MaxMessageTextLength characters.
            TTextLanguage entry;
            // Fields a line lacks stay empty texts.
            for (int c = 0; c < LanguageColumnCount && c < fields.size(); ++c)
                entry[c] = fields.at(c).left(MaxMessageTextLength);
            // Entry n of a section is text number n, also when a section comes twice.
            QList<TTextLanguage> &entries = t.messages[list];
            // For example, if a first "***main" had 3 lines and a second has 5, entries 0 to 2 are
            // replaced and entries 3 and 4 appended.
            if (counter < entries.size())
                entries[counter] = entry;
            else
                entries.append(entry);
        }
        ++counter;
    }
}

ControlTextTable ReadControlTextFiles(const QString &lstPath, const QString &dtPath)
{
    // Both files must exist; otherwise the result is empty and no dialog is shown.
    if (!QFileInfo::exists(lstPath) || !QFileInfo::exists(dtPath))
        return {};
    bool ok = false;
    // The `.dt` file is read first; if it cannot be read, the `.lst` file is not opened.
    const QStringList dtLines = readLatin1Lines(dtPath, &ok);
    if (!ok)
        return {};
    const QStringList lstLines = readLatin1Lines(lstPath, &ok);
    if (!ok)
        return {};

    ControlTextTable table;
    QString section;
    // `i` counts every `.lst` line, headers included, so the key of `.lst` line i is always `.dt`
    // line i.
    for (qsizetype i = 0; i < lstLines.size(); ++i) {
        const QString &line = lstLines.at(i);
        if (isHeader(line)) {
            // An unknown or refused name leaves `section` empty, so the following lines are
            // skipped up to the next header.
            section = controlSectionName(line.mid(3));
            continue;
        }
        if (section.isEmpty())
            continue;
        // A key line missing at the end of the `.dt` file pairs as an empty key.
        ControlTextSection &entries = table[section];
        // table[section] creates a section on its first line; a section named twice appends to the
        // same key and text lists.
        entries.keys.append(i < dtLines.size() ? dtLines.at(i) : QString());
        entries.texts.append(line);
    }
    return table;
}

void LoadControlTexts()
{
    // The whole table is replaced, so a missing or unreadable file drops control texts loaded
    // earlier.
    tables().controls
        = ReadControlTextFiles(StationFolder::filePath(QStringLiteral("Language/ravik.lst")),
                               StationFolder::filePath(QStringLiteral("Language/ravik.dt")));
}

void SetLanguageColumn(int column)
{
    // A value out of range is ignored and the previous column stays.
    if (column >= 0 && column < LanguageColumnCount)
        tables().column = column;
}

int LanguageColumn()
{
    return tables().column;
}

QString MessageText(int list, int number)
{
    if (list < 0 || list >= TextListCount || number < 0)
        return {};
    const QList<TTextLanguage> &entries = tables().messages[list];
    if (number >= entries.size())
        return {};
    return entries.at(number).at(tables().column);
}

QString TextListName(int list)
{
    if (list < 0 || list >= TextListCount)
        return {};
    return QLatin1String(listNames[list]);
}

QString ControlSectionForWindow(const QString &windowName)
{
    const int list = messageListIndex(windowName);
    if (list < 0)
        return {};
    // The trim-progress window reads the lists stored under "trimprogress", the spelling
    // controlSectionName lets through.
    if (list == tlTrimmProgress)
        return QStringLiteral("trimprogress");
    return QLatin1String(listNames[list]);
}

const ControlTextSection *LoadedControlTexts(const QString &section)
{
    const auto it = tables().controls.constFind(section);
    // The pointer refers into the shared table, so a later LoadControlTexts or
    // CreateTranslationTables replaces or clears what it points to.
    return it == tables().controls.constEnd() ? nullptr : &it.value();
}
