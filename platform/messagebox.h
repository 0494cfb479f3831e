// Modal message box for the few errors a user must see.
#pragma once

enum class MessageIcon {
    None,   // plain message
    Error,  // error icon
};

// Shows text under caption and waits until the user dismisses it.
void showMessageBox(const char* text, const char* caption, MessageIcon icon);
