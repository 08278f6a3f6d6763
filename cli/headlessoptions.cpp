#include "cli/headlessoptions.h"

namespace {

bool wholeNumber(const QString &text, int low, int high, int *value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < low || number > high)
        return false;
    *value = number;
    return true;
}

} // namespace

QString ParseHeadlessOptions(const QStringList &args, THeadlessOptions *options)
{
    THeadlessOptions parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const auto value = [&](QString *out) {
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
                return false;
            *out = args.at(++i);
            return true;
        };
        QString text;
        if (arg == QLatin1String("--passes")) {
            if (!value(&text) || !wholeNumber(text, 1, 1000000, &parsed.passes))
                return QStringLiteral("--passes needs a number of passes from 1 up");
        } else if (arg == QLatin1String("--data")) {
            if (!value(&parsed.dataFile))
                return QStringLiteral("--data needs a data file");
        } else if (arg == QLatin1String("--store-option")) {
            int option = 0;
            if (!value(&text) || !wholeNumber(text, 0, 2, &option))
                return QStringLiteral("--store-option needs 0 (all), 1 (PASS) or 2 (PASS/FAIL)");
            parsed.storeOption = option;
        } else if (arg == QLatin1String("--virtual-time")) {
            parsed.virtualTime = true;
        } else if (arg == QLatin1String("--link-log")) {
            if (!value(&parsed.linkLog))
                return QStringLiteral("--link-log needs a file");
        } else if (arg == QLatin1String("--station")) {
            if (!value(&parsed.station))
                return QStringLiteral("--station needs a folder");
        } else if (arg.startsWith(QLatin1String("--"))) {
            return QStringLiteral("unknown option %1").arg(arg);
        } else if (parsed.program.isEmpty()) {
            parsed.program = arg;
        } else {
            return QStringLiteral("only one test file can be run, not also %1").arg(arg);
        }
    }
    if (parsed.program.isEmpty())
        return QStringLiteral("the test file to run is missing");
    *options = parsed;
    return {};
}
