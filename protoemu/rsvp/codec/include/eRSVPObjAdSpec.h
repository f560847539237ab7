// ADSPEC (class 13, C-Type 2; RFC 2210, section 3.3): the path's
// characterisation a Path carries, one EIntServ data block per service
// fragment (general parameters, guaranteed service, controlled load).
#pragma once

#include <memory>

#include "eRSVPIntServ.h"
#include "eRSVPObject.h"

namespace ERSVP {

class ObjAdSpec final : public ObjectOf<ObjAdSpec, Object> {
public:
    // The three fragments of RFC 2210 in its order, empty, each with its
    // break bit set.
    ObjAdSpec();

    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    // `pos` is the first block: the IntServ reader has taken the header.
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return true; }
    std::string GetName() const override { return "IntServ AdSpec"; }
    std::string ToString() const override;

    const EIntServ::DataBlockList& GetBlocks() const { return m_blocks; }
    EIntServ::DataBlockList& GetBlocks() { return m_blocks; }

    // Replace the first block of service 1, 2 or 5; nothing without one.
    void SetGeneralFragment(const EIntServ::DataBlock& block) { SetFragment(EIntServ::kServiceGeneral, block); }
    void SetGuaranteedFragment(const EIntServ::DataBlock& block) { SetFragment(EIntServ::kServiceGuaranteed, block); }
    void SetControlledLoadFragment(const EIntServ::DataBlock& block)
    {
        SetFragment(EIntServ::kServiceControlledLoad, block);
    }
    // Copy out the first block of service 1, 2 or 5; false without one.
    bool GetGeneralFragment(EIntServ::DataBlock& out) const { return GetFragment(EIntServ::kServiceGeneral, out); }
    bool GetGuaranteedFragment(EIntServ::DataBlock& out) const
    {
        return GetFragment(EIntServ::kServiceGuaranteed, out);
    }
    bool GetControlledLoadFragment(EIntServ::DataBlock& out) const
    {
        return GetFragment(EIntServ::kServiceControlledLoad, out);
    }

    // The ADSPEC reader of the object factory, through the IntServ reader.
    static uint32_t Read(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                         std::unique_ptr<Object>& out, EmProto_EStringList* trace);
    template <class Slot>
    static void Replace(Slot& slot, const ObjAdSpec* other)
    {
        AssignCopyOf(slot, other);
    }

private:
    void SetFragment(uint8_t service, const EIntServ::DataBlock& block);
    bool GetFragment(uint8_t service, EIntServ::DataBlock& out) const;

    EIntServ::DataBlockList m_blocks;
};

}  // namespace ERSVP
