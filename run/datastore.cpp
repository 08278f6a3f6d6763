#include "run/datastore.h"

#include "base/mainstate.h"
#include "base/operator.h"
#include "base/stationfile.h"
#include "config/systemsettings.h"
#include "language/translations.h"
#include "run/datafiledialogs.h"
#include "run/resultgrid.h"
#include "run/runlogging.h"
#include "run/runstate.h"
#include "testprogram/testprogram.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

TDataStore::TDataStore(TTestProgram &program, MainState &state, TRunState &run, TResultGrid &grid)
    : m_program(program)
    , m_state(state)
    , m_run(run)
    , m_grid(grid)
{
}

void TDataStore::newProgram()
{
    m_on = false;
    m_run.setQuantity(0);
    m_run.setFailures(0);
    m_run.PieceRecordIndex = 1;
    emit dataFileLabelChanged(MessageText(tlMain, 46));
    showStoreStatus();
}

QString TDataStore::dateText() const
{
    return m_state.dateText.isEmpty() ? MainState::formatDate(QDate::currentDate())
                                      : m_state.dateText;
}

QString TDataStore::timeText() const
{
    return m_state.timeText.isEmpty() ? MainState::formatTime(QTime::currentTime())
                                      : m_state.timeText;
}

void TDataStore::showStoreStatus()
{
    emit storeStatusChanged(StoreStatusText(SystemSettings().storeflag));
}

TDataFileInfo TDataStore::askInformation(bool *confirmed)
{
    TDataFileInfo info;
    *confirmed = m_dialogs ? m_dialogs->askInformation(info) : true;
    return info;
}

qint64 TDataStore::pieceNumber() const
{
    return m_run.quantity() + m_idOffset;
}

bool TDataStore::isFull() const
{
    return m_run.quantity() >= PieceLimit;
}

void TDataStore::setFile(const QString &path)
{
    m_path = path;
    m_stored = 0;
    m_fileName = QFileInfo(path).fileName();
    qCInfo(lcRun, "data file %s", qPrintable(path));
    emit dataFileLabelChanged(FileLabelName(m_fileName));
}

void TDataStore::fail(const QString &message)
{
    qCWarning(lcRun, "data store off: %s", qPrintable(message));
    m_on = false;
    ShowMessageDialog(message, mkError, mbOk);
    emit dataFileLabelChanged(MessageText(tlMain, 35));
    // The store option alone would read as if pieces were still being stored.
    emit storeStatusChanged(StoreStoppedText);
    emit dataFileFailed(message);
}

bool TDataStore::CreateDataFile(const QString &path)
{
    const QChar symbol = SystemSettings().DecimalSymbol;
    const QStringList header = DataFileHeader(m_program, dateText(), timeText(), m_info, symbol);
    if (const QString error = WriteDataFile(path, header); !error.isEmpty()) {
        fail(error);
        return false;
    }
    setFile(path);
    m_piecesBefore = 0;
    m_idOffset = 0;
    m_startLine = header.constFirst();
    return true;
}

bool TDataStore::ResumeDataFile(const QString &path)
{
    TDataFileSummary summary;
    if (const QString error = ReadDataFileSummary(path, &summary); !error.isEmpty()) {
        fail(error);
        return false;
    }
    if (summary.cutLine && !cutBackUnfinishedLine(path, summary))
        return false;
    m_run.setQuantity(summary.pieces);
    // Ids count on from the highest in the file, the counters from its pieces: a piece
    // tested and not stored (a failed piece the operator kept out) left a gap, and ids
    // counted from the pieces would repeat one. Piece numbers the operator types are his.
    const bool countedIds = SystemSettings().InputNumberFlag != 1;
    m_idOffset
        = countedIds ? std::max<qint64>(0, summary.highestPieceNumber - summary.pieces) : 0;
    m_run.setFailures(summary.failures);
    if (summary.lastPieceNumber)
        m_state.pieceNumber = *summary.lastPieceNumber;
    setFile(path);
    m_piecesBefore = summary.pieces;
    m_startLine = summary.startLine;
    // Pieces added go under the texts of the file they continue.
    m_info = summary.info;
    emit dataFileContinued(path);
    return true;
}

bool TDataStore::cutBackUnfinishedLine(const QString &path, const TDataFileSummary &summary)
{
    // A piece appended now would run on from the cut line and merge two records.
    const QString id = summary.cutLine->section(QLatin1Char(';'), 0, 0);
    const QString report = QStringLiteral("The last line of the data file %1 has no line end: "
                                          "piece %2 was cut off while it was written.")
                               .arg(QFileInfo(path).absoluteFilePath(),
                                    id.isEmpty() ? *summary.cutLine : id);
    if (m_unattended) {
        Operator::instance().showStandardMessage(
            report + QStringLiteral(" The file is cut back to its last whole line."), mkWarning);
    } else if (ShowMessageDialog(report
                                     + QStringLiteral(" Cut the file back to its last whole "
                                                      "line and continue it?"),
                                 mkConfirmation,
                                 mbYesNo)
               != mrYes) {
        qCInfo(lcRun, "data file %s left as it is", qPrintable(path));
        emit dataFileLabelChanged(MessageText(tlMain, 35));
        return false;
    }
    if (const QString error = CutDataFileBack(path, summary.wholeSize); !error.isEmpty()) {
        fail(error);
        return false;
    }
    return true;
}

