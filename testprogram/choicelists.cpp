#include "testprogram/choicelists.h"

#include "base/operator.h"
#include "config/settingsfile.h"

#include <QDir>

namespace {

constexpr QChar MicroSign(0xB5);

} // namespace

QString TChoiceLists::matchingEntry(const QString &control, const QString &text) const
{
    for (const QString &entry : lists.value(control)) {
        if (entry.compare(text, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

QString ReadChoiceListFile(const QString &path, bool microToU, QStringList &entries)
{
    QByteArray bytes;
    const QString error = ReadStationFile(path, bytes, FileLimit::ChoiceList);
    if (!error.isEmpty())
        return error;
    QString text = DecodeStationText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    entries = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    if (microToU) {
        for (QString &entry : entries) {
            if (entry.startsWith(MicroSign))
                entry[0] = QLatin1Char('u');
        }
    }
    return {};
}

QList<TChoiceListFile> ChoiceListFiles(int controlType)
{
    const QString contacts = controlType == 5 ? QStringLiteral("517") : QString();
    const auto file = [](const QString &name, const QStringList &controls, bool unit = false) {
        return TChoiceListFile{name + QStringLiteral(".txt"), controls, unit};
    };
    return {
        file("norMajorResult", {"norMajorResult"}),
        file("norMinorResult", {"norMinorResult"}),
        file("norFrequency", {"norFrequency"}),
        file("norLevel", {"norLevel"}),
        file("norBiasValue", {"norBiasValue"}),
        file("nordcdelay", {"nordcdelay"}),
        file("norBiasOnOff", {"norBiasOnOff"}),
        file("norMajorLimitUnit", {"norMajorLimitUnit"}, true),
        file("norMinorLimitUnit", {"norMinorLimitUnit"}, true),
        file("norArt", {"norArt"}),
        file("norSpeed", {"norSpeed"}),
        file("norContact" + contacts,
             {"norContact1a", "norContact2a", "norContact1b", "norContact2b"}),
        file("tranFrequency", {"TranFrequency"}),
        file("tranLevel", {"TranLevel"}),
        file("tranArt1", {"tranArt1"}),
        file("tranArt2", {"tranArt2"}),
        file("tranSpeed", {"tranSpeed"}),
        file("tranLimitUnit", {"tranLimitUnit"}),
        file("tranContact" + contacts,
             {"tranPrimary1", "tranPrimary2", "tranSecondary1", "tranSecondary2"}),
    };
}

void LoadChoiceLists(TChoiceLists &lists,
                     const QString &modelFolder,
                     int controlType,
                     const QString &characterSet)
{
    const bool chinese = characterSet == QLatin1String("CN");
    const QDir folder(modelFolder);
    QStringList problems;
    for (const TChoiceListFile &file : ChoiceListFiles(controlType)) {
        QStringList entries;
        const bool microToU = file.unitList && chinese;
        const QString path = folder.filePath(file.fileName);
        const QString error = ReadChoiceListFile(path, microToU, entries);
        if (!error.isEmpty())
            problems.append(error);
        for (const QString &control : file.controls)
            lists.lists.insert(control, entries);
    }
    if (!problems.isEmpty()) {
        ShowMessageDialog(QStringLiteral("The step editor's choice lists are incomplete; "
                                         "these lists stay empty:\n")
                              + problems.join(QLatin1Char('\n')),
                          mkError,
                          mbOk);
    }
}
