#pragma once

#include <QString>

class TTestProgram;
struct TEditorPages;
struct TChoiceLists;

// The field that holds a step's break text in `mode`: 22 for "Normal", 17 for
// "Transformer", 0 for any other mode.
int BreakTextField(const QString &mode);

// Puts the step defaults into both pages the way the controls take them: a list control
// shows the entry that its default names (blanks at the ends and letter case aside), or
// nothing when no entry does; a text field takes the default as it is.
void SetDefaultPages(TEditorPages &pages, const TChoiceLists &lists);

// Empties the program and makes it a new one-step program: step 1 is the LCR page with its
// defaults, stored as a "Normal" step.
void NewTestProgram(TTestProgram &program, TEditorPages &pages, const TChoiceLists &lists);

// Writes the page of `CurrentMode` into `CurrentStep` (name, mode, the page's fields and the
// break text buffer, each trimmed). A Normal store also fills `StepTemplate`. Fields the
// other mode left in the slot stay.
void StoreStep(TTestProgram &program, const TEditorPages &pages);
// The same into any slot, such as the TEST slot.
void StoreStepInto(TTestProgram &program, const TEditorPages &pages, int slot);
// The same with the page of `mode` and `breakText` instead of the program's.
void StoreStepAs(TTestProgram &program,
                 const TEditorPages &pages,
                 int slot,
                 const QString &mode,
                 const QString &breakText);

// A test file keeps one step per line and ends each field with ";". Every line break
// (CR LF, CR or LF) of `text` as one blank:
QString WithoutLineBreaks(QString text);
// Tells the operator why `what` ("The text"), typed or pasted for field `field` of a step of
// `mode`, cannot be stored, and returns true: a ";", a control character other than a line
// break, more than a field holds, or in a number field no finite number.
bool RefusesTypedText(const QString &what, const QString &mode, int field, const QString &typed);

// Fills the page of `CurrentMode` from `CurrentStep` and takes the step's break text into
// the buffer. Typed-text lists of the LCR page take the field as it is; every other list
// shows the entry that equals the field ignoring letter case, or nothing.
void ShowStep(TTestProgram &program, TEditorPages &pages, const TChoiceLists &lists);
