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

QStringList DataFileFields(const QString &line)
{
    QStringList fields = line.split(QLatin1Char(';'));
    if (!fields.isEmpty() && fields.constLast().trimmed().isEmpty())
        fields.removeLast();
    for (QString &field : fields)
        field = TrimField(field);
    return fields;
}
