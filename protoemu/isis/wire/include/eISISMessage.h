// EISISMessage: the base of every IS-IS PDU (ISO 10589 9): the eight-byte
// common header, the list of CLVs, the PDU's authentication (clear text or
// the HMAC-MD5 of RFC 5304), padding, the decoded-packet description, and
// the creation of the PDU object that serves a received frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "eBlob.h"
#include "eISISClv.h"
#include "eIsisLspId.h"
#include "ePacketDumpNode.h"

// How a PDU is authenticated when it is sent.
struct EISISAuthSettings {
    static constexpr uint32_t kNone = 0;
    static constexpr uint32_t kClearText = 1;
    static constexpr uint32_t kHmacMd5 = 2;
    uint32_t type = kNone;
    EmProto_EBlob key;
};

// The layouts of the IS-IS headers as offsets from the start of the PDU
// (ISO 10589 9.5-9.10).
namespace EISISLayout {
struct Common {
    static constexpr unsigned kDiscriminator = 0;
    static constexpr unsigned kHeaderLength = 1;
    static constexpr unsigned kVersionExtension = 2;
    static constexpr unsigned kIdLength = 3;
    static constexpr unsigned kPduType = 4;
    static constexpr unsigned kVersion = 5;
    static constexpr unsigned kReserved = 6;
    static constexpr unsigned kMaxAreaAddresses = 7;
    static constexpr unsigned kSize = 8;
};
// An LSP behind the common header; its checksum covers the octets from
// the LSP ID to the end of the PDU.
struct Lsp {
    static constexpr unsigned kPduLength = Common::kSize;
    static constexpr unsigned kLifetime = 10;
    static constexpr unsigned kLspId = 12;
    static constexpr unsigned kSequence = 20;
    static constexpr unsigned kChecksum = 24;
    static constexpr unsigned kFlags = 26;
    static constexpr unsigned kSize = 27;
    static constexpr unsigned kChecksumRangeStart = kLspId;
};
static_assert(Lsp::kLifetime == Lsp::kPduLength + 2 && Lsp::kLspId == Lsp::kLifetime + 2);
static_assert(Lsp::kSequence == Lsp::kLspId + 8 && Lsp::kChecksum == Lsp::kSequence + 4);
static_assert(Lsp::kFlags == Lsp::kChecksum + 2 && Lsp::kSize == Lsp::kFlags + 1);
}  // namespace EISISLayout

// The PDU type of a PDU class, read from its row (eISISClvCodePoints.h).
namespace EISISPduRows {
struct PduRow;
uint32_t CodeOfClass(const std::type_info& klass);

template <class T>
uint32_t CodeOf()
{
    static const uint32_t code = CodeOfClass(typeid(T));
    return code;
}

// True when `type` is the PDU type of one of the classes.
template <class... T>
bool IsOneOf(uint32_t type)
{
    return ((type == CodeOf<T>()) || ...);
}
}  // namespace EISISPduRows

// A received PDU lives in its own block (eISISPduArena.h) with its octets
// and CLVs; the PDUs we build live on the heap.
//
// A received LSP makes its CLVs when they are first asked for: its decode
// checks every CLV as it always does (what is kept, what is refused, the
// lengths, the digest's place) and keeps the CLV octets in its block, but
// the object of a CLV of the common list and reachability codes is made by
// the first reader that asks for it: a search by code makes the CLVs of
// that code, anything else that reads the list makes them all. Readers on
// several threads may ask at once; a PDU's CLVs are made by one of them at
// a time and each exactly once. Hellos and sequence-number PDUs, which
// their receiver reads whole at once, make theirs in the decode.
class EISISMessage : public EISISArenaHold {
public:
    // The CLVs in one array, in send order: iterators are invalidated by
    // every insertion and removal.
    using ClvList = std::vector<EISISClvPtr, EISISBlockAllocator<EISISClvPtr>>;
    using Iterator = ClvList::iterator;

    static constexpr uint8_t kDiscriminator = 0x83;
    static constexpr unsigned kCommonHeaderLength = EISISLayout::Common::kSize;
    // An HMAC-MD5 authentication CLV: type, length, type byte 54, digest.
    static constexpr unsigned kHmacClvLength = 19;

