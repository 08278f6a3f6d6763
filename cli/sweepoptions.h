#pragma once

#include <QString>
#include <QStringList>

// The arguments of "ravik-view sweep".
struct TSweepOptions
{
    QString program; // the test file
    int step = 0;    // the Normal step swept
    int kind = 0;    // 0 frequency, 1 level, 2 bias
    QString start;
    QString stop;
    QString stepSize;
    QString unit;
    int lines = 1;
    QString out;   // the sweep data file; empty: none
    QString chart; // the chart picture; empty: none
    bool virtualTime = false;
    QString station; // empty: the default station folder
    bool help = false; // "--help": the options are described, nothing runs
};

// The description of every option of "sweep", for "--help".
QString SweepHelp();

// Reads the arguments after "sweep". Returns an empty text, or what is wrong with them.
QString ParseSweepOptions(const QStringList &args, TSweepOptions *options);
