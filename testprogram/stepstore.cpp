/*
 * Moves step data between the two editor pages and a program's field slots, and checks text the
 * operator types before it reaches a step. StoreStepAs writes one page into a slot: the step name,
 * the mode into field 2, each control of that page into its field, and the break text into the
 * mode's break text field. ShowStep does the reverse for CurrentStep and loads the break text into
 * the buffer. Only Normal and Transformer are stored or shown; for another mode a store does
 * nothing and a show only empties the buffer.
 */
#include "testprogram/stepstore.h"

#include "base/operator.h"
#include "testprogram/choicelists.h"
#include "testprogram/editorpages.h"
#include "testprogram/fieldcheck.h"
#include "testprogram/testprogram.h"

namespace {

EditorPage pageOf(const QString &mode)
{
    // Anything but Transformer maps to the LCR page; both callers have already refused other
    // modes.
    return mode == TransformerMode ? EditorPage::Transformer : EditorPage::Lcr;
}

QString defaultEntry(const TChoiceLists &lists, const TEditorControl &control)
{
    // Compares trimmed and ignoring case, and returns the entry as the list holds it, so a default
    // "off" picks a list entry " OFF ". No match, or no list for the control, gives an empty text.
    const QString wanted = TrimField(control.defaultText);
    for (const QString &entry : lists.lists.value(control.name)) {
        if (TrimField(entry).compare(wanted, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

int BreakTextField(const QString &mode)
{
    if (mode == NormalMode)
        return 22;
    if (mode == TransformerMode)
        return 17;
    return 0;
}

void SetDefaultPages(TEditorPages &pages, const TChoiceLists &lists)
{
    for (const TEditorControl &control : EditorControls()) {
        pages.setText(control.name,
                      control.isList ? defaultEntry(lists, control) : control.defaultText);
    }
}

void NewTestProgram(TTestProgram &program, TEditorPages &pages, const TChoiceLists &lists)
{
    // Steps are cleared before the pages get defaults; StoreStep then writes step 1 as a Normal
    // step with an empty break text.
    program.ClearAllSteps();
    program.BreakTextBuffer.clear();
    SetDefaultPages(pages, lists);
    program.TestFilePath = QStringLiteral("Test.ziz");
    program.TestFileName.clear();
    program.AdapterFileName.clear();
    program.AdapterFilePath.clear();
    program.TextFileName.clear();
    program.TextFilePath.clear();
    program.HeaderFields.clear();
    program.CurrentStep = 1;
    program.StepCount = 1;
    program.CurrentMode = NormalMode;
    StoreStep(program, pages);
}

void StoreStep(TTestProgram &program, const TEditorPages &pages)
{
    StoreStepInto(program, pages, program.CurrentStep);
}

void StoreStepInto(TTestProgram &program, const TEditorPages &pages, int slot)
{
    StoreStepAs(program, pages, slot, program.CurrentMode, program.BreakTextBuffer);
}

void StoreStepAs(TTestProgram &program,
                 const TEditorPages &pages,
                 int slot,
                 const QString &mode,
                 const QString &breakText)
{
    // Any other mode stores nothing, not even the step name.
    if (mode != NormalMode && mode != TransformerMode)
        return;
    const EditorPage page = pageOf(mode);
    // Runs whatever the slot, so storing into the TEST slot also changes the template.
    if (page == EditorPage::Lcr) {
        for (const TEditorControl &control : EditorControls()) {
            if (control.page == page)
                program.SetTemplateField(control.field, TrimField(pages.text(control.name)));
        }
    }
    // The name follows the slot, e.g. slot 7 is named "S7".
    program.SetField(1, slot, QStringLiteral("S%1").arg(slot));
    program.SetField(2, slot, mode);
    for (const TEditorControl &control : EditorControls()) {
        if (control.page == page)
            program.SetField(control.field, slot, TrimField(pages.text(control.name)));
    }
    program.SetField(BreakTextField(mode), slot, TrimField(breakText));
}

void ShowStep(TTestProgram &program, TEditorPages &pages, const TChoiceLists &lists)
{
    const QString &mode = program.CurrentMode;
    const int step = program.CurrentStep;
    if (mode != NormalMode && mode != TransformerMode) {
        // An unknown mode shows nothing and leaves no break text for a later store.
        program.BreakTextBuffer.clear();
        return;
    }
    const EditorPage page = pageOf(mode);
    for (const TEditorControl &control : EditorControls()) {
        if (control.page != page)
            continue;
        const QString field = program.GetField(control.field, step);
        // Controls marked showsFieldText take the field untrimmed; other controls show the
        // matching list entry or nothing.
        pages.setText(control.name,
                      control.showsFieldText ? field : lists.matchingEntry(control.name, field));
    }
    program.BreakTextBuffer = program.GetField(BreakTextField(mode), step);
}

QString WithoutLineBreaks(QString text)
{
    // CR LF is replaced first, so it becomes one blank rather than two: "a", CR, LF, "b" gives "a
    // b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool RefusesTypedText(const QString &what, const QString &mode, int field, const QString &typed)
{
    const QString text = WithoutLineBreaks(typed);
    QString problem;
    // Line breaks are already blanks here, so they are never refused; only the first problem found
    // is reported.
    if (text.contains(QLatin1Char(';'))) {
        problem = QStringLiteral("%1 \"%2\" holds \";\", which ends a field in the test file.")
                      .arg(what, text.simplified());
    } else if (const qsizetype at = ControlCharacterIndex(text); at >= 0) {
        // The text itself is left out: it would carry the character into the message.
        problem = QStringLiteral("%1 holds the control character %2 at position %3, which a "
                                 "test file cannot keep.")
                      .arg(what, CharacterName(text.at(at)))
                      .arg(at + 1);
    } else if (const QString fieldProblem = FieldTextProblem(mode, field, text);
               !fieldProblem.isEmpty()) {
        problem = QStringLiteral("%1 cannot be taken: %2.").arg(what, fieldProblem);
    }
    if (problem.isEmpty())
        return false;
    ShowMessageDialog(problem + QStringLiteral(" Please change it."), mkWarning, mbOk);
    return true;
}
