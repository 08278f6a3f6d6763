#include "statistics/gaussdata.h"

#include "reports/datafilelines.h"
#include "testprogram/testprogram.h"

namespace {

const QString Off = QStringLiteral("OFF");

bool isStepLine(const QString &line)
{
    return line.size() > 2 && line.at(0) == QLatin1Char('S') && line.at(2) == QLatin1Char(';');
}

} // namespace

QString TGaussData::read(const QString &path)
{
    return readPieces(path, [this](const QStringList &fields) {
        ++pieceCount;
        if (values.size() >= MaxComponents)
            return;
        QStringList pieceValues;
        for (qsizetype f = 1; f < fields.size() && pieceValues.size() < MaxValues; f += 2)
            pieceValues << fields.at(f);
        values.append(pieceValues);
    });
}

QString TGaussData::readColumn(const QString &path, int column, QStringList *texts) const
{
    texts->clear();
    TGaussData again;
    const QString problem = again.readPieces(path, [&](const QStringList &fields) {
        texts->append(fields.value(2 * column - 1));
    });
    if (!problem.isEmpty())
        texts->clear();
    return problem;
}

QString TGaussData::readPieces(const QString &path,
                               const std::function<void(const QStringList &)> &piece)
{
    *this = TGaussData();
    // The header's parts in the order they come; the file is read line by line.
    enum class Part { Start, Inputs, Steps, Pieces };
    Part part = Part::Start;
    const auto takeStep = [this](const QString &line) {
        if (steps.size() >= MaxSteps)
            return;
        QStringList fields = DataFileFields(line).mid(0, MaxFields);
        if (fields.size() >= 2 && fields.at(1) == QLatin1String("LCR"))
            fields[1] = NormalMode;
        else if (fields.size() >= 2 && fields.at(1) == QLatin1String("HS"))
            fields[1] = TransformerMode;
        steps.append(fields);
    };
    const auto take = [&](const QString &line) {
        switch (part) {
        case Part::Start: {
            const QStringList start = DataFileFields(line);
            date = start.value(1);
            time = start.value(2);
            programName = start.value(3);
            part = Part::Inputs;
            return;
        }
        case Part::Inputs:
            if (!line.isEmpty() && !isStepLine(line)) {
                const QStringList fields = DataFileFields(line);
                if (inputs.size() < MaxInputs)
                    inputs.append({fields.value(0), fields.value(1)});
                return;
            }
            part = Part::Steps;
            [[fallthrough]];
        case Part::Steps:
            if (line.isEmpty())
                part = Part::Pieces;
            else
                takeStep(line);
            return;
        case Part::Pieces:
            if (!line.trimmed().isEmpty())
                piece(DataFileFields(line));
            return;
        }
    };
    if (const QString problem = ReadDataFile(path, take); !problem.isEmpty()) {
        *this = TGaussData();
        return problem;
    }
    if (part != Part::Pieces)
        return QStringLiteral("The file %1 is no data file: no empty line ends its header.")
            .arg(ShownFileName(path));
    return {};
}

QString TGaussData::field(int step, int number) const
{
    if (step < 1 || step > steps.size())
        return {};
    return steps.at(step - 1).value(number - 1);
}

void TGaussData::setField(int step, int number, const QString &text)
{
    if (step < 1 || step > steps.size() || number < 1 || number > MaxFields)
        return;
    QStringList &fields = steps[step - 1];
    while (fields.size() < number)
        fields << QString();
    fields[number - 1] = TrimField(text);
}

bool TGaussData::isTransformer(int step) const
{
    return field(step, 2) == TransformerMode;
}

bool TGaussData::hasMajor(int step) const
{
    return isTransformer(step) || (field(step, 2) == NormalMode && field(step, 7) != Off);
}

bool TGaussData::hasMinor(int step) const
{
    return !isTransformer(step) && field(step, 2) == NormalMode && field(step, 11) != Off;
}

int TGaussData::valueColumn(int step, bool minor) const
{
    if (minor ? !hasMinor(step) : !hasMajor(step))
        return 0;
    int column = 0;
    for (int s = 1; s <= step; ++s)
        column += int(hasMajor(s)) + int(hasMinor(s));
    // With two values the major one is the column before the step's last.
    return !minor && hasMinor(step) ? column - 1 : column;
}
