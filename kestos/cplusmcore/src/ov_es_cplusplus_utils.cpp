#include "ov_es_request.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eESData.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eValuePair.h"
#include "ov_lib.h"
#include "ov_txtimestamp.h"

using EmProto_eHal::EmProto_EOutgoingMessage;
using EmProto_eHal::EmProto_EOutgoingProtocolMessage;

namespace {

constexpr uint32_t kTypeCancel = 3;
constexpr uint32_t kKindNoCallbacks = 2;
constexpr uint8_t kReplyQueue = OV_OUTQ_LOW;
constexpr uint32_t kFrameBodyMax = 0xFFFF - 4;

bool WantsAck(const EmProto_EESData& r) { return (r.flag & EmProto_EESData::kFlagBlocking) != 0; }
uint32_t Kind(const EmProto_EESData& r) { return (r.flag >> 2) & 15u; }

unsigned Total(const EmProto_EESData& r)
{
    unsigned total = 0;
    for (const EmProto_EMultiComponentId& m : r.components)
        total += m.GetCount();
    return total;
}

std::vector<uint32_t> PathOf(const EmProto_EMultiComponentId& multi, unsigned index)
{
    std::vector<uint32_t> path;
    multi.GetParentPath(path);
    path.push_back(multi.GetIds()[index]);
    return path;
}

}  // namespace

struct ov_es_context {
    // Where a request that paused its callbacks carries on.
    struct Continuation {
        unsigned done = 0;      // callbacks made so far
        unsigned index = 0;     // next component within the current multi-component id
        unsigned finished = 0;  // multi-component ids finished
        EmProto_EESData request;
        ov_es_callback callback = nullptr;
    };
    int32_t batch = 0;
    std::mutex mutex;  // guards pending and paused
    std::map<uint32_t, EmProto_EESPendingRequest> pending;
    std::optional<Continuation> paused;
    uint32_t cursor[2] = {0, 0};
};

