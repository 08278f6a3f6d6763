#include "reports/datafilelines.h"

#include "testprogram/testprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

QString ShownFileName(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString FileDateText(const QString &path)
{
    return QLocale::system().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
}

QString ReadDataFileLines(const QString &path, QStringList *lines)
{
    lines->clear();
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("The data file %1 does not exist.").arg(ShownFileName(path));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The data file %1 cannot be read: %2")
            .arg(ShownFileName(path), file.errorString());
    QStringList read = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    if (!read.isEmpty() && read.constLast().isEmpty())
        read.removeLast();
    for (QString &line : read) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (read.isEmpty() || !read.constFirst().startsWith(QLatin1String("START;")))
        return QStringLiteral("The file %1 is no data file: it does not begin with \"START;\".")
            .arg(ShownFileName(path));
    *lines = read;
    return {};
}

QStringList DataFileFields(const QString &line)
{
    QStringList fields = line.split(QLatin1Char(';'));
    if (!fields.isEmpty() && fields.constLast().trimmed().isEmpty())
        fields.removeLast();
    for (QString &field : fields)
        field = TrimField(field);
    return fields;
}
