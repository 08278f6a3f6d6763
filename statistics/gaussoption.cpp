#include "statistics/gaussoption.h"

#include "base/operator.h"
#include "config/systemsettings.h"
#include "instrument/engineeringvalues.h"
#include "language/translations.h"
#include "reports/datafilelines.h"
#include "statistics/statisticslogging.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

namespace {

const QString NoneText = QStringLiteral("None");
const QString ZeroText = QStringLiteral("0");
const QString NoMode = QStringLiteral("-");

QString text(int number)
{
    return MessageText(tlGaussGraphOption, number);
}

} // namespace

TGaussGraphOption::TGaussGraphOption(QObject *parent)
    : QObject(parent)
{}

void TGaussGraphOption::tell(const QString &problem)
{
    if (!problem.isEmpty())
        ShowMessageDialog(problem, mkError, mbOk);
}

void TGaussGraphOption::reset()
{
    m_data = TGaussData();
    m_path.clear();
    m_header = TGaussReport();
    m_step = 1;
    m_minor = false;
    // The labels go with the state: a reopened dialog shows no file of a previous use.
    emit fileLabelChanged(NoneText);
    emit stepLabelChanged(ZeroText);
    emit modeLabelChanged(NoMode);
    emit limitLabelsChanged(ZeroText, ZeroText, ZeroText);
    emit radiosChanged(false, false, false);
    emit buttonsEnabledChanged(false);
}

void TGaussGraphOption::show()
{
    reset();
    tell(m_table.open());
}

void TGaussGraphOption::load()
{
    FileDialogRequest request;
    request.folder = SystemSettings().DataFiles;
    request.header = text(5);
    request.filters = {{text(6), QStringLiteral("*.csv")}};
    const FileDialogAnswer answer = Operator::instance().openFile(request);
    if (answer.confirmed)
        loadFile(answer.path);
}

QString TGaussGraphOption::loadFile(const QString &path)
{
    reset();
    TGaussData read;
    const QString problem = read.read(path);
    if (problem.isEmpty()) {
        m_data = std::move(read);
        m_path = path;
    }
    m_header.lab1 = text(0) + QFileInfo(m_data.programName).completeBaseName();
    m_header.lab2 = text(1) + QFileInfo(path).completeBaseName();
    m_header.lab3 = text(2) + m_data.date + QStringLiteral(" ") + m_data.time;
    for (const TGaussData::Input &input : m_data.inputs)
        m_header.inputs << input.name + QStringLiteral(" : ") + input.value;
    if (!isLoaded()) {
        tell(problem);
        return problem;
    }
    qCInfo(lcStatistics, "%s: %d steps, %d pieces", qPrintable(path), m_data.stepCount(),
           m_data.componentCount());
    emit fileLabelChanged(QFileInfo(path).completeBaseName());
    chooseStep(1);
    emit buttonsEnabledChanged(true);
    return {};
}

QList<TDataFileStep> TGaussGraphOption::stepList() const
{
    QList<TDataFileStep> steps;
    for (int s = 1; s <= m_data.stepCount(); ++s)
        steps.append({m_data.field(s, 2), m_data.field(s, 7), m_data.field(s, 11)});
    return steps;
}

bool TGaussGraphOption::offersMajor() const
{
    return !m_data.isTransformer(m_step) && m_data.hasMajor(m_step);
}

bool TGaussGraphOption::offersMinor() const
{
    return m_data.hasMinor(m_step);
}

void TGaussGraphOption::chooseStep(int step)
{
    if (step < 1 || step > m_data.stepCount())
        return;
    m_step = step;
    m_lowGiven = false;
    m_highGiven = false;
    // Only "Minor" to choose: it is the result.
    m_minor = !offersMajor() && offersMinor();
    emit radiosChanged(offersMajor(), offersMinor(), m_minor);
    emit stepLabelChanged(QStringLiteral("%1 - %2").arg(step).arg(m_data.stepCount()));
    emit modeLabelChanged(m_data.field(step, 2));
    showLimits();
}

void TGaussGraphOption::chooseResult(bool minor)
{
    if (minor ? !offersMinor() : !offersMajor())
        return;
    m_minor = minor;
    m_lowGiven = false;
    m_highGiven = false;
    showLimits();
}

TGaussGraphOption::LimitFields TGaussGraphOption::limitFields() const
{
    if (m_data.isTransformer(m_step))
        return {9, 10, 11};
    if (m_minor ? !m_data.hasMinor(m_step) : !m_data.hasMajor(m_step))
        return {};
    return m_minor ? LimitFields{12, 13, 14} : LimitFields{8, 9, 10};
}

void TGaussGraphOption::showLimits()
{
    const LimitFields fields = limitFields();
    if (fields.low == 0) {
        emit limitLabelsChanged(NoMode, NoMode, NoMode);
        return;
    }
    const QString low = m_data.field(m_step, fields.low);
    const QString high = m_data.field(m_step, fields.high);
    const std::optional<double> l = ReadDecimalCommaNumber(low);
    const std::optional<double> h = ReadDecimalCommaNumber(high);
    emit limitLabelsChanged(low, high,
                            l && h ? ShortestFloatText(*l + (*h - *l) / 2) : NoMode);
}

void TGaussGraphOption::changeLimit()
{
    const LimitFields fields = limitFields();
    if (fields.low == 0)
        return;
    Operator &op = Operator::instance();
    const std::optional<QString> low
        = op.inputText(text(7), text(8), m_data.field(m_step, fields.low));
    if (!low)
        return;
    const std::optional<QString> high
        = op.inputText(text(7), text(9), m_data.field(m_step, fields.high));
    if (!high)
        return;
    setLimits(*low, *high);
}

