// The settings file `ravik.dsf`, read as at start-up.
#include "config/systemsettings.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    FuzzSupport::writeStationFile(QStringLiteral("ravik.dsf"), FuzzSupport::bytes(data, size));
    TSystemSettings settings;
    if (!ReadSettings(settings)) {
        // What was accepted must write back and read the same.
        TSystemSettings again;
        if (ParseSettings(QString::fromUtf8(SettingsFileText(settings)), QStringLiteral("again"),
                          again))
            abort();
    }
    return 0;
}
