#pragma once

/// A colour that a render bot draws in: red, green, blue and straight alpha, each from 0 to 1.
struct PiColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
};
