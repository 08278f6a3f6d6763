#include "app/passwordgate.h"

#include "base/mainstate.h"
#include "base/operator.h"

bool PasswordGate(bool protectionOn, MainState &state, const std::function<bool()> &askPassword)
{
    if (!protectionOn)
        return true;
    // The count only becomes non-zero on an accepted password, so it stands for one.
    if (state.passwordValidTicks > 0)
        return true;
    if (askPassword && askPassword())
        state.passwordValidTicks = MainState::PasswordValidityTicks;
    const bool allowed = state.passwordValidTicks == MainState::PasswordValidityTicks;
    if (!allowed)
        Operator::instance().showStandardMessage(QStringLiteral("No Password"), mkWarning);
    return allowed;
}
