// The host stand-in's CPF messaging: what the port's protocols answer with
// learned information, shown to the person running the host. A learned-
// information reply (slot 5) is written as the tables its protocol's entry
// has views of, or else as its learned-info XML; a block of learned records
// (slot 10) as one line per record.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "eCPFMessaging.h"
#include "eHostProtocols.h"

namespace EmProto_SimHost {

class LearnedInfoPrinter : public CPFMessaging {
public:
    // `out` takes one text at a time, lines separated by '\n', without a
    // final one.
    explicit LearnedInfoPrinter(std::function<void(const std::string&)> out) : m_out(std::move(out)) {}

    int SendLearnedInfo(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last) override;
    int SendLearnedRecords(uint32_t port, int protocol, const std::vector<uint32_t>& ids, uint32_t clientId, int one,
                           int last, uint32_t count, const void* records, const void* extra, const void* third) override;

    // Every reply as its learned-info XML, as the CPF side takes it, also
    // for the protocols whose entries show tables; set before the port runs.
    void SetXmlOnly(bool on) { m_xmlOnly = on; }

    // The name of a protocol code of the learned replies ("OSPF" for 2, "ISIS" for 3).
    static std::string ProtocolName(int protocol);

private:
    std::function<void(const std::string&)> m_out;
    bool m_xmlOnly = false;
};

// The tables of a learned-information database as a user reads them: those
// `views` show, in their order, then any other under its own name with
// every column; each a title line with its row count, then its rows, every
// line begun with "\n" and indented.
std::string LearnedTablesText(const std::vector<EHostLearnedView>& views, const EmProto_eHal::ECPFEmLearnedInfoDB& db);
// The same text as lines of a reply, appended to `lines`.
void AppendLearnedTableLines(const std::vector<EHostLearnedView>& views, const EmProto_eHal::ECPFEmLearnedInfoDB& db,
                             std::vector<std::string>& lines);

}  // namespace EmProto_SimHost
