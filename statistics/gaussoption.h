#pragma once

#include "statistics/gaussclasstable.h"
#include "statistics/gaussdata.h"
#include "statistics/gaussreport.h"
#include "testprogram/gotosteplist.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

// The Gauss dialog without widgets: the loaded data file, the chosen step and result, the
// limits, and the preview that counts the classes into the class table and hands the
// report page to the window. Questions go to the operator.
class TGaussGraphOption final : public QObject
{
    Q_OBJECT
public:
    explicit TGaussGraphOption(QObject *parent = nullptr);

    // Shows the report page's preview; returns when it is closed.
    std::function<void(const TGaussReport &report)> showPreview;

    TGaussClassTable &classTable() { return m_table; }
    const TGaussData &data() const { return m_data; }

    // The dialog is shown: everything reset, the class table opened.
    void show();
    // "Load": the open dialog, then the file.
    void load();
    // Reads `path` and selects its step 1. Returns an empty text or what went wrong (also
    // told to the operator).
    QString loadFile(const QString &path);
    bool isLoaded() const { return m_data.componentCount() > 0; }

    // The loaded file's steps for the "Go to Step..." window.
    QList<TDataFileStep> stepList() const;
    void chooseStep(int step);
    void chooseResult(bool minor);
    int step() const { return m_step; }
    bool minor() const { return m_minor; }
    // Whether the step offers a major and a minor result to choose.
    bool offersMajor() const;
    bool offersMinor() const;

    // "Change limit...": two input boxes with the shown step's limits.
    void changeLimit();
    // Replaces the shown step's limits in the loaded table (not in the file); an empty
    // text keeps that limit. A limit given here is taken as it is, "0" included, until
    // another step or result is chosen.
    void setLimits(const QString &low, const QString &high);

    // "Preview": true when the report page was made and shown.
    bool preview();
    // The dialog closes: the class table is emptied, saved and closed.
    void close();

signals:
    void fileLabelChanged(const QString &text);
    void stepLabelChanged(const QString &text);
    void modeLabelChanged(const QString &text);
    void limitLabelsChanged(const QString &low, const QString &high, const QString &nominal);
    // Which radio buttons show; with only "Minor" it moves to the first place.
    void radiosChanged(bool majorShown, bool minorShown, bool minorChecked);
    void buttonsEnabledChanged(bool enabled);

private:
    struct LimitFields
    {
        int low = 0;
        int high = 0;
        int unit = 0;
    };
    LimitFields limitFields() const;
    // The limit of `field`, a stored "0" asked for unless `given`; an answer is kept.
    std::optional<double> limit(int field, int prompt, bool *given);
    // Counts the kept pieces' values into `count`; `readings` are every piece's of the file.
    bool countValues(TGaussCount &count, std::vector<std::optional<double>> *readings);
    // The readings of `texts` (none for over range), counted into `count` when given; false,
    // told, when one is no number.
    bool takeValues(const QStringList &texts, TGaussCount *count,
                    std::vector<std::optional<double>> *readings);
    void showLimits();
    void reset();
    void tell(const QString &problem);

    TGaussData m_data;
    TGaussClassTable m_table;
    QString m_path;
    TGaussReport m_header; // the header labels of the loaded file
    int m_step = 1;
    bool m_minor = false;
    bool m_previewRunning = false;
    // The shown limits the operator gave (Change limit); a stored "0" is asked for.
    bool m_lowGiven = false;
    bool m_highGiven = false;
};
