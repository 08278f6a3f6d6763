#pragma once

#include <functional>

class MainState;

// The check in front of Save, Save as, Setup and the step commands Change, Insert and
// Delete. `askPassword` shows the password window and returns true when the typed text
// matches the stored password; it is asked only when protection is on and no accepted
// password is still valid.
bool PasswordGate(bool protectionOn, MainState &state, const std::function<bool()> &askPassword);
