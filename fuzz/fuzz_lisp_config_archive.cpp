// Feeds arbitrary bytes to the archive readers of the LISP configuration
// (the port's root, every class of the tree below it and the two settings)
// and of the learned-information parameters, as the value of every field ID
// to the classes' field edits, and as a run of configuration commands to a
// root that holds an object of every kind: no input may crash, hang or read
// past the archive's data. What was read must keep the tree's links (every child in
// its list, the list its parent) and read back from its own form to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eLISPAddressRange.h"
#include "eLISPLearnedParams.h"
#include "eLISPMapResolverSetting.h"
#include "eLISPMapServerSetting.h"
#include "eLISPRouter.h"
#include "eLISPServer.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::Require;

using fuzz_support::CheckListNode;

void Check(const LISP::ConfigLISPLocator&) {}
void Check(const LISP::ConfigLISPInterface&) {}
void Check(const LISP::ConfigLISPEIDRangeRemote&) {}
void Check(const LISP::ConfigLISPAcceptPrefix&) {}
void Check(const LISP::ConfigLISPAddressRange&) {}
void Check(const LISP::ConfigLISPMAPServerResolverAddress&) {}
void Check(const LISP::ConfigLISPMAPResolverSetting&) {}
void Check(const LISP::ConfigLISPEIDRangeLocal& range)
{
    CheckListNode(range.GetLocatorList(), &range, [](const auto& item) { Check(item); });
}
void Check(const LISP::ConfigLISPMAPServerSetting& setting)
{
    CheckListNode(setting.GetAcceptPrefixList(), &setting, [](const auto& item) { Check(item); });
}
void Check(const LISP::ConfigLISPEIDTable& table)
{
    Require((table.GetTableOptions() & ~LISP::ConfigLISPEIDTable::kOptionsMask) == 0);
    CheckListNode(table.GetLocalRangeList(), &table, [](const auto& item) { Check(item); });
    CheckListNode(table.GetRemoteRangeList(), &table, [](const auto& item) { Check(item); });
    CheckListNode(table.GetMsMrAddressList(), &table, [](const auto& item) { Check(item); });
    CheckListNode(table.GetAcceptPrefixList(), &table, [](const auto& item) { Check(item); });
}
void Check(const LISP::ConfigLISPRouter& router)
{
    CheckListNode(router.GetInterfaceList(), &router, [](const auto& item) { Check(item); });
    CheckListNode(router.GetEIDTableList(), &router, [](const auto& item) { Check(item); });
}
void Check(const LISP::ConfigLISPServer& root)
{
    CheckListNode(root.GetRouterList(), &root, [](const auto& item) { Check(item); });
    CheckListNode(root.GetAddressRangeList(), &root, [](const auto& item) { Check(item); });
    for (unsigned i = 0; i + 1 < LISP::ConfigLISPServer::kBurstWords; ++i) {
        (void)root.GetBurstWord(i);
    }
}
void Check(const LISP::ELISPGeneralLearnedParam&) {}
void Check(const LISP::ELISPRemoteEIDRlocLearnedParam&) {}

template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    fuzz_support::ReadCheckedStable<T>(data, size, [](const T& value) { Check(value); });
}

// The input as the value of every field ID of the class.
template <typename T>
void EditAll(const uint8_t* data, size_t size)
{
    fuzz_support::EditEveryField<T>(data, size, 130, [](const T& value) { Check(value); });
}

// Small ids reach the objects the tree holds; the list ids of the tree are
// mixed in so that deep paths are formed.
uint32_t PathId(uint8_t byte)
{
    static const uint32_t kIds[] = {0, 1, 2, 3, 101, 102, 103, 104, 105, 106, 110, 1, 101, 105, 1, 101};
    return kIds[byte % (sizeof kIds / sizeof kIds[0])];
}

