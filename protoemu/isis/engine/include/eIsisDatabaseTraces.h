// EIsisDatabaseTraces: the trace lines of one level's database, each behind
// the database's name ("LSDB L<level> on <system id>:"), and the trace of
// the router's own LSPs. It is a part the database is made of; every other
// part writes its traces through it.
//
// Threads: any thread of the database; the logger serialises its lines.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

class EISISLinkStateDB;
class EmProto_ETrace;

class EIsisDatabaseTraces {
public:
    EIsisDatabaseTraces(EISISLinkStateDB& database, EmProto_ETrace* traceLogger) : logger(traceLogger), db(database) {}
    EIsisDatabaseTraces(const EIsisDatabaseTraces&) = delete;
    EIsisDatabaseTraces& operator=(const EIsisDatabaseTraces&) = delete;
    virtual ~EIsisDatabaseTraces() = default;

    bool IsLogLevelEnabled(int level) const;
    void Log(int level, const std::ostringstream& text) const;
    void LogText(int level, const std::string& text) const;
    // " LSP List (n LSPs)" (or the MGROUP form) and one line per fragment.
    void TraceOwnLsps(bool isMgroup);

    EmProto_ETrace* logger;
    std::string traceName;
    int32_t traceLevel = 7;

private:
    EISISLinkStateDB& db;
};
