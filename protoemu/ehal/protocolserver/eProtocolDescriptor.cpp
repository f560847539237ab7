#include "eProtocolDescriptor.h"

#include <algorithm>

#include "eProtocolServer.h"
#include "eStatRegistration.h"
#include "eTrace.h"

namespace {

// Filled before the first port is made, read-only afterwards: no lock.
std::deque<EProtocolDescriptor>& Descriptors()
{
    static std::deque<EProtocolDescriptor> descriptors;
    return descriptors;
}

std::vector<std::function<void(const EProtocolDescriptor&)>>& Listeners()
{
    static std::vector<std::function<void(const EProtocolDescriptor&)>> listeners;
    return listeners;
}

// The tables of the layers below the registry that a descriptor fills.
void FillLowerTables(const EProtocolDescriptor& d)
{
    if (d.cpfEventLog) {
        EmProto_ETrace::AddCpfEventLogChannel(d.name);
    }
    if (d.statPathGroup.id != 0) {
        RegisterStatGroup(d.statPathGroup.id, d.name, d.statPathGroup.size, d.statPathGroup.matchOrder);
    }
}

}  // namespace

void EProtocolRegistry::Register(EProtocolDescriptor descriptor)
{
    if (descriptor.makeHandler) {
        EProtocolServer::RegisterHandler(descriptor.name, descriptor.makeHandler);
    }
    FillLowerTables(descriptor);
    EProtocolDescriptor* filed = nullptr;
    for (EProtocolDescriptor& known : Descriptors()) {
        if (known.name == descriptor.name) {
            known = std::move(descriptor);
            filed = &known;
            break;
        }
    }
    if (filed == nullptr) {
        Descriptors().push_back(std::move(descriptor));
        filed = &Descriptors().back();
    }
    for (const auto& listener : Listeners()) {
        listener(*filed);
    }
}

std::vector<const EProtocolDescriptor*> EProtocolRegistry::InOrder(
    const std::function<int(const EProtocolDescriptor&)>& place)
{
    std::vector<const EProtocolDescriptor*> out;
    for (const EProtocolDescriptor& descriptor : Descriptors()) {
        if (place(descriptor) > 0) {
            out.push_back(&descriptor);
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [&place](const EProtocolDescriptor* a, const EProtocolDescriptor* b) { return place(*a) < place(*b); });
    return out;
}

std::vector<const EProtocolDescriptor*> EProtocolRegistry::InOrder(int EProtocolDescriptor::*place)
{
    return InOrder([place](const EProtocolDescriptor& d) { return d.*place; });
}

std::vector<const EProtocolDescriptor*> EProtocolRegistry::InOrder(int EHostProtocolFacts::*place)
{
    return InOrder([place](const EProtocolDescriptor& d) { return d.host.*place; });
}

void EProtocolRegistry::AddListener(std::function<void(const EProtocolDescriptor&)> listener)
{
    for (const EProtocolDescriptor& descriptor : Descriptors()) {
        listener(descriptor);
    }
    Listeners().push_back(std::move(listener));
}

const EProtocolDescriptor* EProtocolRegistry::Find(const std::string& name)
{
    for (const EProtocolDescriptor& descriptor : Descriptors()) {
        if (descriptor.name == name) {
            return &descriptor;
        }
    }
    return nullptr;
}

const std::deque<EProtocolDescriptor>& EProtocolRegistry::All()
{
    return Descriptors();
}
