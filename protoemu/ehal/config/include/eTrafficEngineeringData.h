// EmProto_ETrafficEngineeringData: the traffic-engineering attributes of a
// link (administrative group, bandwidths, unreserved bandwidth per priority,
// TE metric) plus further sub-TLV entries, as OSPF and IS-IS interfaces and
// network ranges keep them and copy them into LSAs, LSPs and BGP-LS.
#pragma once

#include <cstdint>
#include <vector>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eIEEFloat.h"

class EmProto_EArchive;

class EmProto_ETrafficEngineeringData {
public:
    static constexpr int kVersion = 5;
    static constexpr unsigned kPriorities = 8;

    // One further sub-TLV, carried as read.
    struct Entry {
        int32_t type = 0;
        bool flag1 = false;
        bool flag2 = false;
        uint32_t number1 = 0;  // type 14: the number of 4-byte values
        uint32_t number2 = 0;
        EIEEFloat value;
        EmProto_EBlob bytes;
    };

    enum Field : uint32_t {
        kFieldTEMetric = 1,
        kFieldAdminGroup = 2,
        kFieldMaxBandwidth = 3,
        kFieldMaxReservableBandwidth = 4,
        kFieldUnreservedBandwidth = 5,  // second id: the priority
    };

    EmProto_ETrafficEngineeringData() = default;
    EmProto_ETrafficEngineeringData(const EmProto_ETrafficEngineeringData& other) = default;
    EmProto_ETrafficEngineeringData& operator=(const EmProto_ETrafficEngineeringData& other) = default;
    void Assign(const EmProto_ETrafficEngineeringData& other) { *this = other; }
    void Swap(EmProto_ETrafficEngineeringData& other);
    void Clear() { *this = EmProto_ETrafficEngineeringData(); }

    unsigned int GetAdminGroup() const { return m_adminGroup; }
    EmProto_ETrafficEngineeringData& SetAdminGroup(unsigned int group)
    {
        m_adminGroup = group;
        return *this;
    }
    EmProto_EBlob GetAdminGroupBytes() const;
    // The first 4 bytes big-endian; a shorter blob changes nothing.
    void SetAdminGroupFromBytes(const EmProto_EBlob& bytes);
    unsigned int GetTEMetric() const { return m_teMetric; }
    EmProto_ETrafficEngineeringData& SetTEMetric(unsigned int metric)
    {
        m_teMetric = metric;
        return *this;
    }
    const EIEEFloat& GetMaxBandwidth() const { return m_maxBandwidth; }
    void SetMaxBandwidth(const EIEEFloat& value) { m_maxBandwidth = value; }
    const EIEEFloat& GetMaxReservableBandwidth() const { return m_maxReservableBandwidth; }
    void SetMaxReservableBandwidth(const EIEEFloat& value) { m_maxReservableBandwidth = value; }
    // Priorities past 7 read 0.0 and are not stored.
    const EIEEFloat& GetUnreservedBandwidth(unsigned int priority) const;
    void SetUnreservedBandwidth(unsigned int priority, const EIEEFloat& value);

    bool GetOptionFlagA() const { return m_optionFlagA; }
    void SetOptionFlagA(bool flag) { m_optionFlagA = flag; }
    bool GetOptionFlagB() const { return m_optionFlagB; }
    void SetOptionFlagB(bool flag) { m_optionFlagB = flag; }
    unsigned int GetOptionValue() const { return m_optionValue; }
    void SetOptionValue(unsigned int value) { m_optionValue = value; }

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    unsigned int GetSubTlvLength() const { return m_subTlvLength; }
    void AddEntry(const Entry& entry);
    // The encoded size of one entry inside the sub-TLV block.
    static unsigned int EncodedEntrySize(const Entry& entry);

    // Takes in another link's data (a grid's override ranges): the union
    // of the administrative groups, the lower TE metric, and the higher of
    // each bandwidth. A field is written only when it changes.
    void Merge(const EmProto_ETrafficEngineeringData& other);

    bool ApplyFieldEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    unsigned int m_adminGroup = 0;
    EIEEFloat m_maxBandwidth;
    EIEEFloat m_maxReservableBandwidth;
    EIEEFloat m_unreserved[kPriorities];
    unsigned int m_teMetric = 0;
    unsigned int m_subTlvLength = 0;  // sum of the entries' encoded sizes; not archived
    std::vector<Entry> m_entries;
    bool m_optionFlagA = false;
    bool m_optionFlagB = true;
    unsigned int m_optionValue = 0;
};
