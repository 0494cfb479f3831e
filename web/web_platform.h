// The web build's message boxes: what a desktop run shows in a box waits
// here until the page takes it and shows it in the page.
#pragma once

#include <string>
#include <vector>

#include "platform/messagebox.h"

// The boxes shown since the last call, oldest first; they are forgotten.
std::vector<KeptMessage> takePageBoxes();
