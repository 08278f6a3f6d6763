/*
 * Keeps the per-field cache of what the analyser was last sent, filled from a step's fields after
 * it is measured and emptied before a fresh start.
 */
#include "instrument/sentsettings.h"

#include "testprogram/testprogram.h"

void TSentSettings::ResetSentSettings()
{
    for (QString &entry : m_entries)
        entry.clear();
    m_valid = true;
}

void TSentSettings::RememberNormalStep(const TTestProgram &program, int step)
{
    for (int field = 1; field <= 30; ++field)
        m_entries[field - 1] = program.GetField(field, step);
    // Entry 31 is the transformer mode field, so the next transformer step differs there and sends
    // its mode.
    m_entries[TransformerFirst] = QLatin1String(Unsent);
}

void TSentSettings::RememberResistanceStep(const TTestProgram &program, int step)
{
    // Entries of frequency, level, bias value, bias on/off, minor result, circuit.
    static constexpr int acEntries[] = {2, 3, 4, 5, 10, 14};
    std::array<QString, std::size(acEntries)> kept;
    for (std::size_t i = 0; i < kept.size(); ++i)
        kept[i] = m_entries[acEntries[i]];
    RememberNormalStep(program, step);
    for (std::size_t i = 0; i < kept.size(); ++i)
        m_entries[acEntries[i]] = kept[i];
}

void TSentSettings::RememberTransformerStep(const TTestProgram &program, int step)
{
    for (int field = 2; field <= 20; ++field)
        m_entries[TransformerFirst + field - 2] = program.GetField(field, step);
    // Entries 1 and 6 are normal fields 2 and 7, the mode and the major result.
    m_entries[1] = QLatin1String(Unsent);
    m_entries[6] = QLatin1String(Unsent);
}
