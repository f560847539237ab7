// The Python LISP peer (lisp_peer.py) as the tests run it: its command,
// its start in a namespace of the lab, and what it recorded, read through
// its summary ("name value" lines).
#pragma once

#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace lisp_peer {

inline const char* const kPython = "/usr/bin/python3";

inline std::string Script() { return testsupport::SourcePath("kestos/locsepd/tests/lisp_peer.py"); }

// Why the peer cannot run here, or "".
inline std::string Missing()
{
    if (access(kPython, X_OK) != 0)
        return std::string(kPython) + " is not installed";
    int status = 0;
    testsupport::Output(std::string(kPython) + " -c 'import scapy.layers.inet' 2>&1", &status);
    if (status != 0)
        return std::string("scapy is not installed for ") + kPython;
    return "";
}

// Why neither namespaces nor the peer can be had here, or "".
inline std::string LabMissing()
{
    if (std::string why = testsupport::NetLabUnavailable(); !why.empty())
        return why;
    return Missing();
}

inline std::string Command(const std::string& args) { return std::string(kPython) + " " + Script() + " " + args; }

// The peer in namespace `name` of the lab, its output beside its record.
inline pid_t Start(testsupport::NetLab& lab, const std::string& name, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{kPython, Script()};
    argv.insert(argv.end(), args.begin(), args.end());
    static int n = 0;
    return lab.Spawn(name, argv, lab.Dir() + "/peer" + std::to_string(++n) + ".out");
}

inline std::string Summary(const std::string& record)
{
    if (access(record.c_str(), R_OK) != 0)
        return "";
    return testsupport::Output(Command("summary " + record));
}

inline std::map<std::string, std::string> Values(const std::string& record)
{
    std::map<std::string, std::string> out;
    std::istringstream in(Summary(record));
    std::string name, value;
    while (in >> name >> value)
        out[name] = value;
    return out;
}

inline long Value(const std::string& record, const std::string& name)
{
    auto v = Values(record);
    auto it = v.find(name);
    return it == v.end() ? 0 : std::strtol(it->second.c_str(), nullptr, 10);
}

// Waits until the record counts `name` at least `n` times.
inline bool WaitFor(const std::string& record, const std::string& name, long n,
                    std::chrono::seconds limit = std::chrono::seconds(30))
{
    return testsupport::Eventually([&] { return Value(record, name) >= n; }, limit, std::chrono::milliseconds(100));
}

}  // namespace lisp_peer
