// Modal message box for the few errors a user must see, and the other ways
// a message reaches the viewer while a show that runs by itself must not wait
// for a click: kept for one box at the end of the start-up, or kept for the
// show to draw over its picture as a notice.
#pragma once

#include <string>
#include <vector>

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

// The box itself, from the window system's layer: shown and waited for
// until dismissed (nothing without a window system). The deliveries above
// call it; others call showMessageBox.
void showWindowBox(const char* text, const char* caption, MessageIcon icon);

// Receives every message instead of the box (tests record them); null
// restores the box.
using MessageHandler = void (*)(const char* text, const char* caption, MessageIcon icon);
void setMessageHandler(MessageHandler handler);
// While held, messages are dropped: no box, no terminal line, no handler
// (the calibration of the Auto size starts the show a first time unseen).
void holdMessages(bool hold);

// Where a message goes besides standard error.
enum class MessageDelivery {
    Box,     // a modal box each, or the handler (the default)
    Gather,  // kept until showGatheredMessages shows them in one box
    Notice,  // kept until the show takes them with takeKeptMessages
};
void setMessageDelivery(MessageDelivery delivery);
MessageDelivery messageDelivery();

// A message kept by the Gather or Notice delivery.
struct KeptMessage {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
};
// The messages kept since the last call, oldest first; they are forgotten.
std::vector<KeptMessage> takeKeptMessages();
// The kept messages in one box (a single one under its own caption) and
// forgotten; nothing kept, no box. Without a window system, or with a
// handler, they go where showMessageBox sends them.
void showGatheredMessages();

// A problem that ends the program: its text followed by FATAL_MESSAGE_ENDING,
// on standard error, then in a box after any kept messages when a window
// system is there (with Box or Notice: nobody else would learn why the
// program ended); gathered like any other with Gather.
constexpr const char* FATAL_MESSAGE_ENDING = "\n\nThe show cannot go on: Orvanel II ends.";
void showFatalMessage(const char* text, const char* caption);
