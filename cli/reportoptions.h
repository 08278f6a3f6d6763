#pragma once

#include <QString>
#include <QStringList>

// The arguments of "ravik-view print" and "ravik-view gauss".
struct TReportOptions
{
    QString list;  // "spec" or "results" for print; empty for gauss
    QString input; // the test file or data file
    QString pdf;
    QString station;
    int range = 1; // results: the range of 25 result columns, counted from 1
    int step = 0;  // gauss: the step, counted from 1
    bool minor = false;
    QString low; // gauss: limits instead of the stored ones; empty keeps the stored one
    QString high;
    bool help = false;
};

// The description of every option of "print" and of "gauss", for "--help".
QString PrintHelp();
QString GaussHelp();

// Read the arguments after "print" and after "gauss". Return an empty text, or what is
// wrong with them.
QString ParsePrintOptions(const QStringList &args, TReportOptions *options);
QString ParseGaussOptions(const QStringList &args, TReportOptions *options);
