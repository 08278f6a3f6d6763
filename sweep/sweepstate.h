#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The three sweep kinds: the page index of the sweep window is the kind.
enum TSweepKind { skFrequency = 0, skLevel = 1, skBias = 2 };
inline constexpr int SweepKindCount = 3;
inline constexpr int MaxSweepLines = 10;
// The 1000th attempt of a line ends it.
inline constexpr int MaxPointAttempts = 1000;
inline constexpr int PointTableRows = 1000;

// The field of a sweep data file's first line after which the line lengths follow.
inline const QString SweepPointsMark = QStringLiteral("Points");

inline const QString MajorModeText = QStringLiteral("Major Result");
inline const QString MinorModeText = QStringLiteral("Minor Result");

// One recorded line, as the major and the minor line arrays keep it.
struct TSweepLine
{
    QString Description; // with one blank before and after
    QString KindName;    // "Frequency", "Level" or "Bias"
    QString StartText;
    QString StopText;
    QString UnitText;
    QString StepText;
    QString ModeText; // the graphic mode of the line's last recorded point
    // Points recorded: rows 1 to PointCount of the point tables are the line's own.
    int PointCount = 0;

    bool isEmpty() const { return Description.isEmpty() && ModeText.isEmpty(); }
};

// A table of texts addressed by point index (row, from 1) and column (from 1): column 1
// is the X of the point index, column 1 + L the value of line L. Rows grow on demand.
class TPointTable
{
public:
    QString at(int row, int column) const;
    void set(int row, int column, const QString &text);
    void clear() { m_rows.clear(); }
    int rowCount() const { return int(m_rows.size()); }

private:
    QList<QStringList> m_rows;
};

// The Start, Stop, unit and Step texts of one page.
struct TSweepInputs
{
    QString start;
    QString stop;
    QString unit;
    QString step;
};

// The state of the sweep window: the running line, the recorded lines, the point tables,
// the X limits and the Y tracking values of the axes.
struct TSweepState
{
    int MajorLineCount = 0;
    int MinorLineCount = 0;
    int PointIndex = 1;
    int PointCount = 0;
    double XValue = 0;
    QString PointXText;
    double NominalX = 0;
    double StopValue = 0;
    double StepValue = 0;
    double LastX = 0;
    double XMin = 0;
    double XMax = 0;
    int RetryCount = 0;
    bool StopRequested = false;
    bool LineStopped = false;
    bool ResultsUnsaved = false;
    bool OfferSaveOnReset = false;
    QString ModeText;
    QString PrevMajorValueText;
    QString PrevMinorValueText;
    QString PrevMajorMantissa;
    QString PrevMinorMantissa;
    int ShownMajorLine = 0;
    int ShownMinorLine = 0;
    QString SweepMajorUnit;
    QString SweepMinorUnit;

    // Y tracking of the axes.
    int PlotCount = 0;
    double YMaxMajor = 0;
    double YMinMajor = 0;
    double YMarginMajor = 0;
    double YMaxMinor = 0;
    double YMinMinor = 0;
    double YMarginMinor = 0;

    std::array<TSweepLine, MaxSweepLines + 1> MajorLines; // entry 0 unused
    std::array<TSweepLine, MaxSweepLines + 1> MinorLines;
    TPointTable MajorPoints;
    TPointTable MinorPoints;
};

// The kind name of a page: "Frequency", "Level", "Bias".
QString SweepKindName(int kind);
// The unit choices of a page's unit list.
const QStringList &SweepUnitChoices(int kind);
// The texts a page shows when the window is shown and when the page is selected.
TSweepInputs SweepDefaultInputs(int kind);
// The step field that a kind sweeps: 3, 4 or 5.
int SweepField(int kind);
