#include "eKeyNames.h"

#include <cstring>
#include <map>

namespace {

struct NameLess {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Finds the first registration of a name by its text, whichever pointer a
// later unit passes.
std::map<const char*, int, NameLess>& NameIndex()
{
    static std::map<const char*, int, NameLess> index;
    return index;
}

}  // namespace

EmProto_NameList& RegisteredKeyNames()
{
    static EmProto_NameList names;
    return names;
}

EmProto_NameList& RegisteredStatNames()
{
    static EmProto_NameList names;
    return names;
}

EmProto_NameList& GlobalMessageKeyNames()
{
    static EmProto_NameList names;
    return names;
}

std::vector<EmProto_InitCallback>& RegisteredInitCallbacks()
{
    static std::vector<EmProto_InitCallback> callbacks;
    return callbacks;
}

void RegisterKeyName(int& keyId, const char* name)
{
    keyId = -1;
    if (name == nullptr) return;
    auto& index = NameIndex();
    const auto found = index.find(name);
    if (found != index.end()) {
        keyId = found->second;
        return;
    }
    auto& names = RegisteredKeyNames();
    keyId = static_cast<int>(names.size());
    names.push_back(name);
    index.emplace(name, keyId);
}

int FindKeyId(const char* name)
{
    if (name == nullptr) return -1;
    const auto& index = NameIndex();
    const auto found = index.find(name);
    return found != index.end() ? found->second : -1;
}

const char* NameAt(const EmProto_NameList& names, long long id)
{
    if (id < 0 || static_cast<unsigned long long>(id) >= names.size()) return "";
    const char* name = names[static_cast<size_t>(id)];
    return name != nullptr ? name : "";
}

void RegisterInitCallback(EmProto_InitCallback callback)
{
    if (callback != nullptr) RegisteredInitCallbacks().push_back(callback);
}

void RunInitCallbacks()
{
    // By index: a callback may queue another, which then runs in this pass.
    auto& callbacks = RegisteredInitCallbacks();
    for (size_t i = 0; i < callbacks.size(); ++i) callbacks[i]();
}
