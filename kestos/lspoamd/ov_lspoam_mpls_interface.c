/* MPLS on OAM interfaces: enabling and disabling, the connected interface
 * record shared by the OAM interfaces over one kernel interface, its MPLS
 * forwarding table (label -> owning OAM interface) and the incoming labels
 * announced for an interface. The connected-interface lock guards the
 * records and tables; enabling and disabling hold it across the update. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "ov_assert.h"
#include "ov_bfd.h"
#include "ov_lspoam.h"
#include "ov_lspoam_oam.h"
#include "bintree.h"
#include "ov_timer_array.h"
#include "pal_memory.h"

/* Binds emulated OAM interfaces to the kernel interface they run over, so that a received label
   leads to the interface that owns it. Enabling counts the interface as a user of the connected
   record, claims its labels and then either opens the sockets at once or waits, pending, until the
   master thread has brought the kernel interface up and the completion call opens them. Labels are
   kept twice, in the interface's own list and in the record's table, so they can be claimed again
   after the kernel interface was away. Disabling undoes both and has the record cleaned up when
   its last user leaves. */
#define LSPOAM_ASSERT_FILE "/shared/port/lspoam_assert_%d_%b_%G_%I_%M_%S_%P.txt"
#define MPLS_ASSERT(cond) OV_ASSERT_TO(LSPOAM_ASSERT_FILE, cond, #cond)

/* A label is stored in the list pointer itself, one higher, so that label 0 does not become a null
   pointer: 0 is kept as 1 and 16 as 17. Lookups and removals in the list have to use the same
   encoding. */
#define LABEL_PTR(l) ((void *)(uintptr_t)((l) + 1u))
#define PTR_LABEL(p) ((uint32_t)((uintptr_t)(p)-1u))

/* Gives NULL while the interface has no generic part, so callers test the result before they read
   the id or name. */
static struct interface *iface_ifp(const struct ov_bfd_iface *i) { return i->gen ? i->gen->ifp : NULL; }

/* True when the OAM interface is itself the connected interface: both the id and the protocol name
   have to match, since enabling makes such an interface the owner of the shared record. */
static int same_key(const struct ov_bfd_iface *i, uint32_t id, const char *proto)
{
    struct interface *ifp = iface_ifp(i);
    return ifp && ifp->id == id && strncmp(ifp->proto_id, proto, LSPOAM_NAME_SIZE) == 0;
}

/* Answers from the interface's own list, not from the forwarding table, so it is also true for a
   label that is noted but currently owned by another interface. */
int ov_lspoam_iface_has_label(const struct ov_bfd_iface *i, uint32_t label)
{
    struct listnode *n;
    for (n = i->in_labels->head; n; n = n->next)
        if (PTR_LABEL(n->data) == label)
            return 1;
    return 0;
}

/* ---- forwarding table ------------------------------------------------------- */

struct ov_lspoam_fwd_entry *ov_lspoam_get_label_entry(struct ov_lspoam_unconf_iface *c, uint32_t label, int *found)
{
    /* Find-or-create: an existing entry is returned unchanged with its present owner, and found
       lets the caller tell it from a new one. */
    struct ov_lspoam_fwd_entry *e = hash_lookup(c->fwd, &label);
    if (found)
        *found = e != NULL;
    if (e)
        return e;
    /* Zeroed memory gives the new entry a null owner, which the claim below treats as free to
       take. */
    e = pal_mem_zalloc(MTYPE_BFD_MPLS_FWD_TABLE_DATA, sizeof *e);
    if (!e)
        return NULL;
    e->label = label;
    /* The key is the label field inside the entry, so it lives exactly as long as the entry does.
       If the push fails the entry is freed here and the caller sees NULL, with nothing left
       behind. */
    if (!hash_push(c->fwd, &e->label, e)) {
        pal_mem_free(MTYPE_BFD_MPLS_FWD_TABLE_DATA, e);
        return NULL;
    }
    return e;
}

/* NULL means either that the label is unknown or that its entry has no owner. Unlike the lookup
   above, it never creates an entry. */
struct ov_bfd_iface *ov_lspoam_find_label_owner(struct ov_lspoam_unconf_iface *c, uint32_t label)
{
    struct ov_lspoam_fwd_entry *e = hash_lookup(c->fwd, &label);
    return e ? e->owner : NULL;
}

/* Drops the entry whoever owns it, so a caller that must spare another interface's label checks
   the owner first, as disabling does. An unknown label is ignored. */
