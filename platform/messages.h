// The run loop's message queue on SDL: a non-blocking check for a waiting
// message, its dispatch, the quit message, the show clock and the cursor.
#pragma once

#include <cstdint>

enum class PlatformMessage {
    WindowEvent,  // window-system events are waiting (the viewport drains them)
    Quit,         // the quit message: the run loop ends
};

// Takes the next message without blocking; false when none is waiting.
// A posted quit message is taken before waiting window events.
bool peekMessage(PlatformMessage& message);
// Hands a taken message on; window events are drained by the viewport's
// pollEvents, which the run loop calls right after.
void dispatchMessage(PlatformMessage message);
// Posts the quit message (the Escape key's release does this).
void postQuitMessage();
// Drops a posted quit message that was not taken (a new run starts clean).
void clearQuitMessage();

// Milliseconds since the window system started, wrapping at 2^32.
uint32_t tickCount();
// Hides the mouse cursor for the rest of the process.
void hideCursor();
