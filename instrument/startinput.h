#pragma once

// The handler's start input (a foot switch or the handler's start line) on whichever
// box carries it.
class StartInput
{
public:
    enum State {
        Released,
        Pressed,
        Unreadable, // the box did not answer: neither starts nor arms a pass
    };

    virtual ~StartInput() = default;
    virtual State readStartInput() = 0;
};