void ov_lspoam_remove_label(struct ov_lspoam_unconf_iface *c, uint32_t label)
{
    struct ov_lspoam_fwd_entry *e = hash_remove(c->fwd, &label);
    if (e)
        pal_mem_free(MTYPE_BFD_MPLS_FWD_TABLE_DATA, e);
}

/* Settles who receives packets for a label when two interfaces share it. Suppose A is the
   connected interface and B runs over it, both with label 16: if A came first the entry moves to
   B, and if B came first it stays with B, so B gets the packets in either order. */
void ov_lspoam_claim_label(struct ov_lspoam_unconf_iface *c, struct ov_bfd_iface *i, uint32_t label)
{
    int found = 0;
    struct ov_lspoam_fwd_entry *e = ov_lspoam_get_label_entry(c, label, &found);
    if (!e)
        return;
    /* A new, ownerless or already own entry is simply taken, which makes repeated claims by the
       same interface harmless. */
    if (!found || !e->owner || e->owner == i) {
        e->owner = i;
        return;
    }
    struct interface *a = iface_ifp(i), *b = iface_ifp(e->owner);
    ov_lspoam_logf(8, LSPOAM_TRC_ANY,
                   "This label %d for Interface: [id %u protocol_id: %s] is already installed for interface [id %u "
                   "protocol_id: %s]. Checking if label can be installed.\n",
                   label, a ? a->id : 0, a ? a->proto_id : "", b ? b->id : 0, b ? b->proto_id : "");
    if (c->owner && e->owner == c->owner) {
        /* The connected OAM interface gives a label to the interface that
         * runs over it. */
        ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                       "Connected interface was registered first. Now it has to be Unconnected iface with the same "
                       "label.\n");
        e->owner = i;
    } else if (c->owner) {
        /* The entry keeps its present owner here; the claimant still has the label in its own list
           but gets no packets for it. */
        ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                       "Unconnected interface was registered first. Now it has to be Connected iface with the same "
                       "label.\n");
    } else {
        /* With no connected OAM interface on the record there is no rule to prefer one claimant,
           so the first one keeps the label. */
        ov_lspoam_logf(4, LSPOAM_TRC_ANY, "Two unconnected Interfaces with the same Label. P2MP:Not Supported!\n");
    }
}

/* ---- timer arrays ----------------------------------------------------------- */

#define TARRAY_SPREAD OV_TARRAY_MODE_SPREAD
#define TARRAY_ONE_PERIOD 1

void ov_lspoam_iface_timer_arrays_create(struct ov_bfd_iface *i)
{
    /* Slot 0 marks the set as created, so enabling again does not take further references to the
       shared arrays. */
    if (i->tarrays[0])
        return;
    /* The detection time is the receive interval times the multiplier, for example 50 ms * 3 = 150
       ms. If either is zero the product is zero and slot 2 stays empty. */
    uint32_t detect = i->rx_ms * i->mult;
    if (i->tx_ms)
        i->tarrays[0] = ov_tarray_get(i->tx_ms, 100, TARRAY_SPREAD);
    if (i->slow_ms)
        i->tarrays[1] = ov_tarray_get(i->slow_ms, 100, TARRAY_SPREAD);
    if (detect)
        i->tarrays[2] = ov_tarray_get(detect, 10, TARRAY_ONE_PERIOD);
}

void ov_lspoam_iface_timer_arrays_release(struct ov_bfd_iface *i)
{
    for (int k = 0; k < 3; k++)
        if (i->tarrays[k]) {
            ov_tarray_release(i->tarrays[k]);
            /* Clearing the slot makes a second release do nothing and lets the next enabling
               create the arrays again. */
            i->tarrays[k] = NULL;
        }
}

/* ---- enabling and disabling -------------------------------------------------- */

static void open_sockets(struct ov_bfd_iface *i)
{
    /* Callers must have set con_ifindex and cleared pending before this: the link writers bind to
       that index, and the label step asserts that the interface is no longer pending. */
    ov_bfd_open_mpls_write_socket_per_uncon_iface(i);
    ov_bfd_open_mpls_implicit_null_write_socket_per_uncon_iface(i);
    ov_lspoam_install_pending_incoming_mpls_label_for_interface(i);
    ov_lspoam_open_ip_udp_read_write_socket_per_uncon_iface(i, LSPOAM_ECHO_PORT, 0, ov_lspoam_echo_socket_is_read(i));
    ov_lspoam_open_ip_udp_read_socket_for_bfd_per_uncon_iface(i, LSPOAM_BFD_PORT);
}

