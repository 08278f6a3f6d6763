#pragma once

#include <QCommandLineOption>
#include <QString>

#include <optional>

// "--subgroup K" of the results commands: subgroups of K consecutive pieces, 1 (single
// pieces, the default) to 10. `use` says what the size does for the command.
QCommandLineOption SubgroupOption(const QString &use);

// The size `text` names; none for a text that is no size.
std::optional<int> SubgroupSizeNamed(const QString &text);
// What is wrong with `text` as a size.
QString SubgroupSizeComplaint(const QString &text);
