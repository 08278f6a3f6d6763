// The operator password file: its state and a check of a typed password.
#include "config/operatorpassword.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    FuzzSupport::writeStationFile(QStringLiteral("password.pwd"), FuzzSupport::bytes(data, size));
    if (OperatorPassword::state() == OperatorPassword::State::Set)
        OperatorPassword::verify(QStringLiteral("ravik"));
    return 0;
}
