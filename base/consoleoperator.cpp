#include "base/consoleoperator.h"

#include <cstdio>

namespace {
const char *kindName(int kind)
{
    switch (kind) {
    case mkWarning: return "warning";
    case mkError: return "error";
    case mkInformation: return "information";
    case mkConfirmation: return "question";
    default: return "message";
    }
}

void print(int kind, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", kindName(kind), qPrintable(text));
    std::fflush(stderr);
}
} // namespace

int ConsoleOperator::showMessageDialog(const QString &text, int kind, int buttons)
{
    print(kind, text);
    switch (buttons) {
    case mbOk: return mrOk;
    case mbYesNo: return mrNo;
    default: return mrCancel;
    }
}

void ConsoleOperator::showStandardMessage(const QString &text, int kind)
{
    print(kind, text);
}

FileDialogAnswer ConsoleOperator::openFile(const FileDialogRequest &request)
{
    print(mkInformation, request.header + QStringLiteral(": no file chosen"));
    return {};
}

FileDialogAnswer ConsoleOperator::saveFile(const FileDialogRequest &request)
{
    print(mkInformation, request.header + QStringLiteral(": no file chosen"));
    return {};
}

void ConsoleOperator::inputNumber(bool, const QString &, const QString &, qint64 &)
{}

std::optional<QString> ConsoleOperator::inputText(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

void ConsoleOperator::beep()
{
    std::fputc('\a', stderr);
    std::fflush(stderr);
}
