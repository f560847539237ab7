// EmProto_EMACAddress: an Ethernet MAC address (six bytes, byte 0 the first
// on the wire) with its text form, 48-bit stepping arithmetic and archive
// form; EmProto_EMACAddressRange: a run of MAC addresses and how an IP range
// maps onto it. The archive forms are shared with the daemons.
#pragma once

#include <string>

#include "eBlob.h"

class EmProto_EArchive;

class EmProto_EMACAddress {
public:
    static constexpr int kVersion = 0x17111111;
    static constexpr unsigned kLength = 6;

    EmProto_EMACAddress();
    EmProto_EMACAddress(const EmProto_EMACAddress& other) = default;
    // Text that does not parse gives 00:00:00:00:00:00.
    explicit EmProto_EMACAddress(const char* text);
    EmProto_EMACAddress& operator=(const EmProto_EMACAddress& other);
    // Forces exactly 6 bytes: a short blob gets zeros in front, a long one
    // keeps its last 6 bytes.
    EmProto_EMACAddress& operator=(const EmProto_EBlob& blob);

    void Reset();
    // Copies the blob as it is, whatever its size.
    void Assign(const EmProto_EBlob& blob)
    {
        m_bytes = blob;
        m_zero = false;
    }
    const EmProto_EBlob& GetBlob() const;
    EmProto_EBlob& GetBlob();
    void Swap(EmProto_EMACAddress& other);

    bool operator==(const EmProto_EMACAddress& other) const;
    bool operator!=(const EmProto_EMACAddress& other) const { return !(*this == other); }
    bool operator<(const EmProto_EMACAddress& other) const;
    bool operator>(const EmProto_EMACAddress& other) const;

    bool IsZero() const;
    bool IsMulticast() const;

    // Adds n to the bytes read as one big-endian number.
    void AddNumber(unsigned int n) { GetBlob().AddNumber(n); }
    // 48-bit sum modulo 2^48.
    EmProto_EMACAddress& operator+=(const EmProto_EMACAddress& other);

    // Six bytes as two lower-case hex digits each, joined by ":".
    std::string ToString() const;
    // Parses the text form; false (and the all-zero address) when it does
    // not parse.
    bool FromString(const char* text);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    const unsigned char* Data() const;
    unsigned Size() const { return m_zero ? kLength : m_bytes.GetSize(); }

    EmProto_EBlob m_bytes;  // normally exactly 6 bytes; unused while m_zero
    // The all-zero address of a new or reset object is not stored until the
    // blob is asked for: most addresses are overwritten right after they
    // are made (decoders, value pairs), and storing the zeros would cost a
    // heap allocation each time.
    bool m_zero = true;
};

EmProto_EMACAddress operator+(const EmProto_EMACAddress& a, const EmProto_EMACAddress& b);
// The address added to itself n - 1 times (n of 1 or more: start + step * n).
EmProto_EMACAddress operator*(const EmProto_EMACAddress& address, int n);

class EmProto_EMACAddressRange {
public:
    static constexpr int kVersion = 0x15111112;
    static constexpr int kVersionNoStep = 0x15111111;  // start, count, mode only

    enum Mode { kOneToOne = 0, kManyToOne = 1 };

    EmProto_EMACAddressRange();
    EmProto_EMACAddressRange(const EmProto_EMACAddressRange& other);
    EmProto_EMACAddressRange& operator=(const EmProto_EMACAddressRange& other);
    void Assign(const EmProto_EMACAddressRange& other);
    void Reset();

    const EmProto_EMACAddress& GetStart() const { return m_start; }
    void SetStart(const EmProto_EMACAddress& start) { m_start = start; }
    const EmProto_EMACAddress& GetStep() const { return m_step; }
    void SetStep(const EmProto_EMACAddress& step) { m_step = step; }
    unsigned int GetCount() const { return m_count; }
    // A range is never empty: 0 is ignored.
    void SetCount(unsigned int count)
    {
        if (count != 0) m_count = count;
    }
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    // "One To One", "Many To One" or "Unknown".
    const char* GetModeText() const;
    bool GetIncrement() const { return m_increment; }
    void SetIncrement(bool increment) { m_increment = increment; }
    // The i-th address of the run (the start when the range does not step).
    EmProto_EMACAddress GetAddressAt(unsigned int i) const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    EmProto_EMACAddress m_start;
    EmProto_EMACAddress m_step;  // a 48-bit number
    unsigned int m_count = 1;    // never 0
    int m_mode = kOneToOne;
    bool m_increment = true;
};
