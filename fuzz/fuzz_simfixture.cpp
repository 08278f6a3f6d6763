// The simulator's fixture file, and a station built from what it accepts.
#include "fuzz/fuzzsupport.h"
#include "sim/simconfig.h"
#include "sim/simstation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    SimConfig config;
    QString error;
    if (!SimConfig::parse(FuzzSupport::bytes(data, size), QStringLiteral("fuzz.json"), &config,
                          &error))
        return 0;
    SimStation station(config);
    station.receive("++addr 6\nIMP:TRIG;\n++read eoi\n", 0);
    station.takeOutput(100000);
    return 0;
}
