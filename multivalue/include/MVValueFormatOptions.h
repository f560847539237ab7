// Per-placeholder options of a string format.
#pragma once

struct MVValueFormatOptions {
    int leadingZeros = 0;
};