void BuildTree(LISP::ConfigLISPServer& root)
{
    LISP::ConfigLISPEIDRangeLocal local;
    local.AddLocator(LISP::ConfigLISPLocator());
    LISP::ConfigLISPEIDTable table;
    table.AddLocalRange(local);
    table.AddRemoteRange(LISP::ConfigLISPEIDRangeRemote());
    table.AddMsMrAddress(LISP::ConfigLISPMAPServerResolverAddress());
    table.AddAcceptPrefix(LISP::ConfigLISPAcceptPrefix());
    LISP::ConfigLISPRouter router;
    router.AddInterface(LISP::ConfigLISPInterface());
    router.AddEIDTable(table);
    root.AddRouter(router);
    root.AddAddressRange(LISP::ConfigLISPAddressRange());
}

std::string Written(const LISP::ConfigLISPServer& root)
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    root.SerializeOut(out);
    return out.ToText();
}

void Load(const std::string& bytes, LISP::ConfigLISPServer& root)
{
    EmProto_EArchive in = fuzz_support::Reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    try {
        root.SerializeIn(in);
    } catch (const EmProto_ESerializeError&) {
        std::abort();
    }
}

// Up to six commands on a full tree; what they leave keeps its links and
// reads back from its own form to the same bytes.
void ApplyCommands(const uint8_t* data, size_t size)
{
    LISP::ConfigLISPServer root;
    BuildTree(root);
    size_t at = 0;
    const fuzz_support::CommandShape shape{10, 0, &PathId, 2, 112};
    ESingleCommand command;
    for (int n = 0; n < 6 && fuzz_support::NextCommand(data, size, at, shape, command); ++n) {
        EmProto_eHal::ConfigEventLISP event;
        EmProto_EComponentId added;
        try {
            root.ApplyConfigEvent(command, &event, &added);
        } catch (const EmProto_ESerializeError&) {
        }
        Check(root);
    }
    LISP::ConfigLISPServer once;
    Load(Written(root), once);
    Check(once);
    LISP::ConfigLISPServer twice;
    Load(Written(once), twice);
    Require(Written(twice) == Written(once));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t selector = data[0] % 19;
    ++data;
    --size;
    switch (selector) {
    case 0: ReadOne<LISP::ConfigLISPRouter>(data, size); break;
    case 1: ReadOne<LISP::ConfigLISPInterface>(data, size); break;
    case 2: ReadOne<LISP::ConfigLISPEIDTable>(data, size); break;
    case 3: ReadOne<LISP::ConfigLISPEIDRangeLocal>(data, size); break;
    case 4: ReadOne<LISP::ConfigLISPEIDRangeRemote>(data, size); break;
    case 5: ReadOne<LISP::ConfigLISPLocator>(data, size); break;
    case 6: ReadOne<LISP::ConfigLISPMAPServerResolverAddress>(data, size); break;
    case 7: ReadOne<LISP::ConfigLISPAcceptPrefix>(data, size); break;
    case 8: ReadOne<LISP::ConfigLISPAddressRange>(data, size); break;
    case 9: ReadOne<LISP::ConfigLISPMAPServerSetting>(data, size); break;
    case 10: ReadOne<LISP::ConfigLISPMAPResolverSetting>(data, size); break;
    case 11: ReadOne<LISP::ELISPGeneralLearnedParam>(data, size); break;
    case 12: ReadOne<LISP::ELISPRemoteEIDRlocLearnedParam>(data, size); break;
    case 13: EditAll<LISP::ConfigLISPRouter>(data, size); break;
    case 14:
        EditAll<LISP::ConfigLISPEIDTable>(data, size);
        EditAll<LISP::ConfigLISPInterface>(data, size);
        break;
    case 15:
        EditAll<LISP::ConfigLISPEIDRangeLocal>(data, size);
        EditAll<LISP::ConfigLISPEIDRangeRemote>(data, size);
        EditAll<LISP::ConfigLISPLocator>(data, size);
        break;
    case 17:
        ReadOne<LISP::ConfigLISPServer>(data, size);
        EditAll<LISP::ConfigLISPServer>(data, size);
        break;
    case 18: ApplyCommands(data, size); break;
    default:
        EditAll<LISP::ConfigLISPMAPServerResolverAddress>(data, size);
        EditAll<LISP::ConfigLISPAcceptPrefix>(data, size);
        EditAll<LISP::ConfigLISPAddressRange>(data, size);
        EditAll<LISP::ConfigLISPMAPServerSetting>(data, size);
        break;
    }
    return 0;
}