/* Each close skips a descriptor that is already -1, so this may run on an interface whose sockets
   were never opened. */
static void close_sockets(struct ov_bfd_iface *i)
{
    ov_lspoam_close_mpls_write_socket(i);
    ov_lspoam_close_implicit_null_write_socket(i);
    ov_lspoam_close_echo_udp_socket(i);
    ov_lspoam_close_bfd_udp_read_socket(i);
}

/* Up (3) unless S-BFD static initiators decide: they keep it at 3 only
 * while all of them are up. */
static void status_up(struct ov_bfd_iface *i)
{
    if (!i->bfd || !i->bfd->initiators || i->bfd->initiators->count == 0)
        ov_lspoam_iface_set_stat_status(i, OV_PSS_UP);
}

/* Records the label on the interface itself, apart from the shared table. This list is what later
   lets the labels be claimed again, and what disabling walks to find the entries to delete. */
static void note_label(struct ov_bfd_iface *i, uint32_t label)
{
    if (label == LSPOAM_LABEL_IMPLICIT_NULL)
        i->null_bits |= 0x01;
    if (label == LSPOAM_LABEL_EXPLICIT_NULL)
        i->null_bits |= 0x02;
    listnode_append(i->in_labels, LABEL_PTR(label));
}

/* Returns 1 when the interface is ready for use and 0 when it failed or still waits for the
   connected interface. A 0 with pending set is a normal result, finished later by the completion
   call. */
int ov_bfd_enable_mpls_on_interface(struct ov_bfd_iface *i, const uint32_t *labels, uint32_t count)
{
    struct interface *ifp = iface_ifp(i);
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (!ifp || !p)
        return 0;
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Enabling MPLS on Interface: %u protocol_id: %s. \n", ifp->id, ifp->proto_id);
    ov_lspoam_iface_stats_create(i);
    /* On an interface that is already enabled the call only adds labels. It must not reach the
       code below, which would count the same user twice and keep the record alive after the last
       disable. */
    if (i->mpls_enabled) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "MPLS is already enabled on Interface: %u protocol_id: %s. \n", ifp->id,
                       ifp->proto_id);
        for (uint32_t k = 0; k < count; k++)
            ov_lspoam_install_incoming_label(i, labels[k]);
        if (!i->pending)
            status_up(i);
        return !i->pending;
    }
    /* Set before the sockets are opened, because the UDP opener asserts it and the completion call
       ignores interfaces without it. */
    i->mpls_enabled = 1;
    ov_lspoam_iface_timer_arrays_create(i);
    ov_lspoam_lock(&p->con_lock);
    int created = 0;
    /* The created flag decides who asks for the kernel interface: the first user sends the
       request, and later users find the record and either use it at once or wait for the same
       answer. */
    struct ov_lspoam_unconf_iface *c = ov_lspoam_unconf_iface_get(i->con_id, i->con_name, 1, &created);
    if (!c) {
        ov_lspoam_unlock(&p->con_lock);
        i->pending = 1;
        return 0;
    }
    /* The count and the user list change together; disabling lowers the count only for an
       interface it finds in the list. */
    c->refcount++;
    listnode_append(c->users, i);
    /* The owner has to be known before the labels are claimed, since the claim compares against it
       to resolve a shared label. */
    if (same_key(i, c->id, c->proto_id))
        c->owner = i;
    for (uint32_t k = 0; k < count; k++) {
        note_label(i, labels[k]);
        ov_lspoam_claim_label(c, i, labels[k]);
    }
    /* Must be set before the request to the master thread: the answer can come back inside that
       call, and the completion ignores an interface that is not pending. */
    i->pending = 1;
    if (!created) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                       "Connected interface is already registered for MPLS.unconf_conn_if_data = %p , ifp = %p\n",
                       (void *)c, (void *)c->ifp);
        /* A non-null ifp means the kernel interface is up, so its index and pointer are copied,
           pending is cleared and only then are the sockets opened. */
        if (c->ifp) {
            ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Connected Interface is already UP. \n");
            i->con_ifindex = (int32_t)c->ifindex;
            i->con_ifp = c->ifp;
            i->pending = 0;
            open_sockets(i);
            status_up(i);
        } else {
            ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Connected Interface %u is not yet UP.\n", c->id);
        }
    } else {
        /* With workers the request goes to the master thread, so the caller has to be another
           thread than number 0. */
        MPLS_ASSERT(ov_lspoam_workers() == 0 || ov_lspoam_thread_index() != 0);
        ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                       "Calling ov_lspoam_ask_master_thread_to_bring_up_connected_interface_and_open_read_socket()\n");
        /* Without workers the master thread answers at once, which may
         * complete the enabling before this returns. */
        ov_lspoam_ask_master_thread_to_bring_up_connected_interface_and_open_read_socket(
            c->id, c->proto_id, ifp->id, ifp->proto_id, (uint32_t)ov_lspoam_thread_index());
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Connected Interface %u is used by %d interfaces.\n", c->id, c->refcount);
    ov_lspoam_unlock(&p->con_lock);
    /* Read again at the end because a synchronous answer may already have cleared it. */
    return !i->pending;
}

