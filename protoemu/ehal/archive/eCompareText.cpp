/*
 * Compares two C strings without regard to case, in the classic locale so that the program's
 * locale cannot change the result.
 */
#include "eCompareText.h"

#include <locale>

int CompareTextNoCase(const char* first, const char* second)
{
    const std::locale& classic = std::locale::classic();
    for (;; ++first, ++second) {
        const char a = std::toupper(*first, classic);
        const char b = std::toupper(*second, classic);
        // Ordered as unsigned bytes; a string that is a prefix of the other sorts first, because
        // its terminator is the smaller byte.
        if (a != b) return static_cast<unsigned char>(b) < static_cast<unsigned char>(a) ? 1 : -1;
        if (*first == '\0') return 0;
    }
}