    EISISMessage();
    // A copy holds its own CLV objects, each cloned by its own class.
    EISISMessage(const EISISMessage& other);
    EISISMessage& operator=(const EISISMessage& other);
    virtual ~EISISMessage();

    static void* operator new(size_t n) { return AllocateObject(n); }
    void operator delete(EISISMessage* object, std::destroying_delete_t, size_t size)
    {
        DestroyObject(object, size);
    }
    // Only for an object whose construction threw.
    static void operator delete(void* memory) { EISISPduArena::FreeBytes(memory); }

    // The whole PDU at `position` of a blob its caller sized from
    // GetPduLength (the digest covers the whole blob): bytes written.
    virtual uint32_t Encode(EmProto_EBlob& blob, uint32_t position);
    // Header, fixed part and CLVs from the received bytes: bytes consumed.
    virtual uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node);
    virtual void Reset();
    virtual uint32_t GetPduType() const { return 0; }
    virtual uint32_t GetHeaderLength() const { return kCommonHeaderLength; }
    virtual void GetSourceId(EIsisRouterId& out) const = 0;
    // Shares the other PDU's CLVs.
    virtual void CopyFrom(const EISISMessage& other);
    // Header fields; the subclasses add their fixed fields after a check
    // that the other PDU is of their family (std::bad_cast otherwise).
    virtual void CopyHeader(const EISISMessage& other);
    virtual uint32_t EncodeBody(EmProto_EBlob& blob, uint32_t position);
    virtual void FinalizeAuth(EmProto_EBlob& blob, uint32_t position);
    virtual uint32_t DecodeBody(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node);

    // Whether a PDU of this type may carry a CLV of the code: the CLV's row
    // names the kinds of PDU that may (eISISClvCodePoints.h). No PDU
    // carries a code no row has; the MTU probes carry none.
    bool IsClvAllowed(uint32_t type) const;

    // --- the CLV list ----------------------------------------------------------
    void AddClv(const EISISClvPtr& clv);
    // The same, for a builder that has asked the CLV its total length.
    void AddClv(const EISISClvPtr& clv, uint32_t totalLength);
    Iterator InsertClv(Iterator before, const EISISClvPtr& clv);
    // Room for `count` CLVs in all, for a builder that knows how many come.
    void ReserveClvs(size_t count)
    {
        MakeDeferredClvs();
        m_clvs.reserve(count);
    }
    void RemoveClv(Iterator at);
    // Every CLV, the last first, as RemoveClv from the end would.
    void RemoveAllClvs();
    void ReplaceClv(Iterator at, const EISISClvPtr& clv);
    bool HasClv(uint32_t type, Iterator& it);
    const EISISClvField* FindNextClv(uint32_t type, Iterator& it);
    const EISISClvField* FindClv(uint32_t type, Iterator& it);
    // The first CLV of the code; reading a PDU needs no write access (nor
    // makes any CLV of another code).
    const EISISClvField* FindClv(uint32_t type) const;
    // The value octets of the first CLV of the code while that CLV is still
    // to be made (a received LSP's), where they lie in the PDU's block,
    // without making it; false when there is no such CLV or it is made.
    bool PeekUnmadeClv(uint32_t type, const unsigned char*& value, uint32_t& length) const;
    // The first CLV of T's class, the code taken from T's row; a CLV of
    // that code held raw (one that did not decode) is not T's.
    template <class T>
    const T* Find() const
    {
        return dynamic_cast<const T*>(FindClv(EISISClvRows::CodeOf<T>()));
    }
    // Every CLV of T's code and class, in PDU order.
    template <class T>
    std::vector<const T*> FindAll() const
    {
        const uint32_t code = EISISClvRows::CodeOf<T>();
        std::vector<const T*> found;
        if (m_deferred.load(std::memory_order_acquire) != nullptr) {
            for (const EISISClvField* clv : ClvsOfCode(code)) {
                if (const auto* typed = dynamic_cast<const T*>(clv)) found.push_back(typed);
            }
            return found;
        }
        for (const EISISClvPtr& clv : m_clvs) {
            if (clv->GetType() != code) continue;
            if (const auto* typed = dynamic_cast<const T*>(clv.Get())) found.push_back(typed);
        }
        return found;
    }
    // Each CLV of T's code and class, in PDU order, given to `visit` until
    // it answers true (whether one did), without a list of them.
    template <class T, class Visit>
    bool AnyOf(Visit&& visit) const
    {
        const uint32_t code = EISISClvRows::CodeOf<T>();
        if (m_deferred.load(std::memory_order_acquire) != nullptr) {
            for (const EISISClvField* clv : ClvsOfCode(code)) {
                const auto* typed = dynamic_cast<const T*>(clv);
                if (typed != nullptr && visit(*typed)) return true;
            }
            return false;
        }
        for (const EISISClvPtr& clv : m_clvs) {
            if (clv->GetType() != code) continue;
            const auto* typed = dynamic_cast<const T*>(clv.Get());
            if (typed != nullptr && visit(*typed)) return true;
        }
        return false;
    }
    Iterator ClvBegin()
    {
        MakeDeferredClvs();
        return m_clvs.begin();
    }
    Iterator ClvEnd()
    {
        MakeDeferredClvs();
        return m_clvs.end();
    }
    const ClvList& GetClvs() const
    {
        MakeDeferredClvs();
        return m_clvs;
    }
    // Padding CLVs until GetPduLength reaches `length`; a gap of one byte
    // cannot be filled (the answer is then 1).
    int PadToLength(int length);

    // --- header and lengths ------------------------------------------------------
    uint32_t GetPduLength() const;
    uint32_t GetDecodedLength() const { return GetHeaderLength() + static_cast<uint32_t>(m_clvBytesDecoded); }
    uint16_t GetPduLengthField() const { return m_pduLength; }
    int32_t GetClvTotalLength() const { return m_clvTotalLength; }
    int GetLevel() const;
    uint8_t GetMaxAreaAddresses() const { return m_maxAreaAddresses; }
    void SetMaxAreaAddresses(uint8_t n) { m_maxAreaAddresses = n; }
    uint8_t GetIdLength() const { return m_idLength; }
    bool SetIdLength(unsigned n);
    uint8_t GetVersion() const { return m_version; }
    uint8_t GetHeaderLengthField() const { return m_headerLength; }
    uint8_t GetPduTypeByte() const { return m_pduTypeByte; }
    bool IsPaddingSeen() const { return m_paddingSeen != 0; }
    bool HasChecksumError() const { return m_checksumError != 0; }
    uint32_t GetDecodedClvFlags() const { return m_decodedClvFlags; }
    int32_t GetDigestPosition() const { return m_digestPosition; }
    static bool IsStandardPduType(uint32_t type);
    static uint32_t PeekPduType(const EmProto_EBlob& blob, uint32_t position);
    static const char* PduName(uint32_t type);
    static const char* ClvName(uint32_t type);
    const EIsisRouterId& GetSourceMACAddress() const { return m_sourceMac; }
    void SetSourceMACAddress(const EIsisRouterId& mac) { m_sourceMac = mac; }

    // --- authentication ----------------------------------------------------------
    uint32_t GetAuthType() const { return m_auth.type; }
    void SetAuthType(uint32_t type) { m_auth.type = type; }
    void SetAuthKey(const std::string& key);
    unsigned GetAuthKeyLength() const { return m_auth.key.GetSize(); }
    const EmProto_EBlob& GetAuthKey() const { return m_auth.key; }
    bool IsAuthenticated() const { return m_auth.type == 1 || m_auth.type == 2; }

    // --- well-known destinations ---------------------------------------------------
    static const EIsisRouterId& AllL1IS();
    static const EIsisRouterId& AllL2IS();
    static const EIsisRouterId& AltL1IS();
    static const EIsisRouterId& AltL2IS();
    static const EIsisRouterId& AllIS();

    // The PDU that serves a received frame (by the low five bits of its
    // type byte), decoded; null for a type no class serves. An LSP's
    // checksum is verified first. With `lender`, the blob's octets lie in
    // its buffer: the block of an LSP decoded without a description then
    // holds the buffer and its CLVs read the octets there, not a copy.
    static std::unique_ptr<EISISMessage> CreateFromBlob(const EmProto_EBlob& blob, uint32_t position,
                                                        const EIsisRouterId& sourceMac, EPacketDumpNode* node,
                                                        EISISSharedOctets* lender = nullptr);

