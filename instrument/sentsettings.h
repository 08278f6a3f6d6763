#pragma once

#include <QString>

#include <array>

class TTestProgram;

// What the analyser was last sent, so that a step sends only the settings that differ
// from the step measured before. Entries 0 to 29 hold fields 1 to 30 of the last normal
// step (entry i = field i + 1), entries 31 to 49 fields 2 to 20 of the last transformer
// step (entry 31 + i = field 2 + i). An invalid cache is emptied before the next step, so
// that step sends every setting.
class TSentSettings
{
public:
    static constexpr int EntryCount = 50;
    static constexpr int TransformerFirst = 31;
    // Written where a setting must be sent again whatever the step holds.
    static constexpr char Unsent[] = "XXXX";

    const QString &entry(int index) const { return m_entries.at(index); }
    void setEntry(int index, const QString &text) { m_entries.at(index) = text; }
    void clearEntry(int index) { m_entries.at(index).clear(); }

    bool isValid() const { return m_valid; }
    // The next measurement starts from an empty cache.
    void invalidate() { m_valid = false; }

    // Empties every entry and makes the cache valid.
    void ResetSentSettings();
    // Fields 1 to 30 of `step` into entries 0 to 29; the next transformer step sends its
    // mode again.
    void RememberNormalStep(const TTestProgram &program, int step);
    // As RememberNormalStep for a DC resistance step, which sends none of the AC settings
    // (frequency, level, bias, minor result, equivalent circuit): their entries keep what
    // the analyser was last sent, so a later AC step that asks for other values gets them.
    void RememberResistanceStep(const TTestProgram &program, int step);
    // Fields 2 to 20 of `step` into entries 31 to 49; the next normal step sends its mode
    // and major result again.
    void RememberTransformerStep(const TTestProgram &program, int step);

private:
    std::array<QString, EntryCount> m_entries;
    bool m_valid = false;
};