void ov_lspoam_complete_enabling_mpls_on_iface(struct ov_bfd_iface *i, struct interface *con_ifp,
                                               uint32_t con_ifindex)
{
    ov_lspoam_logf(6, LSPOAM_TRC_ANY, "ov_lspoam_complete_enabling_mpls_on_iface()\n");
    /* An answer can arrive after the interface was disabled, or a second time after it was
       completed. Both are dropped here, so sockets are not opened for an interface that no longer
       wants them. */
    if (!i->mpls_enabled || !i->pending)
        return;
    /* Cleared first, since opening the sockets reinstalls the labels and asserts that pending is
       off. */
    i->pending = 0;
    i->con_ifindex = (int32_t)con_ifindex;
    i->con_ifp = con_ifp;
    open_sockets(i);
    /* Picks up the automatic sessions that were parked when the connected interface went away;
       they need the sockets, so this comes last. */
    ov_lspoam_resume_auto_bfd_sessions(i);
}

int ov_bfd_disable_mpls_on_interface(struct ov_bfd_iface *i)
{
    struct interface *ifp = iface_ifp(i);
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    /* Done before the early return, so the descriptors are released even when there is no port or
       kernel interface to look the record up with. */
    close_sockets(i);
    if (!p || !ifp) {
        i->mpls_enabled = 0;
        return 1;
    }
    ov_lspoam_lock(&p->con_lock);
    struct ov_lspoam_unconf_iface *c = ov_lspoam_unconf_iface_get(i->con_id, i->con_name, 0, NULL);
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Disabling MPLS on Interface: %u protocol_id: %s. \n", ifp->id, ifp->proto_id);
    if (c)
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Found un-configured interface: %u protocol_id: %s. ref count %d\n", c->id,
                       c->proto_id, c->refcount);
    /* The list lookup protects the count: disabling an interface that is not a user, for instance
       a second time, must not take away a reference held by another one. */
    if (c && c->refcount > 0 && listnode_lookup(c->users, i)) {
        c->refcount--;
        listnode_remove_data(c->users, i);
        if (c->owner == i)
            c->owner = NULL;
        struct listnode *n;
        for (n = i->in_labels->head; n; n = n->next) {
            ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Deleting Label %d entry for Interface: %u protocol_id: %s. \n",
                           PTR_LABEL(n->data), ifp->id, ifp->proto_id);
            /* A label in this interface's list may have passed to the interface running over it,
               or never have been won. Only entries it still owns are deleted, so the other
               interface keeps receiving. */
            if (ov_lspoam_find_label_owner(c, PTR_LABEL(n->data)) == i)
                ov_lspoam_remove_label(c, PTR_LABEL(n->data));
        }
        if (c->refcount == 0) {
            if (ov_lspoam_workers() == 0) {
                /* Without workers the cleanup is called directly with the payload laid out by
                   hand: the id in host byte order in the first 4 bytes, then the protocol name.
                   The record is not used again after this. */
                uint8_t payload[LSPOAM_ITC_CLEANUP_SIZE] = {0};
                memcpy(payload, &c->id, 4);
                memcpy(payload + 4, c->proto_id, LSPOAM_NAME_SIZE);
                ov_lspoam_unconf_iface_remove(payload, sizeof payload);
            } else {
                MPLS_ASSERT(ov_lspoam_thread_index() != 0);
                ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Calling ov_lspoam_ask_master_thread_to_cleanup_unconf_iface()\n");
                ov_lspoam_ask_master_thread_to_cleanup_unconf_iface(c->id, c->proto_id);
            }
        }
    }
    /* Emptied only now, because the loop above needs the list to find the table entries. */
    list_remove_all(i->in_labels);
    i->null_bits = 0;
    ov_lspoam_iface_timer_arrays_release(i);
    if (i->bfd && i->bfd->responder) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Destroying SBFD responder for iface %s \n", ifp->name);
        /* The responder is found by its local index, which is read from it before the call deletes
           it. */
        ov_lspoam_sbfd_responder_delete(i, i->bfd->responder->local_index);
    }
    ov_lspoam_unlock(&p->con_lock);
    i->mpls_enabled = 0;
    i->pending = 0;
    i->con_ifp = NULL;
    /* -1 marks the index as unknown again, and the writers of an unconnected interface assert
       against it. */
    i->con_ifindex = -1;
    return 1;
}

