#include "cli/subgroupoption.h"

#include "statistics/controlconstants.h"

QCommandLineOption SubgroupOption(const QString &use)
{
    return QCommandLineOption(QStringLiteral("subgroup"),
                              QStringLiteral("%1 Subgroups of K consecutive pieces, %2 (single "
                                             "pieces, the default) to %3.")
                                  .arg(use)
                                  .arg(MinSubgroupSize)
                                  .arg(MaxSubgroupSize),
                              QStringLiteral("K"),
                              QString::number(MinSubgroupSize));
}

std::optional<int> SubgroupSizeNamed(const QString &text)
{
    bool ok = false;
    const int size = text.toInt(&ok);
    return ok && IsValidSubgroupSize(size) ? std::optional<int>(size) : std::nullopt;
}

QString SubgroupSizeComplaint(const QString &text)
{
    return QStringLiteral("--subgroup takes %1 to %2, not \"%3\"")
        .arg(MinSubgroupSize)
        .arg(MaxSubgroupSize)
        .arg(text);
}
