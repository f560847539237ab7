// The host stand-in's CPF messaging: what the port's protocols answer with
// learned information, shown to the person running the host. A learned-
// information reply (slot 5) is written as the tables its protocol's entry
// has views of, or else as its learned-info XML; a block of learned records
// (slot 10) as one line per record.
#pragma once

#include <functional>
#include <string>

#include "eCPFMessaging.h"

namespace EmProto_SimHost {

class LearnedInfoPrinter : public CPFMessaging {
public:
    // `out` takes one text at a time, lines separated by '\n', without a
    // final one.
    explicit LearnedInfoPrinter(std::function<void(const std::string&)> out) : m_out(std::move(out)) {}

    int SendLearnedInfo(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last) override;
    int SendLearnedRecords(uint32_t port, int protocol, const std::vector<uint32_t>& ids, uint32_t clientId, int one,
                           int last, uint32_t count, const void* records, const void* extra, int zero) override;

    // The name of a protocol code of the learned replies ("OSPF" for 2, "ISIS" for 3).
    static std::string ProtocolName(int protocol);

private:
    std::function<void(const std::string&)> m_out;
};

}  // namespace EmProto_SimHost
