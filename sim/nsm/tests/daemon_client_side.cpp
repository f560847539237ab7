/*
 * Runs the daemon's NSM client on the calling thread, so that a test can step it and look at the
 * outcome. Start builds the event loop, interface table and client in file-level globals, which
 * the callbacks and queries read until Stop frees them. HoldForInterface parks a frame; RunUntil
 * turns the loop, and a released frame ends in configHandler, which notes its sequence. The
 * queries need a Start before them and no Stop since.
 */
#include "daemon_client_side.h"

#include <chrono>

#include "if.h"
#include "ov_gen_router.h"
#include "ov_lib_frame.h"
#include "ov_nsm_client.h"
#include "pal_memory.h"
#include "testsupport/eventually.h"
#include "thread.h"

namespace daemonside {
namespace {

struct thread_master* g_master;
nsm_client* g_client;
if_db* g_db;
std::string g_handled;

if_db* currentDb() { return g_db; }
uint32_t currentPort() { return ov_port_get(); }

// Owns the frame it is given and frees it after noting the sequence; sequences 5 and 6 leave "5 6
// ".
int configHandler(ov_lib_frame* frame, uint8_t)
{
    g_handled += std::to_string(frame->msg_hdr->seq) + " ";
    ov_lib_frame_free(frame);
    return 0;
}

// Code 8 must match the code HoldForInterface puts in its frames, or a released frame would find
// no handler here.
ov_gen_frame_handler lookup(uint8_t code) { return code == 8 ? configHandler : nullptr; }

int createGen(struct interface* ifp)
{
    ov_gen_iface_create(ifp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return 0;
}
struct if_hooks g_hooks{createGen, nullptr};

int stopTask(struct thread* t)
{
    *static_cast<bool*>(t->arg) = true;
    return 0;
}

}  // namespace

bool Start(uint32_t protocolId)
{
    // Stop leaves the memory context in place, so a later Start in the same process finds it and
    // skips this.
    if (!pal_mem_ctx_get())
        pal_mem_start();
    ov_time_set_source(nullptr);
    g_master = thread_master_create();
    g_db = if_db_new(IF_DB_INDEX_TABLE);
    if_db_set_context(currentDb, currentPort);
    ov_gen_set_frame_lookup(lookup);
    ov_gen_set_if_hooks(&g_hooks);
    g_handled.clear();
    ov_port_set(1);
    g_client = ov_nsm_client_new();
    ov_nsm_client_set_version(g_client, 1);
    ov_nsm_client_set_protocol(g_client, protocolId);
    for (int s : {0, 1, 2, 3, 7, 18})
        ov_nsm_client_add_service(g_client, s);
    ov_nsm_client_set_handler(g_client, 2, ov_gen_iface_nsm_link_cb);
    ov_nsm_client_set_handler(g_client, 5, ov_gen_iface_nsm_update_cb);
    ov_nsm_client_set_handler(g_client, 6, ov_gen_iface_nsm_addr_cb);
    ov_nsm_client_set_handler(g_client, 7, ov_gen_iface_nsm_addr_cb);
    ov_nsm_client_set_handler(g_client, 1, ov_nsm_default_cb);
    return ov_nsm_client_start(g_client) == 0;
}

void Stop()
{
    ov_gen_port_state_free_all();
    ov_nsm_client_free(g_client);
    if_db_set_context(nullptr, nullptr);
    if_db_free(g_db);
    ov_gen_set_frame_lookup(nullptr);
    ov_gen_set_if_hooks(nullptr);
    ov_if_port_map_free();
    thread_master_free(g_master);
}

bool RunUntil(const std::function<bool()>& done, int limitMs)
{
    // Each look that finds it not done runs the daemon's loop once.
    return testsupport::Eventually(
        [&] {
            if (done())
                return true;
            bool stopped = false;
            // Ends the pass: once this task has set the flag, the inner loop stops fetching and
            // done() gets another look.
            thread_add_background(stopTask, &stopped, 0);
            struct thread out;
            while (!stopped && thread_fetch(g_master, &out))
                thread_call(&out);
            // Puts port 1 back, whatever the tasks left, since currentPort reports this value to
            // the interface table.
            ov_port_set(1);
            return false;
        },
        std::chrono::milliseconds(limitMs), std::chrono::microseconds(0));
}

bool Connected() { return ov_nsm_client_connected(g_client); }
uint32_t ClientId() { return g_client->client_id; }

int HoldForInterface(uint32_t chassisId, uint32_t id, const std::string& name, uint16_t seq)
{
    ov_gen_router* r = ov_gen_router_get(1, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
    ov_lib_frame* f = ov_lib_new_frame(19, 8);
    f->msg_hdr->seq = seq;
    f->msg_hdr->code = 8;
    int rc = ov_gen_iface_hold_request(r, chassisId, id, name.c_str(), g_client, f);
    // A negative result leaves the frame with this function; otherwise it stays held until
    // configHandler frees it.
    if (rc < 0)
        ov_lib_frame_free(f);
    return rc;
}

std::string Handled() { return g_handled; }

bool InterfaceKnown(uint32_t id, const std::string& name) { return if_lookup(id, name.c_str(), g_db) != nullptr; }

}  // namespace daemonside
