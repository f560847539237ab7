// Feeds arbitrary bytes to the host stand-in's commands of --serve: its
// first line split into words as a command line is, run as every
// protocol's command of its verb with the rest of the input as the chunk the
// port took last; and the input as a message of the port's CPU to every
// protocol entry that shows such replies. No input may crash, hang or read
// out of bounds; words a command does not take are refused.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "eHostCommands.h"
#include "eHostProtocols.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz_support::QuietStdout();
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t end = text.find('\n');
    std::istringstream line(text.substr(0, end));
    EmProto_SimHost::Words words;
    for (std::string w; line >> w;) words.push_back(w);
    const EmProto_SimHost::Bytes rest(end == std::string::npos ? data + size : data + end + 1, data + size);
    if (!words.empty()) {
        const std::string verb = words.front();
        words.erase(words.begin());
        for (const EmProto_SimHost::EHostProtocol& p : EmProto_SimHost::HostProtocols()) {
            const EmProto_SimHost::EHostCommand* command = EmProto_SimHost::FindHostCommand(p.name, verb);
            // An add and a download read the files they name: not the input's.
            if (command == nullptr || verb == "add" || verb == "download") continue;
            std::vector<EmProto_SimHost::EHostStep> steps;
            command->run({p.name, rest}, words, steps);
        }
    }
    const EmProto_SimHost::Bytes message(data, data + size);
    for (const EmProto_SimHost::EHostProtocol& p : EmProto_SimHost::HostProtocols()) {
        std::vector<std::string> lines;
        if (p.replyLines) p.replyLines(message, lines);
    }
    return 0;
}
