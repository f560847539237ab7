// MVConfigRange: the configured value of one attribute of a range of
// objects (an address, a number or a MAC address that starts at a value,
// steps from one object to the next, repeats each value, wraps back to its
// start after a number of distinct values and runs for a total count). All of
// it lives in one multivalue sequence, a counter inside a mesh:
//
//   value(i) = start +/- step * ((i div repeat) mod wrap),  0 <= i < total
//
// with the counter holding format, length, start, step, wrap (its count) and
// increment mode, and the mesh holding repeat (its count between steps) and
// total. Copies share the immutable sequence; every setter builds a new one.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "MVCounter.h"
#include "MVMesh.h"
#include "MVValue.h"
#include "MVValueSequence.h"
#include "eIPAddress.h"
#include "eInteger16Byte.h"
#include "eMACAddress.h"

class EmProto_EArchive;

using EDWORD = std::uint32_t;

// The 128-bit value of an address held as four words (word 0 most
// significant): high half w0:w1, low half w2:w3.
MVUtils::CompositeUInt<unsigned long long> ToCompositeUInt(const EmProto_eHal::EmProto_Integer16Byte& value);

// Reads an unsigned decimal number through a string stream; false when the
// extraction fails.
bool ParseUnsignedDecimal(const std::string& text, MVINDEX& out);

class MVConfigRange {
public:
    typedef MVValueConstants::MultiValueFormat MultiValueFormat;

    static constexpr int kVersion = 1;
    // Texts of the exceptions the text routines throw.
    static constexpr const char* kDecimalLengthError =
        "Following length not supported by MVConfigRange with Decimal format";
    static constexpr const char* kHexLengthError = "Following length not supported by MVConfigRange with Hex format";
    static constexpr const char* kFormatNotImplemented =
        "Em Side implementation for this specific mutivalue format not implemented.";

    // Formats 0 (IPv4, length 32), 1 (IPv6, 128), 2 (decimal, 32 or 64),
    // 3 (hex, 32, 48 or 64), 4 (MAC, 48) and 11 (string, 32); wrap = count,
    // repeat 1, total 1, increment. Any other format gives the invalid
    // sequence. Throws std::invalid_argument for a decimal or hex length
    // outside its list.
    MVConfigRange(MultiValueFormat format, int length, MVINDEX count);
    // A decimal range of 32-bit values with wrap 1: the value a field
    // table reads an archived or edited range into before it stores it
    // (the archive form carries the format).
    MVConfigRange() : MVConfigRange(MVValueConstants::kDecimal, 32, 1) {}
    MVConfigRange(const MVConfigRange& other) = default;
    MVConfigRange& operator=(const MVConfigRange& other) = default;
    ~MVConfigRange() = default;

    bool operator==(const MVConfigRange& other) const { return m_Range.Equals(other.m_Range); }
    bool operator!=(const MVConfigRange& other) const { return !(*this == other); }

    // Version 1, then the multivalue XML text of the sequence as a string.
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    const MVValueSequence& GetSequence() const { return m_Range; }
    MultiValueFormat GetValueFormat() const { return m_Range.GetValueFormat(); }
    int GetValueLength() const { return m_Range.GetValueLength(); }

    // Parameters. A range whose sequence is not a mesh over a counter (a
    // format outside the table, or an archive holding another sequence) has
    // none: the getters answer the invalid value, 0 counts and increment, and
    // the setters change nothing.
    MVValue GetRangeStart() const;
    MVValue GetRangeStep() const;
    unsigned int GetRangeStartAsUint32() const { return GetRangeStart().GetAsUint32(); }
    unsigned long long GetRangeStartAsUint64() const { return GetRangeStart().GetAsUint64(); }
    unsigned int GetRangeStepAsUint32() const { return GetRangeStep().GetAsUint32(); }
    unsigned long long GetRangeStepAsUint64() const { return GetRangeStep().GetAsUint64(); }
    // Each requires the format it names and throws std::logic_error carrying
    // the requirement otherwise.
    EmProto_EMACAddress GetRangeStartAsMac() const;
    EmProto_EMACAddress GetRangeStepAsMac() const;
    EmProto_EIPAddress GetRangeStartAsIpv4() const;
    EmProto_EIPAddress GetRangeStepAsIpv4() const;
    EmProto_EIPAddress GetRangeStartAsIpv6() const;
    EmProto_EIPAddress GetRangeStepAsIpv6() const;