protected:
    // Whether a decode into the PDU's block leaves the CLVs it may to be
    // made when asked for (LSPs).
    virtual bool DefersClvs() const { return false; }
    // Every CLV not made yet made now, for a reader of the whole list.
    void MakeDeferredClvs() const
    {
        if (m_deferred.load(std::memory_order_acquire) != nullptr) MakeAllClvs();
    }
    uint32_t DecodeHeader(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node);
    uint32_t DecodeClvs(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node);
    uint32_t EncodeHeader(EmProto_EBlob& blob, uint32_t position) const;
    uint32_t EncodeAuthClv(EmProto_EBlob& blob, uint32_t position);
    uint32_t EncodeClvs(EmProto_EBlob& blob, uint32_t position) const;
    void ComputeHmac(EmProto_EBlob& blob) const;
    void SetChecksumError(bool error) { m_checksumError = error ? 1 : 0; }

    uint16_t m_pduLength = 0;
    uint8_t m_checksumError = 0;
    int32_t m_clvTotalLength = 0;
    uint8_t m_discriminator = kDiscriminator;
    uint8_t m_headerLength = kCommonHeaderLength;
    uint8_t m_version = 1;
    uint8_t m_idLength = 0;
    uint8_t m_pduTypeByte = 0;
    uint8_t m_reserved = 0;
    uint8_t m_maxAreaAddresses = 0;
    int32_t m_clvBytesDecoded = 0;
    uint8_t m_paddingSeen = 0;
    uint32_t m_decodedClvFlags = 0;
    // While CLVs of a received LSP are still to be made, their slots hold
    // null; the first reader that asks for one fills its slot (a const
    // read, under the makers' lock: see MakeSlot).
    // A received PDU's array lies in its block (taken at construction,
    // while the block is filled).
    mutable ClvList m_clvs{EISISBlockAllocator<EISISClvPtr>(GetArena())};
    EIsisRouterId m_sourceMac;
    EISISAuthSettings m_auth;
    // Last, so that a PDU class's first small field fills the tail.
    int32_t m_digestPosition = 0;

