#include "config/adapterreflist.h"

#include "base/fieldtext.h"
#include "config/settingsfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString CaptionText = QStringLiteral("Adapter Reference List");

} // namespace

TAdapterRefList::TAdapterRefList()
{
    for (int k = 0; k < ContactCount; ++k)
        m_pins[k] = QString::number(k + 1);
}

QString TAdapterRefList::pinText(int contact) const
{
    return contact >= 1 && contact <= ContactCount ? m_pins[contact - 1] : QString();
}

int TAdapterRefList::channel(int contact, bool *ok) const
{
    if (contact < 1 || contact > ContactCount) {
        if (ok)
            *ok = true;
        return contact;
    }
    return m_pins[contact - 1].toInt(ok);
}

void TAdapterRefList::reset()
{
    for (int k = 0; k < ContactCount; ++k)
        m_pins[k] = QString::number(k + 1);
    emit contactsChanged();
}

QString TAdapterRefList::load(const QString &path)
{
    QByteArray bytes;
    const QString error = ReadStationFile(path, bytes, FileLimit::AdapterList);
    if (!error.isEmpty())
        return error;
    const QString text = QString::fromLatin1(bytes);
    qsizetype pos = text.indexOf(QLatin1Char('\n'));
    pos = pos < 0 ? text.size() : pos + 1;

    std::array<QString, ContactCount> pins = m_pins;
    QStringList fields;
    QString field;
    int record = 0;
    for (; pos < text.size() && record < ContactCount; ++pos) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char('-')) {
            fields.append(field);
            field.clear();
        } else if (c == QLatin1Char(';')) {
            fields.append(field);
            field.clear();
            const QString channel = TrimField(fields.value(1));
            bool ok = false;
            const int number = channel.toInt(&ok);
            // The scanner reads the field as a channel number when it switches; a list
            // that cannot give one is refused here rather than in the middle of a pass.
            if (!ok || number < 0) {
                return QStringLiteral("Adapter list %1: contact %2 is wired to \"%3\", "
                                      "which is not a channel number.")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(record + 1)
                    .arg(channel);
            }
            pins[record++] = channel;
            fields.clear();
        } else {
            field.append(c);
        }
    }
    m_pins = pins;
    emit contactsChanged();
    return {};
}

QString TAdapterRefList::labelText() const
{
    return m_name.isEmpty() ? QStringLiteral("None") : m_name;
}

QString TAdapterRefList::caption() const
{
    return m_name.isEmpty() ? CaptionText : CaptionText + QStringLiteral(" - ") + m_name;
}

void TAdapterRefList::showName(const QString &fileName)
{
    m_name = QFileInfo(fileName).completeBaseName();
    emit nameChanged();
}

void TAdapterRefList::clearName()
{
    m_name.clear();
    emit nameChanged();
}

TAdapterRefList &AdapterRefList()
{
    static TAdapterRefList list;
    return list;
}

QString LoadAdapterList(const QString &path)
{
    return AdapterRefList().load(path);
}

void ResetAdapterList()
{
    AdapterRefList().reset();
}

void ShowAdapterName(const QString &fileName)
{
    AdapterRefList().showName(fileName);
}

QString AdapterPlainName(const QString &name)
{
    QString plain = TrimField(name);
    const qsizetype cut
        = std::max(plain.lastIndexOf(QLatin1Char('/')), plain.lastIndexOf(QLatin1Char('\\')));
    plain = TrimField(plain.mid(cut + 1));
    if (plain == QLatin1String(".") || plain == QLatin1String(".."))
        return {};
    return plain;
}

QString AdapterFilePathFor(const QString &folder, const QString &name)
{
    const QString plain = AdapterPlainName(name);
    return plain.isEmpty() ? QString() : QDir(folder).filePath(plain);
}
