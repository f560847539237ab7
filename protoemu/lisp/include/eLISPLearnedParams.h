// The parameters of the learned-information requests a client sends a LISP
// port: for remote EIDs and map-server registrations the instance ids asked
// for (none: every table of the router), for the EID-to-RLOC traffic of one
// table four words and two byte strings, of which the daemon codec carries
// word1, word2, data0 and data1.
#pragma once

#include <cstdint>
#include <list>

#include "eBlob.h"

class EmProto_EArchive;

namespace LISP {

class ELISPGeneralLearnedParam {
public:
    ELISPGeneralLearnedParam() = default;
    ELISPGeneralLearnedParam(const ELISPGeneralLearnedParam& other) = default;
    ELISPGeneralLearnedParam& operator=(const ELISPGeneralLearnedParam& other) = default;
    virtual ~ELISPGeneralLearnedParam();

    const std::list<uint32_t>& GetIds() const { return ids; }
    void SetIds(const std::list<uint32_t>& values) { ids = values; }
    void Clear() { ids.clear(); }

    // The list: its count, then each id.
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    // A client's request after the id path: the "all" flag, then, when it
    // is false, the list. "All", like an empty list, leaves no ids.
    void ReadRequest(EmProto_EArchive& ar);
    bool AsksForAll() const { return ids.empty(); }

    std::list<uint32_t> ids;  // instance ids; empty asks for all
};

class ELISPRemoteEIDRlocLearnedParam {
public:
    ELISPRemoteEIDRlocLearnedParam() = default;
    ELISPRemoteEIDRlocLearnedParam(const ELISPRemoteEIDRlocLearnedParam& other) = default;
    ELISPRemoteEIDRlocLearnedParam& operator=(const ELISPRemoteEIDRlocLearnedParam& other) = default;
    virtual ~ELISPRemoteEIDRlocLearnedParam();

    // Words 0, every string freed.
    void Reset();
    void SetWord0(uint32_t v) { word0 = v; }
    void SetWord1(uint32_t v) { word1 = v; }
    void SetWord2(uint32_t v) { word2 = v; }
    void SetWord3(uint32_t v) { word3 = v; }

    // word0, word2, word3, data0, data1, word1.
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    uint32_t word0 = 0;  // read from the request, not sent
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    uint32_t word3 = 0;  // read from the request, not sent
    EmProto_EBlob data0;
    EmProto_EBlob data1;
};

}  // namespace LISP
