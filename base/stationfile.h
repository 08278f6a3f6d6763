#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

class QFile;
class QFileDevice;

// Whole-file reads and writes of the station's own files (test programs, settings, the
// password file, data-file headers, text files).

// Lines as the station's text files hold them: single-byte characters, each line ended by
// CR LF.
QByteArray StationTextBytes(const QStringList &lines);

// The name a label shows for a file: its name without folder and last extension.
QString FileLabelName(const QString &fileName);

// Replaces `path` with `content` through a temporary file in the same folder and a
// rename. The data is written unbuffered, every write's count, the flush and the sync to
// disk are checked before the rename: a full disk must never leave an empty or cut file
// in place of the old one (QSaveFile alone lets a failed buffered write pass its
// commit). Returns an empty text on success, otherwise the system's reason; the old file
// is then untouched.
QString ReplaceFileContent(const QString &path, const QByteArray &content);

// The same with a message for the operator: "File <path> cannot be written: <reason>".
QString WriteStationFile(const QString &path, const QByteArray &content);

// Writes all of `bytes` to `file`, opened unbuffered. A write the system takes only in part
// leaves Qt without a reason ("Unknown error"), so the rest is written again: that write
// either goes on or names the system's reason. Returns an empty text or that reason.
QString WriteWhole(QFileDevice &file, const QByteArray &bytes);

// Appends whole lines to `file`, opened unbuffered for appending: when not all of `bytes`
// can be written, the file is cut back to its size before, so it never ends in part of a
// line. Returns an empty text or the system's reason.
QString AppendWhole(QFile &file, const QByteArray &bytes);

// Hands what a writer writes to `file` (opened unbuffered) in large pieces, each written
// whole or failed with the system's reason: for writers that check each write's count and
// then ask errorString(). finish() writes the rest.
class WholeWriteSink final : public QIODevice
{
public:
    explicit WholeWriteSink(QFileDevice &file);
    // An empty text, or the system's reason why the rest could not be written.
    QString finish();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    QString writePending();

    QFileDevice &m_file;
    QByteArray m_pending;
};

// The largest file each reader takes: far beyond any file the station writes or ships,
// small enough that a wrong file (a device, a disk image) is refused before it fills the
// memory.
namespace FileLimit {
inline constexpr qint64 KiB = 1024;
inline constexpr qint64 MiB = 1024 * KiB;
inline constexpr qint64 TestProgram = 1 * MiB;    // at most 100 steps of 24 fields
inline constexpr qint64 CommaImport = 1 * MiB;    // a test program as comma-separated text
inline constexpr qint64 CodeTable = 1 * MiB;      // the comma import's code table
inline constexpr qint64 AdapterList = 1 * MiB;
inline constexpr qint64 ChoiceList = 64 * KiB;    // one drop-down list of the model folder
inline constexpr qint64 Settings = 64 * KiB;      // ravik.dsf, graphic.dsf
inline constexpr qint64 Password = 64 * KiB;
inline constexpr qint64 Translations = 4 * MiB;   // each of the three language files
inline constexpr qint64 TextFile = 16 * MiB;      // the text file editor's notes
inline constexpr qint64 SweepFile = 16 * MiB;     // 10 lines of at most 1000 points
inline constexpr qint64 SimFixture = 1 * MiB;
// About the most a station writes into one data file: 5000 pieces of 200 steps, each
// with two results of up to 24 characters with their units (48 MB).
inline constexpr qint64 DataFile = 64 * MiB;
// One line of a data file: a piece of 200 steps takes about 10 KB, a step line of the header
// less. A longer line is no data file's, and is refused before it is held.
inline constexpr qint64 DataFileLine = 256 * KiB;
inline constexpr qint64 StationId = 64 * KiB;     // the results store's station id
} // namespace FileLimit

// Opens a station file of at most `maxBytes` for reading. Station files are regular files:
// a named pipe, socket, device or folder is refused before it is opened for reading (a pipe
// would wait for a writer without end, a device may never end). An empty text on success,
// otherwise why not: the system's reason, what the path is instead, or that it is larger.
QString OpenStationFile(const QString &path, qint64 maxBytes, QFile &file);

// Reads a whole file of at most `maxBytes`; an empty text on success, otherwise why not:
// the system's reason, what the path is instead of a regular file, or that it is larger.
QString ReadBoundedFile(const QString &path, qint64 maxBytes, QByteArray &content);

// The same with a message for the operator: "File <path> cannot be read: <reason>".
QString ReadStationFile(const QString &path, QByteArray &content, qint64 maxBytes);
