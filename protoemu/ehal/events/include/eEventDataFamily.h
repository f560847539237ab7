// The per-protocol event data through which the port server tells a
// protocol handler to change its trace level or to clear its statistics,
// and EEventDataSetTrace for protocols without a class of their own. They
// are short-lived values, never archived.
#pragma once

#include <cstdint>
#include <string>

#include "eEventData.h"

// Shape shared by the twenty per-protocol classes: a kind (kinds at or
// above KindCount become kUnknownEvent) and an argument.
template <class Derived, int KindCount>
class EEventDataPerProtocol : public EEventData {
public:
    enum { kUnknownEvent = 0, kSetTraceLevelEvent = 1 };
    static constexpr int kKindCount = KindCount;

    EEventDataPerProtocol() = default;
    EEventDataPerProtocol(uint32_t argument, int kind) : m_argument(argument) { SetKind(kind); }
    EEventDataPerProtocol(const EEventDataPerProtocol& other) : EEventData(other), m_argument(other.m_argument)
    {
        SetKind(other.m_kind);
    }
    EEventDataPerProtocol& operator=(const EEventDataPerProtocol& other)
    {
        if (this != &other) {
            m_argument = other.m_argument;
            SetKind(other.m_kind);
        }
        return *this;
    }
    ~EEventDataPerProtocol() override = default;

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind < KindCount ? kind : static_cast<int>(kUnknownEvent); }
    uint32_t GetArg() const { return m_argument; }
    void SetArg(uint32_t argument) { m_argument = argument; }

    EEventData* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
    std::string ToString() const override
    {
        std::string text = Derived::kPrefix;
        text += m_kind == kSetTraceLevelEvent ? "kSetTraceLevelEvent, " : "kUnknownEvent, ";
        text += "Arg: ";
        text += std::to_string(m_argument);
        return text;
    }

private:
    int m_kind = kUnknownEvent;
    uint32_t m_argument = 0;  // the trace level for kSetTraceLevelEvent, else 0
};

#define EMPROTO_EVENT_DATA_2(Name, Prefix)                              \
    class Name : public EEventDataPerProtocol<Name, 2> {                \
    public:                                                             \
        static constexpr const char* kPrefix = Prefix;                  \
        using EEventDataPerProtocol<Name, 2>::EEventDataPerProtocol;    \
    }

#define EMPROTO_EVENT_DATA_3(Name, Prefix)                              \
    class Name : public EEventDataPerProtocol<Name, 3> {                \
    public:                                                             \
        enum { kClearStatisticsEvent = 2 };                             \
        static constexpr const char* kPrefix = Prefix;                  \
        using EEventDataPerProtocol<Name, 3>::EEventDataPerProtocol;    \
    }

EMPROTO_EVENT_DATA_2(EEventDataDOTONEX, "DOTONEX ");
EMPROTO_EVENT_DATA_2(EEventDataBONDEDGRE, "BONDEDGRE ");
EMPROTO_EVENT_DATA_2(EEventDataOSPF3, "OSPF3 ");
EMPROTO_EVENT_DATA_3(EEventDataIGMP, "IGMP ");
EMPROTO_EVENT_DATA_2(EEventDataLDP, "LDP ");
EMPROTO_EVENT_DATA_3(EEventDataMLD, "MLD ");
EMPROTO_EVENT_DATA_2(EEventDataPIMSM, "PIMSM ");
EMPROTO_EVENT_DATA_2(EEventDataRIPng, "RIPng ");
EMPROTO_EVENT_DATA_3(EEventDataEIGRP, "EIGRP ");
EMPROTO_EVENT_DATA_2(EEventDataBFD, "BFD ");
EMPROTO_EVENT_DATA_2(EEventDataAVB, "AVB ");
EMPROTO_EVENT_DATA_2(EEventDataNETCONF, "NETCONF ");
EMPROTO_EVENT_DATA_2(EEventDataCFM, "CFM ");
EMPROTO_EVENT_DATA_2(EEventDataLACP, "LACP ");
EMPROTO_EVENT_DATA_2(EEventDataOAM, "OAM ");
EMPROTO_EVENT_DATA_2(EEventDataTPOAM, "TPOAM ");
EMPROTO_EVENT_DATA_2(EEventDataLSPOAM, "LSPOAM ");
EMPROTO_EVENT_DATA_2(EEventDataELMI, "ELMI ");
EMPROTO_EVENT_DATA_2(EEventDataLISP, "LISP ");
EMPROTO_EVENT_DATA_3(EEventDataOpenFlow, "OpenFlow ");

#undef EMPROTO_EVENT_DATA_2
#undef EMPROTO_EVENT_DATA_3

// The trace level for BGP and STP, which have no event-data class of their own.
class EEventDataSetTrace : public EEventData {
public:
    EEventDataSetTrace() = default;
    explicit EEventDataSetTrace(uint32_t level) : m_level(level) {}
    EEventDataSetTrace(const EEventDataSetTrace& other) = default;
    EEventDataSetTrace& operator=(const EEventDataSetTrace& other) = default;
    ~EEventDataSetTrace() override = default;

    uint32_t GetLevel() const { return m_level; }
    void SetLevel(uint32_t level) { m_level = level; }
    EEventData* Clone() const override { return new EEventDataSetTrace(*this); }
    std::string ToString() const override { return "Set Trace Event, level: " + std::to_string(m_level); }

private:
    uint32_t m_level = 0;
};
