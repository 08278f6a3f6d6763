#pragma once

// Enter and keypad Enter press the focused push or tool button in every window of the
// program, as Space does: a keyboard-only operator needs no other key. Installed once for
// the whole application by the first window that takes the station look.
void PressFocusedButtonsOnEnter();
