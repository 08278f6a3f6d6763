#pragma once

#include <QString>

// Removes characters with codes below 33 at both ends, as every stored value of the station
// (step fields, limits, results, list entries) is.
QString TrimField(const QString &text);