    void SetRangeStart(const MVValue& start);
    void SetRangeStep(const MVValue& step);
    MVINDEX GetRangeRepeat() const;
    void SetRangeRepeat(MVINDEX repeat);  // 0 does nothing
    // A decimal range of length 32 answers the low 32 bits of its wrap count.
    MVINDEX GetRangeWrap() const;
    void SetRangeWrap(MVINDEX wrap);  // 0 does nothing
    bool GetRangeIncrementType() const;
    void SetRangeIncrementType(bool increment);
    MVINDEX GetTotalCount() const;
    void SetTotalCount(MVINDEX total);  // 0 is stored too

    // Element values.
    MVValue GetValue(MVINDEX index) const { return m_Range.GetValue(index); }
    unsigned int GetValueAsUint32(MVINDEX index) const { return GetValue(index).GetAsUint32(); }
    unsigned long long GetValueAsUint64(MVINDEX index) const { return GetValue(index).GetAsUint64(); }
    EmProto_EMACAddress GetValueAsMac(MVINDEX index) const;
    EmProto_EIPAddress GetValueAsIpv4(MVINDEX index) const;
    EmProto_EIPAddress GetValueAsIpv6(MVINDEX index) const;

    // Whether the first value and the last value of the first wrap cycle
    // (element min(total, repeat * wrap) - 1) lie within [min, max]. A
    // minimum above the maximum admits nothing.
    bool ValidateMinMax(const MVValue& min, const MVValue& max) const;
    // True at once when skip is set or format is not decimal (2).
    bool ValidateMinMax(int format, const MVValue& min, const MVValue& max, bool skip) const;
    // Bounds made into values of the range's length.
    bool ValidateMinMax(MVINDEX min, MVINDEX max) const;

    // "startValue = S,stepValue = T,repeatCount = R,wrapCount = W,
    // incrementMode = increment|decrement"; mode 1 writes start and step in
    // hexadecimal; withPrefix adds "/prefixLength" to an IPv4 start.
    void ToString(std::string& out, int prefixLength, int mode, bool withPrefix) const;

    // Text of start, step or one element in the form of the range's format
    // (dotted IPv4, eight-group IPv6, unsigned decimal, uppercase hex, MAC
    // text); std::runtime_error for other formats.
    void WriteRangeStart(std::stringstream& out) const { WriteInFormat(GetRangeStart(), out); }
    void WriteRangeStep(std::stringstream& out) const { WriteInFormat(GetRangeStep(), out); }
    // Empties the stream first.
    void WriteValue(MVINDEX index, std::stringstream& out) const;
    void WriteRangeStartHex(std::stringstream& out) const { WriteHex(GetRangeStart(), out, GetValueLength()); }
    void WriteRangeStepHex(std::stringstream& out) const { WriteHex(GetRangeStep(), out, GetValueLength()); }
    void WriteValueHex(MVINDEX index, std::stringstream& out) const { WriteHex(GetValue(index), out, GetValueLength()); }
    std::string GetValueAsHexString(MVINDEX index) const;
    // Empties the stream, then writes the value in uppercase hexadecimal as
    // 32 bits (length 32) or 64 bits (48, 64); std::invalid_argument for
    // any other length.
    static void WriteHex(const MVValue& value, std::stringstream& out, int length);

    // Start or step from text in the range's format; text that does not
    // parse changes nothing. std::runtime_error for formats outside 0 to 4.
    void SetRangeStartFromString(const std::string& text);
    void SetRangeStepFromString(const std::string& text);
    bool SetRangeStartFromHex(const std::string& text);
    bool SetRangeStepFromHex(const std::string& text);

    // A number as a value of the given length (32, 48, 64 or 128 bits).
    static MVValue MakeValue(unsigned long long number, int length);

private:
    // The mesh and its counter; null when the sequence does not have that form.
    const MVInternals::MVMeshStorage* Mesh() const;
    const MVInternals::MVCounterStorage* Counter() const;
    void Rebuild(const MVValue& start, const MVValue& step, MVINDEX wrap, bool increment);
    void WriteInFormat(const MVValue& value, std::stringstream& out) const;
    bool ParseInFormat(const std::string& text, MVValue& out) const;
    void RequireFormat(MultiValueFormat format, const char* requirement) const;

    MVValueSequence m_Range;  // MVMesh over an MVCounter
};
