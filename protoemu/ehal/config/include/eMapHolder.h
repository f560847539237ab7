// MapHolder: the named set of listeners a configuration root keeps for the
// observers of its tree. A notification reaches every registered listener
// in name order; an empty pointer is skipped.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

// Listeners by name; a second registration under a name replaces the first.
// Used on the configuration thread only.
template <class Hooks>
class MapHolder {
public:
    void Add(const std::string& name, std::shared_ptr<Hooks> hooks) { m_hooks[name] = std::move(hooks); }
    void Remove(const std::string& name) { m_hooks.erase(name); }
    std::size_t Size() const { return m_hooks.size(); }
    // The listener under the name; empty when none.
    std::shared_ptr<Hooks> Find(const std::string& name) const
    {
        const auto it = m_hooks.find(name);
        return it != m_hooks.end() ? it->second : std::shared_ptr<Hooks>();
    }

    // Calls `call(hooks)` for every listener, in name order.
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
