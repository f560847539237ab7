/*
 * Supplies the do-nothing CPF operations and the process-wide switch between them and an installed
 * instance. The base-class bodies drop their arguments and answer 0, so callers can send without
 * asking whether a CPF environment is there. The getter reads the installed pointer on each call,
 * so a new instance takes effect from the next lookup.
 */
#include "eCPFMessaging.h"

#include <atomic>

int CPFMessaging::CpfText(std::string, int, int, const char*) { return 0; }
int CPFMessaging::RegisterStatistic(uint32_t, uint32_t, uint32_t) { return 0; }
int CPFMessaging::ReportStat(uint8_t, int, const std::vector<uint32_t>&, const CPFSessionRecord&) { return 0; }
int CPFMessaging::CpdpUpdate(uint8_t, int, const std::vector<uint32_t>&, uint64_t, bool, bool) { return 0; }
int CPFMessaging::ESReply(uint32_t, bool, const std::string&) { return 0; }
int CPFMessaging::DaemonReport(const void*, std::size_t) { return 0; }
int CPFMessaging::DaemonEvent(const void*, std::size_t, int, int) { return 0; }
int CPFMessaging::CpfEventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*,
                              const char*)
{
    return 0;
}
int CPFMessaging::PluginMessage(uint8_t, int, const std::vector<uint32_t>&, const void*, std::size_t) { return 0; }
int CPFMessaging::SendLearnedInfo(uint32_t, int, const std::vector<uint32_t>&, const EmProto_eHal::ECPFEmLearnedInfoDB&,
                                  int)
{
    return 0;
}
int CPFMessaging::SendLearnedRecords(uint32_t, int, const std::vector<uint32_t>&, uint32_t, int, int, uint32_t,
                                     const void*, const void*, const void*)
{
    return 0;
}

namespace {
CPFMessaging& Default()
{
    static CPFMessaging* instance = new CPFMessaging;  // made at load, never freed
    return *instance;
}
std::atomic<CPFMessaging*> g_installed{nullptr};
}  // namespace

CPFMessaging* EmProto_GetCPFMessaging()
{
    // Pairs with the release store in the setter: a thread that sees the new pointer also sees
    // what was written to the object before it was installed.
    CPFMessaging* m = g_installed.load(std::memory_order_acquire);
    return m ? m : &Default();
}

void EmProto_SetCPFMessaging(CPFMessaging* messaging)
{
    // The previous instance is neither waited for nor deleted. A thread that fetched it earlier
    // may still be calling it, so its owner keeps it alive until such calls are over.
    g_installed.store(messaging, std::memory_order_release);
}
