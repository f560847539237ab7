// Text comparison of the configuration's name and description matches.
#pragma once

// Compares two NUL-terminated texts character by character, each first
// upper-cased in the classic locale, up to and including the first text's
// NUL: 0 when they agree, 1 when the second text's character is the smaller
// at the first difference, -1 when it is the larger. The second text is
// read no further than the first one's length.
int CompareTextNoCase(const char* first, const char* second);
