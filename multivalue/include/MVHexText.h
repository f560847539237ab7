// Hexadecimal and C-library style number readers shared by the value
// creators and the XML value reader.
#pragma once

#include <string>

#include "MVValue.h"

namespace MVUtils {

// strtoul/strtoull on an unsigned type of the given width: leading blanks, a
// sign and (base 16) "0x" accepted; a number too large gives the largest
// value; a "-" negates modulo the width. end receives the first unread
// character (the text itself when no digit was read).
unsigned long long StrToUnsigned(const char* text, int base, int widthBits, const char** end);

}  // namespace MVUtils

namespace MVXml {

// Value of one hexadecimal digit; any other character gives 0.
int ConvertHex(char c);
// Hexadecimal text into `length` big-endian bytes, digits taken in pairs from
// the right; digits beyond the bytes are ignored.
void ConvertHexString(const std::string& text, int length, unsigned char* out);
// A hexadecimal value text read for a value length in bits.
MVValue ParseHexValue(const char* text, int length);

}  // namespace MVXml