/* The reverse of completing: the kernel interface went away but MPLS stays enabled. The labels and
   the place among the record's users are kept, so the completion call can restore everything when
   the interface returns. */
void ov_lspoam_send_iface_to_unconf_iface_info_pending_state(struct ov_bfd_iface *i)
{
    ov_lspoam_logf(6, LSPOAM_TRC_ANY, "ov_lspoam_send_iface_to_unconf_iface_info_pending_state()\n");
    i->con_ifp = NULL;
    i->con_ifindex = -1;
    i->pending = 1;
    close_sockets(i);
    ov_lspoam_park_auto_bfd_sessions(i);
}

/* ---- incoming labels ------------------------------------------------------------ */

int ov_lspoam_install_incoming_label(struct ov_bfd_iface *i, uint32_t label)
{
    struct interface *ifp = iface_ifp(i);
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    /* A refused label is not remembered, so the caller has to install it again or pass it when
       enabling. */
    if (!i->mpls_enabled || !ifp || !p) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "MPLS is not enabled for Interface: %u protocol_id: %s yet. Cannot install label.\n",
                       ifp ? ifp->id : 0, ifp ? ifp->proto_id : "");
        return 0;
    }
    ov_lspoam_lock(&p->con_lock);
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Request arrived to Install incoming outer label %d for Interface: %u protocol_id: %s.\n",
                   label, ifp->id, ifp->proto_id);
    /* Noted before the record is looked up, so that a label which cannot be claimed yet is still
       installed once the sockets are opened. The result is 0 in that case. */
    note_label(i, label);
    struct ov_lspoam_unconf_iface *c = ov_lspoam_unconf_iface_get(i->con_id, i->con_name, 0, NULL);
    int done = 0;
    if (c) {
        ov_lspoam_claim_label(c, i, label);
        done = 1;
    } else {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                       "Connected Interface information is not yet available. Can't install Incoming MPLS Label for "
                       "interface %s-%u right now.\n",
                       ifp->proto_id, ifp->id);
    }
    ov_lspoam_unlock(&p->con_lock);
    return done;
}

int ov_lspoam_uninstall_incoming_label(struct ov_bfd_iface *i, uint32_t label)
{
    struct interface *ifp = iface_ifp(i);
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (!i->mpls_enabled || !ifp || !p) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "MPLS is not enabled for Interface: %u protocol_id: %s yet. Cannot uninstall label. \n",
                       ifp ? ifp->id : 0, ifp ? ifp->proto_id : "");
        return 0;
    }
    ov_lspoam_lock(&p->con_lock);
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Un-Installing incoming outer label %d for Interface: %u protocol_id: %s. \n\n",
                   label, ifp->id, ifp->proto_id);
    /* The null-label bits mirror the list and are cleared with it: bit 0 for implicit null, bit 1
       for explicit null. */
    if (label == LSPOAM_LABEL_IMPLICIT_NULL)
        i->null_bits &= (uint8_t)~0x01;
    if (label == LSPOAM_LABEL_EXPLICIT_NULL)
        i->null_bits &= (uint8_t)~0x02;
    /* The value is searched in its stored form, so the plain label would not match. */
    listnode_remove_data(i->in_labels, LABEL_PTR(label));
    struct ov_lspoam_unconf_iface *c = ov_lspoam_unconf_iface_get(i->con_id, i->con_name, 0, NULL);
    if (c)
        ov_lspoam_remove_label(c, label);
    ov_lspoam_unlock(&p->con_lock);
    return 1;
}

