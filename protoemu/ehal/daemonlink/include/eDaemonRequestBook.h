// The requests a daemon-backed handler's clients made that its daemon
// answers later: one per client and object at a time, each with a number
// of its own (counted from 1 for the book's life) that the daemon is sent
// and echoes in its answers, by which the book gives back the client and
// the object. The book has its own lock; no call holds it when it returns,
// so the caller answers or sends with nothing held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "eClientID.h"
#include "eComponentId.h"

namespace EmProto_DaemonKit {

// A request: who asked, and about which object. Ordered by the client,
// then the object.
struct PendingRequest {
    EmProto_eHal::EmProto_EClientID client;
    EmProto_EComponentId path;
    bool operator<(const PendingRequest& other) const
    {
        if (client < other.client) return true;
        if (other.client < client) return false;
        return path < other.path;
    }
};

class RequestBook {
public:
    // The new request's number; 0 when the client has one pending for the
    // object already (it will be answered).
    int32_t Open(const EmProto_eHal::EmProto_EClientID& client, const EmProto_EComponentId& path)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const PendingRequest request{client, path};
        if (m_numbers.count(request) != 0) return 0;
        const int32_t number = ++m_last;
        m_numbers.emplace(request, number);
        m_requests.emplace(number, request);
        return number;
    }
    // The request of `number`, closed with the call when `close`; none for
    // a number not pending.
    std::optional<PendingRequest> Find(int32_t number, bool close)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_requests.find(number);
        if (found == m_requests.end()) return std::nullopt;
        PendingRequest request = found->second;
        if (close) {
            m_numbers.erase(request);
            m_requests.erase(found);
        }
        return request;
    }
    // The requests about `path`, closed, with their numbers, in the book's
    // order.
    std::vector<std::pair<int32_t, PendingRequest>> CloseFor(const EmProto_EComponentId& path)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::pair<int32_t, PendingRequest>> closed;
        for (auto i = m_numbers.begin(); i != m_numbers.end();) {
            if (!(i->first.path == path)) {
                ++i;
                continue;
            }
            closed.emplace_back(i->second, i->first);
            m_requests.erase(i->second);
            i = m_numbers.erase(i);
        }
        return closed;
    }
    // Every request, closed, in the book's order.
    std::vector<PendingRequest> CloseAll()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<PendingRequest> closed;
        for (const auto& entry : m_numbers) closed.push_back(entry.first);
        m_numbers.clear();
        m_requests.clear();
        return closed;
    }
    std::size_t Size()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_numbers.size();
    }

private:
    std::mutex m_lock;  // guards the members below
    int32_t m_last = 0;
    std::map<PendingRequest, int32_t> m_numbers;
    std::map<int32_t, PendingRequest> m_requests;
};

}  // namespace EmProto_DaemonKit
