#include "eOpenFlowUtil.h"

#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace OpenFlow {

int SplitText(const std::string& text, char separator, std::list<std::string>& pieces)
{
    pieces.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return static_cast<int>(pieces.size());
}

bool StringToUShort(const std::string& text, unsigned short& value)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    const std::size_t first = i;
    uint32_t v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + static_cast<uint32_t>(text[i] - '0');
        if (v > std::numeric_limits<unsigned short>::max()) return false;
    }
    if (i == first) return false;
    value = static_cast<unsigned short>(v);
    return true;
}

unsigned long long BitsFromLines(const std::string& text, unsigned width)
{
    std::list<std::string> lines;
    SplitText(text, '\n', lines);
    unsigned long long bits = 0;
    for (const std::string& line : lines) {
        const long n = std::strtol(line.c_str(), nullptr, 10);
        if (n >= 0 && n < static_cast<long>(width) && n < 64) bits |= 1ull << n;
    }
    return bits;
}

EmProto_EBlob FittedBlob(const EmProto_EBlob& blob, unsigned length)
{
    EmProto_EBlob fitted;
    if (length == 0) return fitted;
    fitted.Reset(length);
    fitted.Fill(0, 0, length);
    const unsigned keep = blob.GetSize() < length ? blob.GetSize() : length;
    if (keep != 0) std::memcpy(fitted.GetData(), blob.GetData(), keep);
    return fitted;
}

void MaskToText(unsigned long long mask, std::string& text)
{
    text.clear();
    while (mask != 0) {
        text += std::to_string(std::countr_zero(mask));
        text += '\n';
        mask &= mask - 1;
    }
}

}  // namespace OpenFlow

namespace OpenFlow {

std::string MaskText(unsigned long long mask)
{
    std::string text;
    MaskToText(mask, text);
    return text;
}

EmProto_EBlob AllOnesMetadataMask()
{
    EmProto_EBlob blob;
    blob.Reset(kMetadataMaskBytes);
    blob.Fill(0xFF, 0, kMetadataMaskBytes);
    return blob;
}

EmProto_EBlob MetadataMask(const EmProto_EBlob& blob)
{
    EmProto_EBlob sized = blob;
    sized.SetSize(kMetadataMaskBytes);
    return sized;
}

}  // namespace OpenFlow
