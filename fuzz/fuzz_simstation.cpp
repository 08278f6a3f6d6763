// The simulated station on the shipped fixture, driven by lines as a client of the
// simulator server sends them; the input arrives in pieces, time running on.
#include "fuzz/fuzzsupport.h"
#include "sim/simconfig.h"
#include "sim/simstation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    static SimConfig config;
    static QString parseError;
    static const bool parsed = SimConfig::parse(
        FuzzSupport::shippedFile(QStringLiteral("Database/simulator.json")),
        QStringLiteral("simulator.json"), &config, &parseError);
    if (!parsed)
        abort();
    SimStation station(config);
    const QByteArray input = FuzzSupport::bytes(data, size);
    qint64 now = 0;
    for (qsizetype at = 0; at < input.size(); at += 17) {
        station.receive(input.mid(at, 17), now);
        now += 25;
        station.takeOutput(now);
        if (station.isGone())
            break;
    }
    station.takeOutput(now + 3600 * 1000);
    return 0;
}
