// EmProto_EBlob: the byte buffer of the system (packets, message bodies,
// archive buffers, stored configuration, opaque value-pair values).
#pragma once

#include <cstdint>
#include <string>

class EmProto_EArchive;

class EmProto_EBlob {
public:
    EmProto_EBlob() = default;
    EmProto_EBlob(const void* data, unsigned length);
    EmProto_EBlob(const void* data1, unsigned length1, const void* data2, unsigned length2);
    EmProto_EBlob(const EmProto_EBlob& other);
    EmProto_EBlob& operator=(const EmProto_EBlob& other);
    ~EmProto_EBlob();

    void Swap(EmProto_EBlob& other);

    void SetCapacity(unsigned n, bool keep);
    void Reset(unsigned n);
    unsigned char* Assign(const void* data, unsigned length);
    unsigned char* Assign(const EmProto_EBlob& other) { return Assign(other.m_data, other.m_size); }
    void Assign(const void* data1, unsigned length1, const void* data2, unsigned length2);
    bool Append(const EmProto_EBlob& other);
    EmProto_EBlob& operator+=(const EmProto_EBlob& other)
    {
        Append(other);
        return *this;
    }

    void Fill(unsigned char value, unsigned offset, unsigned length);
    // A shorter size keeps the last n bytes (moved to the front), a longer
    // one pads zeros in front; emptying a reused buffer is the common call.
    void SetSize(unsigned n)
    {
        if (n == 0) {
            m_size = 0;
            return;
        }
        SetNonZeroSize(n);
    }
    bool Truncate(unsigned n);
    bool RemoveFront(unsigned n);
    bool GetSubBlob(EmProto_EBlob& out, unsigned offset, unsigned length) const;
    bool GetBytes(void* destination, unsigned offset, unsigned length) const;

    bool IsEqual(const EmProto_EBlob& other) const;
    bool operator==(const EmProto_EBlob& other) const { return IsEqual(other); }
    bool operator!=(const EmProto_EBlob& other) const { return !IsEqual(other); }
    bool operator<(const EmProto_EBlob& other) const;
    bool StartsWith(const void* prefix, unsigned n) const;
    bool StartsWith(const EmProto_EBlob& prefix, unsigned n) const { return StartsWith(prefix.m_data, n); }

    void Invert();
    void And(const EmProto_EBlob& other);
    void AddNumber(uint32_t n);
    bool Add(const EmProto_EBlob& other);

    std::string ToHexString(bool trailingBlank = false) const;
    std::string HexDump() const;
    void FromHexString(const std::string& text);
    static unsigned HexDigitValue(char c);
    static char HexDigitChar(unsigned nibble);
    static void ByteToHex(unsigned char byte, char out[4], bool trailingBlank);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    unsigned char* GetData() { return m_data; }
    const unsigned char* GetData() const { return m_data; }
    unsigned GetSize() const { return m_size; }
    unsigned GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_size == 0; }
    unsigned char& operator[](unsigned i) { return m_data[i]; }
    unsigned char operator[](unsigned i) const { return m_data[i]; }

    // For archive growth and readers that fill the array themselves: the
    // size may be set anywhere up to the capacity.
    void SetUsedSize(unsigned n) { m_size = n <= m_capacity ? n : m_capacity; }

    // Archive version words of the blob form.
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kVersionLegacyRaw = 0x11223345;
    static constexpr uint32_t kVersionLegacyHex = 0x11223344;

private:
    void SetNonZeroSize(unsigned n);
    void Allocate(unsigned n);
    void Free();

    unsigned char* m_data = nullptr;  // null exactly when nothing is allocated
    unsigned m_size = 0;              // valid bytes from index 0
    unsigned m_capacity = 0;          // bytes that may be written
    unsigned m_allocated = 0;         // length of the allocation, at least the capacity
    static constexpr unsigned kKeptAllocation = 4096;
};

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EmProto_EBlob& blob);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EmProto_EBlob& blob);
