#pragma once

// The contact switching of the fixture: a scanner connects each of the analyser's four
// measuring terminals to a fixture channel. Each hardware kind ("Control=") implements it;
// a station without a scanner has none installed, and then nothing is switched.
class Scanner
{
public:
    // Relay-group states of the boxes.
    enum RelayRest {
        NormalRest = 0,      // before a normal step
        TransformerRest = 1, // before a transformer step
        LowTerminalRest = 2, // before terminal 3 or 4 of a normal step goes to a contact
    };

    virtual ~Scanner() = default;

    // Opens and prepares the box at start-up.
    virtual void StartScannerBox() = 0;
    // Called before every measurement: re-opens a box that needs it after many switchings.
    virtual void MaintainScannerBox() = 0;
    // The driver's preparation at start-up sets the switching counter to 0.
    virtual void ResetSwitchingCounter() = 0;
    virtual void SetRelayRest(RelayRest state) = 0;
    // Terminal 1 to 4 to the channel that the adapter map gives for `contact`.
    virtual void ConnectTerminal(int terminal, int contact) = 0;

    // The handshake outputs of a handler box: start at Home, busy when a pass begins, pass
    // or fail when it ends. The run controller sends them only with "Control=" 2; a box
    // without such outputs ignores them.
    enum HandlerSignal { HandlerStart = 0, HandlerBusy = 1, HandlerPass = 2, HandlerFail = 3 };
    virtual void SignalHandler(HandlerSignal /*signal*/) {}
};
