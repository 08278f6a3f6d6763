#pragma once

#include <QStringList>

// `ravik-view line-server`: the line in a browser, served until the program is stopped.
int RunLineServerCommand(const QStringList &args);
