// The graph settings file `graphic.dsf`.
#include "config/graphsettings.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    FuzzSupport::writeStationFile(QStringLiteral("graphic.dsf"),
                                  FuzzSupport::bytes(data, size));
    TGraphSettings settings;
    if (!ReadGraphSettings(settings)) {
        TGraphSettings again;
        if (ParseGraphSettings(QString::fromUtf8(GraphSettingsFileText(settings)),
                               QStringLiteral("again"), again))
            abort();
    }
    return 0;
}
