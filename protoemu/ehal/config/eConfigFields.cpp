#include "eConfigFields.h"

#include <cstdio>

namespace EmProto_eHal::ConfigFieldDetail {

// The archive's tokens, with the bytes of raw runs that are no printable
// text as \xNN.
void AppendBytes(std::string& out, const EmProto_EArchive& ar)
{
    const EmProto_EBlob& bytes = ar.GetBuffer();
    const unsigned char* data = bytes.GetData();
    std::string text;
    for (unsigned i = 0; i < bytes.GetSize(); ++i) {
        if (data[i] >= 0x20 && data[i] < 0x7F && data[i] != '\\') {
            text += static_cast<char>(data[i]);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", data[i]);
            text += hex;
        }
    }
    // Every token ends in a blank; the last one is left out.
    if (!text.empty() && text.back() == ' ') text.pop_back();
    out += '[' + text + ']';
}

}  // namespace EmProto_eHal::ConfigFieldDetail