namespace {

using Continuation = ov_es_context::Continuation;

// Every callback of a value-pair request gets a freshly decoded pair, so a
// callback that changes it changes nothing for the next one.
int Call(ov_es_callback cb, const EmProto_EESData& r, const std::vector<uint32_t>& path)
{
    const uint32_t ack = WantsAck(r) ? 1 : 0;
    if (r.type != EmProto_EESData::kDataValuePair)
        return cb(static_cast<int>(path.size()), path.data(), r.event, ack, r.instance, nullptr);
    EmProto_EArchive ar;
    r.OpenDataArchive(ar);
    EValuePair pair;
    ar >> pair;
    ov_es_data data{};
    data.type = OV_ES_DATA_VALUE_PAIR;
    data.data = &pair;
    return cb(static_cast<int>(path.size()), path.data(), r.event, ack, r.instance, &data);
}

void SendReply(ov_thread_ctx* target, const EmProto_eHal::EmProto_EClientID& client, int32_t status,
               uint32_t instance, const std::string& text)
{
    for (const std::string& t : {text, std::string()}) {
        EmProto_EESReply body(status, instance, t);
        EmProto_EOutgoingProtocolMessage proto;
        proto.SetType(EmProto_EOutgoingProtocolMessage::kTypeESReply);
        proto.SetSubType(EmProto_EOutgoingProtocolMessage::kSubTypeESReply);
        EmProto_EBlob bodyBlob;
        body.ToBlob(bodyBlob);
        proto.SetData(bodyBlob);
        EmProto_EArchive inner;
        inner.SetMode(EmProto_EArchive::kModeStoring);
        inner << proto;
        EmProto_EBlob protoBlob;
        inner.GetBlob(protoBlob);
        EmProto_EOutgoingMessage envelope;
        envelope.SetType(EmProto_EOutgoingMessage::kProtocol);
        envelope.SetData(protoBlob);
        envelope.SetClientId(client);
        EmProto_EArchive outer;
        outer.SetMode(EmProto_EArchive::kModeStoring);
        outer << envelope;
        EmProto_EBlob out;
        outer.GetBlob(out);
        // A failure text too long for one frame goes without its text.
        if (out.GetSize() > kFrameBodyMax)
            continue;
        auto* frame = static_cast<uint8_t*>(std::calloc(1, out.GetSize() + 4 + 1));
        if (!frame)
            std::exit(254);
        frame[0] = 2;
        frame[1] = 0;
        const uint16_t length = htons(static_cast<uint16_t>(out.GetSize()));
        std::memcpy(frame + 2, &length, 2);
        std::memcpy(frame + 4, out.GetData(), out.GetSize());
        ov_thread_msg_send(target, target ? target->index : 0, 0, 1, frame, static_cast<uint16_t>(out.GetSize() + 4),
                           OV_PRIO_FRAME, OV_MSG_FRAME, kReplyQueue);
        return;
    }
}

bool Decode(const uint8_t* bytes, uint32_t size, EmProto_EESData& request)
{
    try {
        EmProto_EArchive ar;
        ar.SetBuffer(size, bytes, false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        request.SerializeIn(ar);
        if (request.type == EmProto_EESData::kDataValuePair) {
            // Read once now so that a bad pair refuses the request before
            // any callback runs.
            EmProto_EArchive data;
            request.OpenDataArchive(data);
            EValuePair pair;
            data >> pair;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

enum class Resumed { kMore, kFinished };

// Runs the next batch of a paused request.
Resumed Resume(ov_es_context* es, Continuation cont)
{
    const EmProto_EESData& r = cont.request;
    if (r.type == kTypeCancel) {
        std::lock_guard<std::mutex> g(es->mutex);
        es->pending.erase(r.instance);
        es->paused.reset();
        return Resumed::kFinished;
    }
    const unsigned total = Total(r);
    const unsigned left = total - (cont.done < total ? cont.done : total);
    const unsigned batch = es->batch > 0 ? static_cast<unsigned>(es->batch) : left;
    const unsigned round = batch < left ? batch : left;
    {
        std::lock_guard<std::mutex> g(es->mutex);
        if (WantsAck(r) && es->batch != 0) {
            auto it = es->pending.find(r.instance);
            if (it != es->pending.end())
                it->second.outstanding = static_cast<int>(round);
        }
        if (total != 0 && cont.done >= total) {
            es->paused.reset();
            return Resumed::kFinished;
        }
    }
    if (total == 0) {
        Call(cont.callback, r, {});
        return Resumed::kMore;
    }
    unsigned m = 0, calls = 0;
    auto multi = r.components.begin();
    for (; multi != r.components.end() && m < cont.finished; ++multi, ++m) {
    }
    unsigned index = cont.index;
    while (multi != r.components.end() && calls < round) {
        if (index >= multi->GetCount()) {
            ++multi;
            ++m;
            index = 0;
            continue;
        }
        Call(cont.callback, r, PathOf(*multi, index));
        ++index;
        ++calls;
    }
    std::lock_guard<std::mutex> g(es->mutex);
    if (es->paused && es->paused->request.instance == r.instance) {
        es->paused->done = cont.done + calls;
        es->paused->index = index;
        es->paused->finished = m;
    }
    return Resumed::kMore;
}

void Dispatch(ov_es_context* es, const EmProto_EESData& r, ov_es_callback cb, ov_thread_ctx* target)
{
    if (r.type == kTypeCancel) {
        std::lock_guard<std::mutex> g(es->mutex);
        es->pending.erase(r.instance);
        es->paused.reset();
        return;
    }
    const unsigned total = Total(r);
    const bool ack = WantsAck(r);
    if (ack) {
        std::lock_guard<std::mutex> g(es->mutex);
        auto it = es->pending.emplace(r.instance, EmProto_EESPendingRequest(r)).first;
        if (es->batch != 0 && es->batch < it->second.outstanding)
            it->second.outstanding = es->batch;
    }
    if (Kind(r) == kKindNoCallbacks)
        return;
    if (total == 0) {
        Call(cb, r, {});
        return;
    }
    unsigned calls = 0, m = 0;
    for (const EmProto_EMultiComponentId& multi : r.components) {
        for (unsigned i = 0; i < multi.GetCount(); ++i) {
            Call(cb, r, PathOf(multi, i));
            ++calls;
            if (!ack)
                continue;
            std::unique_lock<std::mutex> g(es->mutex);
            const unsigned batch = es->batch > 0 ? static_cast<unsigned>(es->batch) : 0;
            if (batch != 0 && batch < total && calls >= batch) {
                if (es->paused && WantsAck(es->paused->request)) {
                    const EmProto_EESData old = es->paused->request;
                    g.unlock();
                    SendReply(target, old.client, -1, old.instance, std::string());
                    g.lock();
                }
                Continuation c;
                c.done = calls;
                c.index = i + 1;
                c.finished = m;
                c.request = r;
                c.callback = cb;
                es->paused = std::move(c);
                return;
            }
        }
        ++m;
    }
}

void DispatchBulk(ov_es_context* es, const EmProto_EESData& r, ov_es_callback cb)
{
    if (r.type == kTypeCancel) {
        std::lock_guard<std::mutex> g(es->mutex);
        es->pending.erase(r.instance);
        return;
    }
    if (Kind(r) == kKindNoCallbacks)
        return;
    if (WantsAck(r)) {
        // Parents only: the entry addresses no object, so the first
        // acknowledgement answers the request.
        EmProto_EESPendingRequest entry(r);
        entry.components.clear();
        for (const EmProto_EMultiComponentId& multi : r.components)
            entry.components.emplace_back(multi.GetParentId().AsVector());
        entry.outstanding = 1;
        std::lock_guard<std::mutex> g(es->mutex);
        es->pending.emplace(r.instance, entry);
    }
    for (const EmProto_EMultiComponentId& multi : r.components) {
        std::vector<uint32_t> parent;
        multi.GetParentPath(parent);
        std::vector<uint32_t> words;
        words.push_back(multi.GetCount());
        for (uint32_t id : multi.GetIds())
            words.push_back(id);
        ov_es_data data{};
        data.type = OV_ES_DATA_RAW;
        const size_t bytes = words.size() * sizeof(uint32_t);
        data.size = static_cast<uint16_t>(bytes <= 0xFFFC ? bytes : 0xFFFC);
        data.data = words.data();
        cb(static_cast<int>(parent.size()), parent.data(), r.event, WantsAck(r) ? 1 : 0, r.instance, &data);
    }
}

// ---- the framework's hooks ----------------------------------------------

void* HookNew() { return ov_es_context_new(); }
void HookDelete(void* es) { ov_es_context_delete(static_cast<ov_es_context*>(es)); }

void HookHandle(void* es, const uint8_t* bytes, uint32_t size, const ov_daemon_desc* desc)
{
    auto* ctx = static_cast<ov_es_context*>(es);
    int r;
    if (desc && desc->bulk_event_count > 0)
        r = ov_es_handle_message_bulk(ctx, bytes, size, ov_es_select_and_queue, desc->bulk_event_count,
                                      desc->bulk_events);
    else
        r = ov_es_handle_message(ctx, bytes, size, ov_es_select_and_queue, ov_thread_ctx_get());
    if (r < 0)
        std::printf("event-service request of %u bytes does not read, dropped\n", size);
}

void HookAck(void* es, ov_thread_ctx* target, uint32_t instance, int32_t status, const char* text)
{
    ov_es_acknowledge(static_cast<ov_es_context*>(es), target, instance, status, text);
}

}  // namespace

extern "C" {

ov_es_context* ov_es_context_new(void) { return new ov_es_context(); }

void ov_es_context_delete(ov_es_context* es) { delete es; }

void ov_es_context_set_batch(ov_es_context* es, int32_t batch)
{
    std::lock_guard<std::mutex> g(es->mutex);
    es->batch = batch < 0 ? 0 : batch;
}

int ov_es_handle_message(ov_es_context* es, const uint8_t* bytes, uint32_t size, ov_es_callback callback,
                         ov_thread_ctx* reply_target)
{
    EmProto_EESData request;
    if (!es || !callback || !Decode(bytes, size, request))
        return -1;
    Dispatch(es, request, callback, reply_target);
    return 0;
}

int ov_es_handle_message_bulk(ov_es_context* es, const uint8_t* bytes, uint32_t size, ov_es_callback callback,
                              int event_count, const uint32_t* events)
{
    EmProto_EESData request;
    if (!es || !callback || !Decode(bytes, size, request))
        return -1;
    for (int i = 0; i < event_count; i++)
        if (events[i] == request.event) {
            DispatchBulk(es, request, callback);
            return 0;
        }
    Dispatch(es, request, callback, nullptr);
    return 0;
}

void ov_es_acknowledge(ov_es_context* es, ov_thread_ctx* reply_target, uint32_t instance, int32_t status,
                       const char* text)
{
    if (!es)
        return;
    std::unique_lock<std::mutex> g(es->mutex);
    auto it = es->pending.find(instance);
    if (it == es->pending.end())
        return;
    it->second.outstanding--;
    if (status == -1) {
        it->second.result = -1;
        it->second.text = text ? text : "";
    } else {
        it->second.result = 0;
    }
    if (it->second.outstanding > 0 && status != -1)
        return;
    // Only this request's own paused batch is resumed by its
    // acknowledgements.
    if (es->paused && es->paused->done >= 1 && es->paused->request.instance == instance) {
        Continuation cont = *es->paused;
        g.unlock();
        if (Resume(es, std::move(cont)) == Resumed::kMore)
            return;
        g.lock();
        it = es->pending.find(instance);
        if (it == es->pending.end())
            return;
    }
    const EmProto_EESPendingRequest entry = it->second;
    es->pending.erase(it);
    g.unlock();
    SendReply(reply_target, entry.client, entry.result, entry.instance, entry.text);
}

int ov_es_pending_empty(ov_es_context* es)
{
    std::lock_guard<std::mutex> g(es->mutex);
    return es->pending.empty() ? 1 : 0;
}

int ov_es_find_pending_instance(ov_es_context* es, int id_count, const uint32_t* ids, uint32_t event,
                                uint32_t* instance)
{
    const std::vector<uint32_t> path(ids, ids + (id_count > 0 ? id_count : 0));
    std::lock_guard<std::mutex> g(es->mutex);
    for (const auto& [key, entry] : es->pending) {
        if (entry.event != event)
            continue;
        for (const EmProto_EMultiComponentId& multi : entry.components)
            for (unsigned i = 0; i < multi.GetCount(); ++i)
                if (PathOf(multi, i) == path) {
                    if (instance)
                        *instance = key;
                    return 1;
                }
    }
    return 0;
}

ov_es_data* ov_es_dup_es_data(const ov_es_data* data)
{
    if (!data || (data->type != OV_ES_DATA_RAW && data->type != OV_ES_DATA_VALUE_PAIR))
        return nullptr;
    auto* copy = static_cast<ov_es_data*>(std::calloc(1, sizeof(ov_es_data)));
    if (!copy)
        std::exit(254);
    *copy = *data;
    if (data->type == OV_ES_DATA_RAW) {
        copy->data = std::malloc(data->size ? data->size : 1);
        if (!copy->data)
            std::exit(254);
        if (data->size)
            std::memcpy(copy->data, data->data, data->size);
    } else {
        copy->data = data->data ? new EValuePair(*static_cast<const EValuePair*>(data->data)) : nullptr;
    }
    return copy;
}

void ov_es_context_free(ov_es_data* data)
{
    if (!data)
        return;
    if (data->type == OV_ES_DATA_RAW)
        std::free(data->data);
    else if (data->type == OV_ES_DATA_VALUE_PAIR)
        delete static_cast<EValuePair*>(data->data);
    std::free(data);
}

char* ov_es_request_dump(const uint8_t* bytes, uint32_t size)
{
    EmProto_EESData request;
    if (!Decode(bytes, size, request))
        return nullptr;
    std::string text;
    try {
        request.ToString(text);
    } catch (const std::exception&) {
        return nullptr;
    }
    return strdup(text.c_str());
}

void ov_lib_connect_event_service(void)
{
    ov_lib_es_hooks hooks{};
    hooks.context_new = HookNew;
    hooks.context_delete = HookDelete;
    hooks.handle = HookHandle;
    hooks.acknowledge = HookAck;
    hooks.dup = ov_es_dup_es_data;
    hooks.free = ov_es_context_free;
    ov_lib_set_es_hooks(&hooks);
    ov_txtimestamp_set_err_read_registrar(ov_register_err_read_record);
}

}  // extern "C"
