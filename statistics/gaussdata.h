#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A result data file as the Gauss chart reads it: the header (date, time, test program and
// up to ten "name;value;" inputs), the step lines as a table of fields, and the values of
// every piece.
class TGaussData
{
public:
    static constexpr int MaxSteps = 250;
    static constexpr int MaxFields = 250;
    static constexpr int MaxComponents = 500;
    static constexpr int MaxValues = 500;
    static constexpr int MaxInputs = 10;

    struct Input
    {
        QString name;
        QString value;
    };

    // Reads `path`, the values of its first `MaxComponents` pieces. Returns an empty text, or
    // a message naming the file and what is wrong.
    QString read(const QString &path);
    // The texts of value column `column` (counted from 1) of every piece of `path`, however
    // many: the chart counts the first `MaxComponents`, the capability rates them all.
    QString readColumn(const QString &path, int column, QStringList *texts) const;

    QString date;
    QString time;
    QString programName;
    QList<Input> inputs;
    // Field f of step s is steps[s - 1][f - 1]; the modes "LCR" and "HS" read as "Normal"
    // and "Transformer".
    QList<QStringList> steps;
    // Value v of piece p is values[p][v - 1].
    QList<QStringList> values;

    // The pieces of the file, also those beyond the values kept.
    int pieceCount = 0;

    int stepCount() const { return int(steps.size()); }
    int componentCount() const { return int(values.size()); }
    QString field(int step, int field) const;
    void setField(int step, int field, const QString &text);
    bool isTransformer(int step) const;
    // Whether the step's major and minor result are measured (not "OFF"); a Transformer
    // step has one result, taken as its major.
    bool hasMajor(int step) const;
    bool hasMinor(int step) const;
    // The value column (counted from 1) of a step's major or minor result; 0 when none.
    int valueColumn(int step, bool minor) const;

private:
    // Reads the header into this and hands each piece line's fields to `piece`.
    QString readPieces(const QString &path,
                       const std::function<void(const QStringList &)> &piece);
};
