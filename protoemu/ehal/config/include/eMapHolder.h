// MapHolder: the named set of observers a configuration root keeps for
// its tree. A notification reaches every registered observer in name order;
// a second registration under a name replaces the first. Used on the
// configuration thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace EmProto_eHal {

template <class Hooks>
class MapHolder {
public:
    void Add(const std::string& name, std::shared_ptr<Hooks> hooks) { m_hooks[name] = std::move(hooks); }
    void Remove(const std::string& name) { m_hooks.erase(name); }
    std::size_t Size() const { return m_hooks.size(); }
    // The observer under the name; null when there is none.
    std::shared_ptr<Hooks> Find(const std::string& name) const
    {
        auto it = m_hooks.find(name);
        return it == m_hooks.end() ? nullptr : it->second;
    }

    // Registers `hooks` under `name`; an observer is told first that it is
    // attached to `owner`.
    template <class Owner>
    void Attach(const std::string& name, const std::shared_ptr<Hooks>& hooks, Owner& owner)
    {
        if (hooks) hooks->OnAttach(owner);
        Add(name, hooks);
    }
    // Removes the name; the observer it held is told it leaves `owner`.
    template <class Owner>
    void Detach(const std::string& name, Owner& owner)
    {
        if (std::shared_ptr<Hooks> hooks = Find(name)) hooks->OnDetach(owner);
        Remove(name);
    }

    // Calls `call(hooks)` for every observer, in name order.
    template <class Call>
    void Notify(Call call) const
    {
        for (const auto& [name, hooks] : m_hooks) {
            if (hooks) call(*hooks);
        }
    }

private:
    std::map<std::string, std::shared_ptr<Hooks>> m_hooks;
};

}  // namespace EmProto_eHal