void ov_lspoam_install_pending_incoming_mpls_label_for_interface(struct ov_bfd_iface *i)
{
    struct interface *ifp = iface_ifp(i);
    /* Guards the order in the callers: labels are reinstalled only after the connected interface
       is known. */
    MPLS_ASSERT(!i->pending);
    if (i->in_labels->count == 0) {
        ov_lspoam_logf(8, LSPOAM_TRC_ANY, "No incoming Labels pending to install for interface: %s-%u\n",
                       ifp ? ifp->proto_id : "", ifp ? ifp->id : 0);
        return;
    }
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (!p)
        return;
    /* Enabling gets here with this lock already held by the same thread, so the lock has to allow
       nested use. */
    ov_lspoam_lock(&p->con_lock);
    struct ov_lspoam_unconf_iface *c = ov_lspoam_unconf_iface_get(i->con_id, i->con_name, 0, NULL);
    MPLS_ASSERT(c != NULL);
    struct listnode *n;
    /* Claims made while enabling are repeated here without effect, as the entry already belongs to
       this interface; a label noted while no record was found gets its entry now. */
    for (n = i->in_labels->head; n; n = n->next)
        ov_lspoam_claim_label(c, i, PTR_LABEL(n->data));
    ov_lspoam_unlock(&p->con_lock);
}

/* ---- delete all OAM ------------------------------------------------------------- */

int ov_lspoam_delete_all_oam_on_interface(struct ov_bfd_iface *i)
{
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Trigger received to delete all oam on interface. OAM Services will be disabled.\n");
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    struct bintree *tree = i->tunnels.access_point_two.ov_lspoam_fec_tree;
    /* Services are only collected during the walk and freed at the end, because the tree entries
       still point at them. */
    struct list *services = list_create();
    if (tree) {
        for (struct bintree_node *n = bintree_first(tree); n; n = bintree_next_inorder(n)) {
            struct ov_lspoam_tunnel_fec_entry *fec = n->data;
            struct ov_lspoam_svc *in = fec->ingress ? ov_lspoam_service_of(fec->ingress) : NULL;
            struct ov_lspoam_svc *eg = fec->egress ? ov_lspoam_service_of(fec->egress) : NULL;
            /* Ingress and egress share the tunnel, so either one will do; an entry with neither
               has nothing to stop and is skipped. */
            struct ov_lspoam_tunnel *tun = in ? in->tunnel : eg ? eg->tunnel : NULL;
            char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
            if (!tun)
                continue;
            ov_lspoam_fec_text(tun, text, sizeof text);
            if (in) {
                ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                               "[Rtr%u:LSP %s]Ingress Tunnel Found. All services will be stopped. Tunnel will be removed "
                               "from OAM\n",
                               i->router_id, text);
                /* Only provider tunnels that hold a registration have a label request to withdraw.
                   The outgoing request is keyed by both tunnel addresses, the incoming one by the
                   first alone, and the pointer is cleared so it is not withdrawn twice. */
                if ((tun->flags & LSPOAM_TUN_PROVIDER) && t && t->out_labels && in->registration) {
                    struct ov_mpls_addr a, b;
                    ov_lspoam_tunnel_addr_prefix(tun, tun->first, &a);
                    ov_lspoam_tunnel_addr_prefix(tun, tun->second, &b);
                    delete_out_label_request(t->out_labels, &a, &b, in->registration);
                    in->registration = NULL;
                }
            }
            if (eg) {
                ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                               "[Rtr%u:LSP %s]Egress Tunnel Found. All services will be stopped. Tunnel will be removed "
                               "from OAM\n",
                               i->router_id, text);
                if ((tun->flags & LSPOAM_TUN_PROVIDER) && t && t->in_labels && eg->registration) {
                    struct ov_mpls_addr a;
                    ov_lspoam_tunnel_addr_prefix(tun, tun->first, &a);
                    delete_in_label_request(t->in_labels, &a, eg->registration);
                    eg->registration = NULL;
                }
            }
            /* Runs while the tree still holds the entry, and only if at least one side was ready. */
            if ((in && ov_lspoam_fec_tunnels_ready(in)) || (eg && ov_lspoam_fec_tunnels_ready(eg)))
                ov_lspoam_disable_services_on_fec(fec, 0);
            if (services && in)
                listnode_append(services, in);
            if (services && eg)
                listnode_append(services, eg);
        }
    }
    /* The four indexes are dropped and created again empty, which leaves the interface usable for
       new tunnels. */
    ov_mpls_oam_tunnel_accessor_via_label_free(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_free(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_free(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_fec_free(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_create(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_fec_create(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_label_create(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_create(&i->tunnels);
    /* Freed after the indexes, so no index leads to a service that is gone. */
    if (services) {
        struct listnode *n;
        struct ov_lspoam_svc *svc;
        LIST_LOOP(services, svc, n)
        {
            ov_lspoam_service_free(svc);
        }
        list_destroy(services);
    }
    return 1;
}
