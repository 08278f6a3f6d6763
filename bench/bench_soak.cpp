// A soak of the headless runner: 10,000 passes of a 20-step program against the built-in
// simulator in virtual time, in one process. A data file takes at most 5000 pieces in one
// run of the data store, so the passes go into two runs of 5000, each with its own data
// file, as an operator changes the data file. Checked: every piece passed and is counted,
// each data file holds its header and exactly its pieces in order. Reported: CPU seconds,
// and the resident memory after pass 1,000 and after pass 10,000, which must not grow
// beyond noise (the limit below). Exit status 0 when every check holds.
//
// Usage: bench_soak [DIR]  (the station folder and data files go into DIR, a temporary
// folder when not given)

#include "base/stationfolder.h"
#include "cli/headlessrun.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int StepCount = 20;
constexpr int PassesPerRun = 5000;
constexpr int Runs = 2;
constexpr int EarlyPass = 1000;
// Growth of the resident memory between pass 1,000 and pass 10,000 taken as noise.
constexpr double AllowedGrowthMiB = 8;

const QByteArray fixture = R"({ "noise": { "scale": 0 }, "terminals": [1, 2, 0, 0],
    "components": [ { "type": "inductor", "channels": [1, 2], "inductance": 0.001,
                      "resistance": 2 } ] })";

// Twenty Normal steps on the 1 mH inductor, at 1 kHz and 10 kHz in turn, so that every
// step sends its frequency again.
QByteArray testProgram()
{
    QByteArray text = "Last saved Dec 13, 2026;10:30:00 AM;Soak.ziz;;;\r\n";
    for (int step = 1; step <= StepCount; ++step) {
        text += "S" + QByteArray::number(step) + ";Normal;" + (step % 2 ? "1 KHz" : "10 KHz")
                + ";100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;OFF;0;0;Ohm;Series;Medium;1;0;2;0;"
                  "Inductance;;0 Sec.;;\r\n";
    }
    return text;
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576
                             : -1;
}

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The runner's report, read line by line as it comes and not kept: counts the passed pieces
// and notes the memory after a given one.
class ReportWatch final : public QIODevice
{
public:
    ReportWatch() { open(QIODevice::WriteOnly); }

    int passed = 0;
    int failed = 0;
    double memoryAtEarlyPass = -1;
    QByteArray summary;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_line.append(data, size);
        for (qsizetype end = m_line.indexOf('\n'); end >= 0; end = m_line.indexOf('\n')) {
            line(m_line.left(end));
            m_line.remove(0, end + 1);
        }
        return size;
    }

private:
    void line(const QByteArray &text)
    {
        if (text.startsWith("pieces ")) {
            summary += text + '\n';
        } else if (text.startsWith('Q')) {
            if (text.contains(" PASS "))
                ++passed;
            else
                ++failed;
            if (passed + failed == EarlyPass)
                memoryAtEarlyPass = residentMiB();
        }
    }

    QByteArray m_line;
};

// The data file holds its header and pieces 1 to `count`, each passed.
QString checkDataFile(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return path + QStringLiteral(" cannot be read");
    const QList<QByteArray> lines = file.readAll().split('\n');
    const qsizetype headerEnd = lines.indexOf(QByteArray("\r"));
    if (!lines.constFirst().startsWith("START;") || headerEnd != 5 + StepCount)
        return path + QStringLiteral(": no whole header");
    const QRegularExpression piece(
        QStringLiteral("^Q(\\d+)(;1\\.0\\d*;mH){%1};PASS;\\r$").arg(StepCount));
    int expected = 1;
    for (qsizetype i = headerEnd + 1; i < lines.size() - 1; ++i, ++expected) {
        const QRegularExpressionMatch match = piece.match(QString::fromLatin1(lines.at(i)));
        if (!match.hasMatch() || match.captured(1).toInt() != expected)
            return path + QStringLiteral(": line %1 is not piece %2").arg(i + 1).arg(expected);
    }
    if (expected - 1 != count || !lines.constLast().isEmpty())
        return path + QStringLiteral(": %1 pieces, not %2").arg(expected - 1).arg(count);
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString station = root + QStringLiteral("/station");
    if (!StationFolder::populate(station).isEmpty()) {
        std::fprintf(stderr, "no station folder in %s\n", qPrintable(root));
        return 2;
    }
    for (const auto &[relative, content] :
         {std::pair{QStringLiteral("Database/simulator.json"), fixture},
          std::pair{QStringLiteral("Ziz/Soak.ziz"), testProgram()}}) {
        QFile file(station + QLatin1Char('/') + relative);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            std::fprintf(stderr, "%s cannot be written\n", qPrintable(file.fileName()));
            return 2;
        }
    }

    ReportWatch report;
    QTextStream out(&report);
    const double cpuStart = cpuSeconds();
    QStringList problems;
    for (int run = 1; run <= Runs; ++run) {
        const QString data = root + QStringLiteral("/soak-%1.csv").arg(run);
        const int status = RunHeadless({QStringLiteral("Soak.ziz"),
                                        QStringLiteral("--passes"),
                                        QString::number(PassesPerRun),
                                        QStringLiteral("--data"),
                                        data,
                                        QStringLiteral("--virtual-time"),
                                        QStringLiteral("--station"),
                                        station},
                                       out);
        out.flush();
        if (status != 0)
            problems << QStringLiteral("run %1 ended with status %2").arg(run).arg(status);
        if (const QString problem = checkDataFile(data, PassesPerRun); !problem.isEmpty())
            problems << problem;
    }
    const double cpu = cpuSeconds() - cpuStart;
    const double memoryAtEnd = residentMiB();
    const int passes = PassesPerRun * Runs;
    if (report.passed != passes || report.failed != 0)
        problems << QStringLiteral("%1 pieces passed and %2 failed of %3")
                        .arg(report.passed)
                        .arg(report.failed)
                        .arg(passes);
    if (memoryAtEnd - report.memoryAtEarlyPass > AllowedGrowthMiB)
        problems << QStringLiteral("resident memory grew by %1 MiB")
                        .arg(memoryAtEnd - report.memoryAtEarlyPass, 0, 'f', 1);

    std::printf("%s", report.summary.constData());
    std::printf("passes %d of %d steps, CPU %.1f s (%.3f ms per step), resident memory %.1f MiB "
                "after pass %d and %.1f MiB after pass %d\n",
                passes,
                StepCount,
                cpu,
                cpu * 1000 / (passes * StepCount),
                report.memoryAtEarlyPass,
                EarlyPass,
                memoryAtEnd,
                passes);
    for (const QString &problem : problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    return problems.isEmpty() ? 0 : 1;
}
