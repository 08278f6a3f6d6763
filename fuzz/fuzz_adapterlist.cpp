// Adapter reference lists ("*.ada"), with every contact looked up afterwards.
#include "config/adapterreflist.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const QString path = FuzzSupport::writeStationFile(QStringLiteral("Ziz/fuzz.ada"),
                                                       FuzzSupport::bytes(data, size));
    LoadAdapterList(path);
    for (int contact = -1; contact <= 20; ++contact)
        AdapterRefList().channel(contact);
    ResetAdapterList();
    return 0;
}
