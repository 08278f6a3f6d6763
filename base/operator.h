#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// Message dialog kinds, button sets and results of the station's own message dialog.
enum MessageKind { mkWarning = 0, mkError = 1, mkInformation = 2, mkConfirmation = 3 };
enum MessageButtons { mbOk = 0, mbYesNo = 1, mbOkCancel = 2, mbYesNoCancel = 3 };
enum MessageResult { mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// What a caller sets on the open-file or save-file dialog before showing it.
struct FileDialogRequest
{
    QString folder;
    QString header;
    QList<QPair<QString, QString>> filters; // (label, pattern)
    int preselectedFilter = 0;
    QString defaultExtension; // with the dot; empty: keep the previous use's one
    QString proposedPath;     // save dialog only
    // Save dialog only: the chosen filter entry, or an entry's extension typed with the
    // name, decides the extension; `defaultExtension` is the first entry's.
    bool extensionFromFilter = false;
};

struct FileDialogAnswer
{
    bool confirmed = false;
    QString path;
    int filterIndex = 0;
};

// Everything widget-free code asks or tells the operator goes through this interface.
// The station implements it with its own dialogs; tests with scripted answers; the
// headless commands on the console.
class Operator
{
public:
    virtual ~Operator() = default;

    // The station's message dialog; returns a MessageResult.
    virtual int showMessageDialog(const QString &text, int kind, int buttons) = 0;
    // The plain message box with an OK button.
    virtual void showStandardMessage(const QString &text, int kind) = 0;
    virtual FileDialogAnswer openFile(const FileDialogRequest &request) = 0;
    virtual FileDialogAnswer saveFile(const FileDialogRequest &request) = 0;
    // The input number window; may change `pieceNumber`.
    virtual void inputNumber(bool upperLabelVisible,
                             const QString &upperLabel,
                             const QString &lowerLabel,
                             qint64 &pieceNumber)
        = 0;
    // The one-line text input box; nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString &caption,
                                             const QString &prompt,
                                             const QString &text)
        = 0;
    // The system's default beep.
    virtual void beep() = 0;

    static Operator &instance();
    // Installs the program-wide operator (not owned).
    static void install(Operator *op);
};

int ShowMessageDialog(const QString &text, int kind, int buttons);

// Asks `question` (warning, Yes / No / Cancel) before unsaved work is left: Yes runs `save`
// and returns whether it succeeded, No returns true, Cancel (or closing) false. True means
// the work may be left.
bool AskSaveBeforeLeaving(const QString &question, const std::function<bool()> &save);
