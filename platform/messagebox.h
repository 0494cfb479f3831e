// Modal message box for the few errors a user must see.
#pragma once

enum class MessageIcon {
    None,   // plain message
    Error,  // error icon
};

// Writes "caption: text" to standard error, then shows text under caption
// and waits until the user dismisses it; the box is gone from the screen
// when this returns. Without a window system there is no box.
void showMessageBox(const char* text, const char* caption, MessageIcon icon);

// The same, but a text already shown since the last forgetShownMessages is
// not shown again (the scenes report a missing file they share once).
void showMessageOnce(const char* text, const char* caption, MessageIcon icon);
// Starts a new round of showMessageOnce (each start-up of the show).
void forgetShownMessages();

// Receives every message instead of the box (tests record them); null
// restores the box.
using MessageHandler = void (*)(const char* text, const char* caption, MessageIcon icon);
void setMessageHandler(MessageHandler handler);
// While held, messages are dropped: no box, no terminal line, no handler
// (the calibration of the Auto size starts the show a first time unseen).
void holdMessages(bool hold);
