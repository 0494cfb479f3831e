#include "platform/messagebox.h"

#include <cstdio>

void showMessageBox(const char* text, const char* caption, MessageIcon icon) {
    (void)icon;
    std::fprintf(stderr, "%s: %s\n", caption, text);
}
