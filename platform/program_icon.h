// How the desktop knows the program's windows: their X class, which the
// menu entry's StartupWMClass names, and the program's icon, drawn in code:
// a shaded, ray-traced-looking sphere on a transparent background.
#pragma once

#include <cstddef>
#include <vector>

class Fl_RGB_Image;

// WM_CLASS of every window of the program (the show's, the dialog's and the
// message boxes'). FLTK capitalises the class half of the pair and SDL uses
// the string for both halves, so a capital first letter makes both windows
// carry the same pair.
constexpr const char* PROGRAM_WINDOW_CLASS = "Orvanel2";

class ProgramIcon {
public:
    // Draws the icon at size x size pixels (RGBA).
    explicit ProgramIcon(int size);
    ~ProgramIcon();
    ProgramIcon(const ProgramIcon&) = delete;
    ProgramIcon& operator=(const ProgramIcon&) = delete;

    // The image for FLTK windows; it refers to this object's pixels.
    const Fl_RGB_Image* image() const { return image_; }
    int size() const { return size_; }
    // RGBA of pixel (x, y).
    const unsigned char* pixel(int x, int y) const { return &pixels_[(static_cast<size_t>(y) * size_ + x) * 4]; }

private:
    int size_;
    std::vector<unsigned char> pixels_;
    Fl_RGB_Image* image_;
};
