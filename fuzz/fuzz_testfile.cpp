// Test programs (".ziz") as an operator or another station may hand them over.
#include "fuzz/fuzzsupport.h"
#include "instrument/settingranges.h"
#include "testprogram/fieldcheck.h"
#include "testprogram/testfile.h"
#include "testprogram/testprogram.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    TTestProgram program;
    const QString error
        = ParseTestFile(FuzzSupport::bytes(data, size), QStringLiteral("fuzz.ziz"), program);
    if (error.isEmpty()) {
        for (int step = 1; step <= program.StepCount; ++step) {
            const QString mode = program.GetField(2, step);
            for (int field = 1; field <= TTestProgram::FieldCount; ++field) {
                const QString text = program.GetField(field, step);
                // What the reader took holds no overlong text and no number that is no
                // finite number.
                if (text.size() > MaxFieldLength
                    || (!NumberFieldName(mode, field).isEmpty() && IsNonFiniteNumber(text)))
                    abort();
                // The driver's check of what it would send takes any text.
                SettingRangeProblem(field, mode == TransformerMode, text);
            }
        }
        // What loaded must be writable or refused with a message, never half written.
        QString writeError;
        TestFileText(
            program, QStringLiteral("Jan 01, 2026"), QStringLiteral("12:00:00 AM"), &writeError);
        program.CountResultRows();
    }
    return 0;
}