void TDataStore::StoreDataCommand()
{
    if (m_program.TestFileName.isEmpty()) {
        ShowMessageDialog(MessageText(tlMain, 52), mkWarning, mbOk);
        return;
    }
    showStoreStatus();
    const QString extension = SystemSettings().dataFileExtension();
    FileDialogRequest request;
    request.folder = SystemSettings().DataFiles;
    request.header = MessageText(tlMain, 53);
    request.filters = {{MessageText(tlMain, 54), QLatin1Char('*') + extension}};
    request.preselectedFilter = 0;
    request.defaultExtension = extension;
    request.proposedPath = m_program.TestFilePath;
    const FileDialogAnswer answer = Operator::instance().saveFile(request);
    if (!answer.confirmed)
        return;

    m_grid.ClearResultGrid();
    m_run.setQuantity(0);
    m_run.setFailures(0);
    m_on = false;
    bool opened = false;
    if (QFileInfo::exists(answer.path)) {
        const auto action
            = m_dialogs ? m_dialogs->askExistingFile(answer.path) : DataFileDialogs::Append;
        if (action == DataFileDialogs::Overwrite) {
            bool confirmed = false;
            m_info = askInformation(&confirmed);
            // Cancel keeps the file as it is: storing on would put this program's pieces
            // under another program's header.
            if (!confirmed) {
                emit dataFileLabelChanged(MessageText(tlMain, 35));
                return;
            }
            opened = CreateDataFile(answer.path);
        } else {
            opened = ResumeDataFile(answer.path);
        }
    } else {
        bool confirmed = false;
        m_info = askInformation(&confirmed);
        opened = CreateDataFile(answer.path);
    }
    m_on = opened;
}

void TDataStore::AutoOpenDataFile()
{
    showStoreStatus();
    const TSystemSettings &settings = SystemSettings();
    const QString prefix = m_state.fileDatePrefix.isEmpty()
                               ? MainState::formatFileDatePrefix(QDate::currentDate())
                               : m_state.fileDatePrefix;
    const QString name
        = AutomaticDataFileName(prefix, m_program.TestFileName, settings.dataFileExtension());
    const QString path = QDir(settings.DataFiles).filePath(name);
    if (QFileInfo::exists(path)) {
        m_on = ResumeDataFile(path);
    } else {
        // Whatever the window was left with, the file is written with what its fields hold.
        bool confirmed = false;
        m_info = askInformation(&confirmed);
        m_on = CreateDataFile(path);
    }
}

bool TDataStore::openDataFile(const QString &path, const TDataFileInfo &info)
{
    showStoreStatus();
    if (QFileInfo::exists(path)) {
        m_on = ResumeDataFile(path);
    } else {
        m_info = info;
        m_on = CreateDataFile(path);
    }
    return m_on;
}

void TDataStore::StorePieceResult(const TStepResult &result,
                                  TResultKind which,
                                  const QString &limitUnit)
{
    const TStoredValue stored
        = StoredValue(result, which, limitUnit, SystemSettings().DecimalSymbol);
    m_run.setRecordEntry(m_run.PieceRecordIndex, stored.value);
    m_run.setRecordEntry(m_run.PieceRecordIndex + 1, stored.unit);
}

void TDataStore::AppendPiece()
{
    // Beyond the limit the piece stays counted and the operator is told to change the
    // data file; the file takes nothing more.
    if (m_run.quantity() > PieceLimit)
        return;
    const TSystemSettings &settings = SystemSettings();
    if (settings.InputNumberFlag == 1)
        m_run.setRecordEntry(0, QLatin1Char('Q') + QString::number(m_state.pieceNumber));
    const QStringList record = m_run.finishedPiece();
    switch (settings.storeflag) {
    case StorePassed:
        if (record.constLast() == QLatin1String("PASS")) {
            writePiece(record);
        } else {
            // Only passed pieces count towards this file.
            m_run.setQuantity(m_run.quantity() - 1);
            m_run.setFailures(m_run.failures() - 1);
        }
        break;
    case StoreAskFailed:
        if (m_run.PieceFailCount == 0
            || ShowMessageDialog(MessageText(tlMain, 76) + QString::number(pieceNumber())
                                     + MessageText(tlMain, 77),
                                 mkConfirmation,
                                 mbYesNo)
                   == mrYes)
            writePiece(record);
        break;
    default:
        writePiece(record);
        break;
    }
}

void TDataStore::writePiece(const QStringList &record)
{
    if (const QString error = AppendDataLine(m_path, FieldLine(record)); !error.isEmpty()) {
        fail(error
             + QStringLiteral(" The data store is off; pieces stored since the file was "
                              "opened: %1.")
                   .arg(m_stored));
        return;
    }
    ++m_stored;
}
