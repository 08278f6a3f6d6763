#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a Qt core application, a scratch station folder with the
// shipped default files, silenced logging, and writing an input into a file of that folder.
namespace FuzzSupport {

// Sets everything up once; later calls do nothing.
void init();

// The input as bytes.
QByteArray bytes(const uint8_t *data, size_t size);

// Writes `content` into `relative` below the scratch station folder; returns its path.
QString writeStationFile(const QString &relative, const QByteArray &content);

// The bytes of a shipped station file (from the built-in resources).
QByteArray shippedFile(const QString &relative);

} // namespace FuzzSupport