private:
    // What a received LSP keeps of the CLVs it has not made yet, in its
    // block (eISISMessage.cpp); null once all are made, and for every
    // other PDU.
    struct DeferredClvs;
    mutable std::atomic<DeferredClvs*> m_deferred{nullptr};
    void MakeAllClvs() const;
    // The CLV of slot `i`, made now when it was not yet.
    const EISISClvField* MakeClvAt(DeferredClvs& deferred, uint32_t i) const;
    // Under the makers' lock: slot `i`'s CLV made from its octets.
    void MakeSlot(DeferredClvs& deferred, uint32_t i) const;
    // Every CLV of the code, made now when they were not yet.
    std::vector<const EISISClvField*> ClvsOfCode(uint32_t code) const;

    // The room of a received PDU's block: the PDU object, its octets, an
    // object per CLV, the entry lists of the list CLVs, and the sub-CLV
    // objects of the reachability entries (a few times their octets);
    // further chunks when a guess falls short.
    static constexpr size_t kBlockBase = 256;
    static constexpr size_t kBlockPerClv = 80;
    // A reachability entry and its sub-CLVs take at most eight bytes of
    // block an octet: 32 for an 11-octet neighbour entry, some 180 for one
    // with three TE sub-CLVs in 28, 56 for a 7-octet IPv4 prefix entry (a
    // prefix of 17 bits or longer), 112 for one with a prefix SID in 17.
    static constexpr size_t kBlockPerReachOctet = 8;
    // `clvs`: the CLVs that make objects; `deferring`: the PDU keeps its
    // CLV octets and a slot a CLV for making them later.
    // `copied`: the block holds a copy of the CLV octets (not when they
    // are borrowed where they lie).
    static size_t BlockRoom(const unsigned char* pdu, uint32_t length, bool deferring, bool copied, uint32_t& clvs);

    void CloneClvs();
    // The CLVs, shared, and what the encoder keeps of them.
    void ShareClvs(const EISISMessage& other);
    // The checksum check and the decode of CreateFromBlob, inside the
    // PDU's block.
    void FillFromBlob(const EISISPduRows::PduRow& row, const EmProto_EBlob& blob, uint32_t position,
                      EPacketDumpNode* node);
};
