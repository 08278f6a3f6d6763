#include "fuzz/fuzzsupport.h"

#include "base/stationfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace FuzzSupport {

namespace {

void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type == QtFatalMsg)
        std::abort();
}

QTemporaryDir *scratch = nullptr;

} // namespace

void init()
{
    if (scratch)
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietMessages);
    scratch = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/ravik-fuzz-XXXXXX"));
    if (!scratch->isValid() || !StationFolder::populate(scratch->path()).isEmpty())
        std::abort();
    StationFolder::setRoot(scratch->path());
}

QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString writeStationFile(const QString &relative, const QByteArray &content)
{
    const QString path = StationFolder::filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content) != content.size())
        std::abort();
    return path;
}

QByteArray shippedFile(const QString &relative)
{
    QFile file(QStringLiteral(":/station/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

} // namespace FuzzSupport
