#include "app/stationfolder.h"
#include "app/stationprogram.h"
#include "app/widgetoperator.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {
int runStationWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ravik-view"));
    QApplication::setApplicationVersion(StationProgram::VersionText);
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Ravik View test station"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption station(QStringLiteral("station"),
                                     QStringLiteral("Station folder (default %1).")
                                         .arg(StationFolder::defaultPath()),
                                     QStringLiteral("DIR"),
                                     StationFolder::defaultPath());
    parser.addOption(station);
    parser.process(app);

    WidgetOperator stationOperator;
    Operator::install(&stationOperator);
    StationProgram program(parser.value(station));
    if (const int status = program.start(); status != 0)
        return status;
    return app.exec();
}
} // namespace

int main(int argc, char *argv[])
{
    return runStationWindow(argc, argv);
}
