#pragma once

#include "run/datafile.h"

#include <QObject>
#include <QString>

// The "Store:" label once the data file failed and the store went off.
inline const QString StoreStoppedText = QStringLiteral("Stopped");

class DataFileDialogs;
class MainState;
class TResultGrid;
class TRunState;
class TTestProgram;

// The data store: the data file of the run, its header, one line per stored piece by the
// store option, continuing an existing file, and the Store Data command. A file that cannot
// be created, continued or written is named to the operator and the store goes off; lines
// already in the file stay.
class TDataStore final : public QObject
{
    Q_OBJECT
public:
    enum StoreOption { StoreAll = 0, StorePassed = 1, StoreAskFailed = 2 };
    // A data file takes at most this many pieces in one run of the data store.
    static constexpr qint64 PieceLimit = 5000;

    TDataStore(TTestProgram &program, MainState &state, TRunState &run, TResultGrid &grid);

    // The windows of Store Data and of the automatic data file (not owned).
    void setDialogs(DataFileDialogs *dialogs) { m_dialogs = dialogs; }

    bool isOn() const { return m_on; }
    // The pieces counted have reached the limit: no further piece is stored.
    bool isFull() const;
    // Pieces written into the data file since it was created or continued.
    qint64 storedPieces() const { return m_stored; }
    // Pieces the data file holds, those it had when it was continued included.
    qint64 filePieces() const { return m_piecesBefore + m_stored; }
    // The number of the id of the piece counted last ("Q42"): its count, and in a file
    // continued past a gap the ids beyond it.
    qint64 pieceNumber() const;
    // The data file's first line: a file written anew has another.
    QString startLine() const { return m_startLine; }
    // No operator watches (headless runs): a data file whose last line was cut off is cut
    // back to its last whole line without asking.
    void setUnattended(bool unattended) { m_unattended = unattended; }
    QString path() const { return m_path; }
    QString fileName() const { return m_fileName; }
    const TDataFileInfo &info() const { return m_info; }

    // A new test program: the store is off, the counters start at 0.
    void newProgram();

    // Group bar "Store Data": choose or create the data file and switch the store on.
    void StoreDataCommand();
    // After a test file is opened with "AutoOpenDatafileFlag=" 1: the test file's
    // automatic data file in the "DataFiles=" folder, continued or created.
    void AutoOpenDataFile();
    // A data file chosen without windows (headless runs): continued when it exists,
    // otherwise created with the information texts given. True when the store is on.
    bool openDataFile(const QString &path, const TDataFileInfo &info = {});

    // Puts the value and limit unit of a written result row into the piece record.
    void StorePieceResult(const TStepResult &result, TResultKind which, const QString &limitUnit);
    // At the end of a counted pass: stores the piece by the store option.
    void AppendPiece();

signals:
    void dataFileLabelChanged(const QString &text);
    void storeStatusChanged(const QString &text);
    // The store went off because the file named in `message` failed.
    void dataFileFailed(const QString &message);
    // An existing data file is continued: the pieces it holds are the record.
    void dataFileContinued(const QString &path);

private:
    bool CreateDataFile(const QString &path);
    bool ResumeDataFile(const QString &path);
    bool cutBackUnfinishedLine(const QString &path, const TDataFileSummary &summary);
    void writePiece(const QStringList &record);
    void fail(const QString &message);
    void setFile(const QString &path);
    void showStoreStatus();
    QString dateText() const;
    QString timeText() const;
    TDataFileInfo askInformation(bool *confirmed);

    TTestProgram &m_program;
    MainState &m_state;
    TRunState &m_run;
    TResultGrid &m_grid;
    DataFileDialogs *m_dialogs = nullptr;
    bool m_on = false;
    bool m_unattended = false;
    qint64 m_stored = 0;
    qint64 m_piecesBefore = 0;
    // What the ids of a continued file count on from beyond its pieces.
    qint64 m_idOffset = 0;
    QString m_startLine;
    QString m_path;
    QString m_fileName;
    TDataFileInfo m_info;
};
