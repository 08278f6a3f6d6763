#include "widgets/placesbox.h"

#include <QComboBox>
#include <QDir>
#include <QStorageInfo>

void FillPlacesBox(QComboBox *box, const QStringList &places)
{
    QStringList all = places;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !all.contains(volume.rootPath()))
            all << volume.rootPath();
    }
    box->clear();
    for (const QString &place : all)
        box->addItem(QDir::toNativeSeparators(place), place);
}
