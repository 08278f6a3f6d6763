// Test programs (".ziz") as an operator or another station may hand them over.
#include "fuzz/fuzzsupport.h"
#include "testprogram/testfile.h"
#include "testprogram/testprogram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    TTestProgram program;
    const QString error = ParseTestFile(FuzzSupport::bytes(data, size),
                                        QStringLiteral("fuzz.ziz"), program);
    if (error.isEmpty()) {
        // What loaded must be writable or refused with a message, never half written.
        QString writeError;
        TestFileText(program, QStringLiteral("Jan 01, 2026"), QStringLiteral("12:00:00 AM"),
                     &writeError);
        program.CountResultRows();
    }
    return 0;
}