void TGaussGraphOption::setLimits(const QString &low, const QString &high)
{
    const LimitFields fields = limitFields();
    if (fields.low == 0)
        return;
    if (!low.trimmed().isEmpty()) {
        m_data.setField(m_step, fields.low, low);
        m_lowGiven = true;
    }
    if (!high.trimmed().isEmpty()) {
        m_data.setField(m_step, fields.high, high);
        m_highGiven = true;
    }
    showLimits();
}

std::optional<double> TGaussGraphOption::limit(int field, int prompt, bool *given)
{
    QString value = m_data.field(m_step, field);
    if (value == ZeroText && !*given) {
        const std::optional<QString> answer = Operator::instance().inputText(text(7),
                                                                             text(prompt), {});
        if (!answer || answer->trimmed().isEmpty() || answer->trimmed() == ZeroText)
            return std::nullopt;
        value = answer->trimmed();
        // Kept as if given with "Change limit": the page, its capability box and the next
        // preview all take this one.
        m_data.setField(m_step, field, value);
        *given = true;
    }
    const std::optional<double> number = ReadDecimalCommaNumber(value);
    if (!number)
        tell(QStringLiteral("The limit \"%1\" of step %2 in %3 is no number.")
                 .arg(value)
                 .arg(m_step)
                 .arg(ShownFileName(m_path)));
    return number;
}

bool TGaussGraphOption::countValues(TGaussCount &count,
                                    std::vector<std::optional<double>> *readings)
{
    const int column = m_data.valueColumn(m_step, m_minor);
    QStringList texts;
    texts.reserve(m_data.componentCount());
    for (int p = 0; p < m_data.componentCount(); ++p)
        texts << m_data.values.at(p).value(column - 1);
    if (!takeValues(texts, &count, readings))
        return false;
    // The chart counts the first pieces; the capability rates every one of the file.
    if (m_data.pieceCount <= m_data.componentCount())
        return true;
    if (const QString problem = m_data.readColumn(m_path, column, &texts); !problem.isEmpty()) {
        tell(problem);
        return false;
    }
    readings->clear();
    return takeValues(texts, nullptr, readings);
}

bool TGaussGraphOption::takeValues(const QStringList &texts, TGaussCount *count,
                                   std::vector<std::optional<double>> *readings)
{
    readings->reserve(size_t(texts.size()));
    for (qsizetype p = 0; p < texts.size(); ++p) {
        const QString &value = texts.at(p);
        const std::optional<double> number = ReadDecimalCommaNumber(value);
        if (!number) {
            tell(QStringLiteral("The value \"%1\" of piece %2 (step %3) in %4 is no number.")
                     .arg(value)
                     .arg(p + 1)
                     .arg(m_step)
                     .arg(ShownFileName(m_path)));
            return false;
        }
        if (count)
            CountGaussValue(*number, *count);
        // The chart counts an over-range result as a fail; it has no value to rate.
        readings->push_back(value == OverrangeText ? std::nullopt : number);
    }
    return true;
}

bool TGaussGraphOption::preview()
{
    if (m_previewRunning || !isLoaded())
        return false;
    m_previewRunning = true;
    const auto done = qScopeGuard([this] { m_previewRunning = false; });
    tell(m_table.empty());

    const LimitFields fields = limitFields();
    if (fields.low == 0)
        return false;
    const std::optional<double> low = limit(fields.low, 8, &m_lowGiven);
    if (!low)
        return false;
    const std::optional<double> high = limit(fields.high, 9, &m_highGiven);
    if (!high)
        return false;

    TGaussReport report = m_header;
    TGaussCount &count = report.count;
    if (const QString problem = MakeGaussClasses(*low, *high, &count); !problem.isEmpty()) {
        tell(QStringLiteral("Step %1 of %2: %3").arg(m_step).arg(ShownFileName(m_path), problem));
        return false;
    }
    std::vector<std::optional<double>> readings;
    if (!countValues(count, &readings))
        return false;
    report.capability
        = ComputeCapability(MakeResultSeries(readings),
                            SpecLimits::fromStep(*low, *high, m_data.field(m_step, fields.unit)));
    tell(m_table.append(count.classes));

    const bool transformer = m_data.isTransformer(m_step);
    const QString unit = m_data.field(m_step, fields.unit);
    report.lab4 = text(10) + m_data.field(m_step, transformer ? 16 : 21);
    report.testStep = text(13) + QString::number(m_step) + QStringLiteral(" ")
                      + (m_minor ? QStringLiteral("Minor") : QStringLiteral("Major"));
    report.lowLimit = text(14) + ShortestFloatText(*low) + QStringLiteral(" ") + unit;
    report.highLimit = text(15) + ShortestFloatText(*high) + QStringLiteral(" ") + unit;
    report.nominalValue = text(16) + ShortestFloatText(count.nominal);
    report.totalResult = text(17) + QString::number(count.total()) + text(11);
    const auto share = [&count](int pieces) {
        return ShortestFloatText(100.0 * pieces / qMax(1, count.total())).left(4);
    };
    report.pass = text(18) + QString::number(count.pass) + text(12) + share(count.pass)
                  + QStringLiteral("%)");
    report.fail = text(19) + QString::number(count.fail) + text(12) + share(count.fail)
                  + QStringLiteral("%)");
    report.axisTitle = QStringLiteral("Result in ") + unit;
    report.printedDate = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    if (showPreview)
        showPreview(report);
    return true;
}

void TGaussGraphOption::close()
{
    if (m_table.isOpen())
        tell(m_table.empty());
    m_table.close();
}
