// OSPF link-local signalling (RFC 5613): the block behind a Hello or
// Database Description packet (after the MD5 trailer when there is one),
// announced by the L bit of the options. Two TLVs are known: Extended
// Options (type 1, RFC 5613 2.5) and Cryptographic Authentication (type 2,
// RFC 5613 2.6).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eBlob.h"

struct EOspfLlsHeaderWire {
    uint8_t checksum[2];
    uint8_t lengthInWords[2];  // the 4-byte block header included
};
static_assert(sizeof(EOspfLlsHeaderWire) == 4, "LLS block header is 4 bytes");

enum EOspfLlsTlvType : uint16_t { kOspfLlsExtendedOptions = 1, kOspfLlsCryptoAuth = 2 };

class EOspfTlv {
public:
    EOspfTlv() = default;
    EOspfTlv(uint16_t type, uint16_t length) : m_type(type), m_length(length) {}
    EOspfTlv(const EOspfTlv& other) = default;
    EOspfTlv& operator=(const EOspfTlv& other) = default;
    virtual ~EOspfTlv() = default;

    virtual void Reset() {}
    void AssignHeader(const EOspfTlv& other)
    {
        m_type = other.m_type;
        m_length = other.m_length;
    }
    // Header and value; the blob grows to hold them. Returns the bytes
    // written.
    virtual unsigned Encode(EmProto_EBlob& blob, unsigned offset) const;
    virtual EOspfTlv* Clone() const { return new EOspfTlv(*this); }

    uint16_t GetType() const { return m_type; }
    uint16_t GetLength() const { return m_length; }
    void SetLength(uint16_t length) { m_length = length; }

protected:
    uint16_t m_type = 0;
    uint16_t m_length = 0;  // value bytes
};

class EOspfEOTlv : public EOspfTlv {
public:
    static constexpr uint32_t kLR = 0x1;  // LSDB resynchronisation (RFC 4811)
    static constexpr uint32_t kRS = 0x2;  // restart signal (RFC 4812)

    EOspfEOTlv() : EOspfTlv(kOspfLlsExtendedOptions, 4) {}
    void Reset() override { *this = EOspfEOTlv(); }
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const override;
    EOspfTlv* Clone() const override { return new EOspfEOTlv(*this); }
    void Assign(const EOspfEOTlv& other) { *this = other; }

    uint32_t GetOptions() const { return m_options; }
    void SetOptions(uint32_t options) { m_options = options; }
    void SetLocalResync() { m_options |= kLR; }
    void SetRestartSignal() { m_options |= kRS; }

private:
    uint32_t m_options = kLR;
};

class EOspfCATlv : public EOspfTlv {
public:
    static constexpr unsigned kDigestLength = 16;

    EOspfCATlv() : EOspfTlv(kOspfLlsCryptoAuth, 4) {}
    // A fresh TLV that keeps the key it was given.
    void Reset() override { *this = EOspfCATlv(m_key); }
    void Clear() { Reset(); }
    // Sequence, then the data; the length field is 4 + the data's size.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const override;
    EOspfTlv* Clone() const override { return new EOspfCATlv(*this); }
    void Assign(const EOspfCATlv& other) { *this = other; }

    // The word holds the sequence number's four bytes as they are on the
    // wire (the sender copies the packet's authentication data bytes 4 to
    // 7, the decoder the TLV's first four), and they reach the wire in
    // memory order: a decoded block encodes as it came, on every byte order.
    uint32_t GetSequence() const { return m_sequence; }
    void SetSequence(uint32_t sequence) { m_sequence = sequence; }
    // The sequence number as a number (RFC 5613 2.5: 32 bits, network order).
    uint32_t GetSequenceNumber() const;
    void SetData(const unsigned char* data, unsigned size);
    const std::vector<unsigned char>& GetData() const { return m_data; }
    unsigned GetDataSize() const { return static_cast<unsigned>(m_data.size()); }
    const std::string& GetKey() const { return m_key; }
    void SetKey(const std::string& key) { m_key = key; }

private:
    explicit EOspfCATlv(std::string key) : EOspfCATlv() { m_key = std::move(key); }

    uint32_t m_sequence = 0;
    std::vector<unsigned char> m_data;
    std::string m_key;  // kept for the sender; the codec does not use it
};

class EOspfLls {
public:
    EOspfLls() = default;
    EOspfLls(const EOspfLls& other);
    EOspfLls& operator=(const EOspfLls& other);
    // A move takes every field, as the deep copy does.
    EOspfLls(EOspfLls&&) noexcept = default;
    EOspfLls& operator=(EOspfLls&&) noexcept = default;
    ~EOspfLls() = default;

    // Checksum 0, length 1, authenticate off, no TLVs; valid unchanged.
    void Reset();
    // Nothing without TLVs unless `announced` (then the 4-byte header
    // alone); else the block (its length field from the TLVs) and, with
    // authenticate set, the MD5 digest in the Cryptographic Authentication
    // TLV's data. Returns the bytes written.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset, bool announced = false);
    // Reads the block at offset within min(the blob's size, limit). Returns
    // the bytes read; `fits` is false when the header or the announced
    // length runs past what was received. A block that does not fit, whose
    // TLVs overrun its length or whose Cryptographic Authentication TLV is
    // shorter than 4 is not valid.
    unsigned Decode(const EmProto_EBlob& blob, unsigned offset, uint64_t limit, bool& fits);
    unsigned Decode(const EmProto_EBlob& blob, unsigned offset)
    {
        bool fits = true;
        return Decode(blob, offset, UINT64_MAX, fits);
    }
    // Sets valid for a block decoded from the bytes at offset: its checksum
    // for authentication types 0 and 1, its digest under the key for type
    // 2; other types leave valid as it was.
    void Verify(const EmProto_EBlob& blob, unsigned offset, unsigned authType, const std::string& key);

    // A copy of a TLV of type 1 or 2 is appended; returns its length + 4,
    // 0 for other types. The caller keeps the length field.
    unsigned AddTlv(const EOspfTlv& tlv);
    const EOspfTlv* FindTlv(uint16_t type) const;
    EOspfTlv* FindTlv(uint16_t type);
    const std::vector<std::unique_ptr<EOspfTlv>>& GetTlvs() const { return m_tlvs; }
    std::string ToString() const;

    bool GetAuthenticate() const { return m_authenticate; }
    void SetAuthenticate(bool on) { m_authenticate = on; }
    uint16_t GetChecksum() const { return m_checksum; }
    void SetChecksum(uint16_t checksum) { m_checksum = checksum; }
    uint16_t GetLength() const { return m_length; }
    void SetLength(uint16_t words) { m_length = words; }
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }

private:
    bool m_authenticate = false;
    uint16_t m_checksum = 0;
    uint16_t m_length = 1;  // 32-bit words, the block header included
    std::vector<std::unique_ptr<EOspfTlv>> m_tlvs;
    bool m_valid = false;
    // Of the last decoded block: well formed, and where the Cryptographic
    // Authentication TLV's data starts in it (0: none).
    bool m_wellFormed = false;
    unsigned m_caDataOffset = 0;
};
