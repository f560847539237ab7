/* The MPLS OAM daemon's configured tunnels (LSPs and pseudowires, ingress or
 * egress end) and the four indexes ("access points") that find a tunnel by
 * its unique id, its target FEC, an MPLS label or a local BFD
 * discriminator. A tunnel counts the index slots that name it and is freed
 * when the last one lets go. One database per OAM interface; it belongs to
 * the interface's thread. */
#ifndef MCORE_OV_LSPOAM_TUNNEL_DB_H
#define MCORE_OV_LSPOAM_TUNNEL_DB_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OV_LSPOAM_DB_ASSERT_FILE "/shared/port/lspoam_db_assert_%d_%b_%G_%I_%M_%S_%P.txt"

/* Tunnel types; bit 0 set is the egress end. */
#define OV_LSPOAM_TUNNEL_EGRESS_BIT 0x1u
enum ov_lspoam_tunnel_type {
    OV_LSPOAM_TUNNEL_INGRESS_BGP_L2VPN_PW = 256,
    OV_LSPOAM_TUNNEL_EGRESS_BGP_L2VPN_PW = 257,
    OV_LSPOAM_TUNNEL_INGRESS_LDP_FEC128_PW = 512,
    OV_LSPOAM_TUNNEL_EGRESS_LDP_FEC128_PW = 513,
    OV_LSPOAM_TUNNEL_INGRESS_LDP_FEC129_PW = 1024,
    OV_LSPOAM_TUNNEL_EGRESS_LDP_FEC129_PW = 1025,
    OV_LSPOAM_TUNNEL_INGRESS_LDP_IPV4_LSP = 2048,
    OV_LSPOAM_TUNNEL_EGRESS_LDP_IPV4_LSP = 2049,
    OV_LSPOAM_TUNNEL_INGRESS_RSVP_IPV4_LSP = 4096,
    OV_LSPOAM_TUNNEL_EGRESS_RSVP_IPV4_LSP = 4097
};

/* Services, bit n of the services bitmap. */
enum ov_lspoam_service {
    OV_LSPOAM_SERVICE_LSP_PING = 0,
    OV_LSPOAM_SERVICE_LSP_TRACEROUTE = 1,
    OV_LSPOAM_SERVICE_LSP_BFD = 2,
    OV_LSPOAM_SERVICE_VCCV_PING = 3,
    OV_LSPOAM_SERVICE_VCCV_BFD = 4,
    OV_LSPOAM_SERVICE_COUNT = 5
};

typedef void (*ov_lspoam_service_release_fn)(void *data);

struct ov_lspoam_tunnel_fec_entry;

struct ov_lspoam_configured_tunnel {
    uint32_t unique_tunnel_id; /* 0: none */
    struct ov_lspoam_tunnel_fec_entry *fec_entry;
    uint32_t tunnel_type;
    uint8_t services;
    uint32_t refcount; /* index slots naming the tunnel */
    uint8_t cc;
    uint8_t cv;
    void *service_data[OV_LSPOAM_SERVICE_COUNT];
    ov_lspoam_service_release_fn service_release[OV_LSPOAM_SERVICE_COUNT];
    void *creator_ref;
};

/* A FEC as 32-bit words holding one target-FEC sub-TLV record. */
struct ov_lspoam_fec_key {
    uint32_t size; /* in words */
    uint32_t *fec;
};

struct ov_lspoam_tunnel_fec_entry {
    struct ov_lspoam_fec_key key; /* its own copy of the words */
    void *parent_iface;
    struct ov_lspoam_configured_tunnel *ingress;
    struct ov_lspoam_configured_tunnel *egress;
};

struct ov_lspoam_tunnel_key_entry {
    uint32_t unique_tunnel_id;
    struct ov_lspoam_configured_tunnel *ingress;
    struct ov_lspoam_configured_tunnel *egress;
};

/* Label and BFD discriminator entries. */
struct ov_lspoam_tunnel_u32_entry {
    uint32_t key;
    struct ov_lspoam_configured_tunnel *tunnel;
};

struct bintree;

struct ov_lspoam_access_point_one { struct bintree *ov_lspoam_unique_tunnel_id_tree; };
struct ov_lspoam_access_point_two { struct bintree *ov_lspoam_fec_tree; };
struct ov_lspoam_access_point_label { struct bintree *ov_lspoam_label_tree; };
struct ov_lspoam_access_point_bfd { struct bintree *ov_lspoam_bfd_disc_tree; };

struct ov_lspoam_tunnel_db {
    uint32_t last_unique_tunnel_id;
    struct ov_lspoam_access_point_one access_point_one;
    struct ov_lspoam_access_point_two access_point_two;
    struct ov_lspoam_access_point_label access_point_label;
    struct ov_lspoam_access_point_bfd access_point_bfd;
};

/* Index creation (0, or -1 without memory) and release with every entry. */
int ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_create(struct ov_lspoam_tunnel_db *db);
void ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_free(struct ov_lspoam_tunnel_db *db);
int ov_mpls_oam_tunnel_accessor_via_fec_create(struct ov_lspoam_tunnel_db *db);
void ov_mpls_oam_tunnel_accessor_via_fec_free(struct ov_lspoam_tunnel_db *db);
int ov_mpls_oam_tunnel_accessor_via_label_create(struct ov_lspoam_tunnel_db *db);
void ov_mpls_oam_tunnel_accessor_via_label_free(struct ov_lspoam_tunnel_db *db);
int ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_create(struct ov_lspoam_tunnel_db *db);
void ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_free(struct ov_lspoam_tunnel_db *db);

/* A new tunnel in the FEC index and, with register_id, in the tunnel-id
 * index; NULL when the FEC has a tunnel of this end already (nothing
 * changes) or memory ran out. service_data and service_release are arrays
 * of OV_LSPOAM_SERVICE_COUNT (or NULL). */
struct ov_lspoam_configured_tunnel *ov_mpls_oam_configured_tunnel_create(
    void *parent_iface, uint32_t tunnel_type, uint8_t requested_services, void *const *service_data,
    void *creator_ref, const struct ov_lspoam_fec_key *fec_key, int register_id,
    const ov_lspoam_service_release_fn *service_release, struct ov_lspoam_tunnel_db *db);
/* Removes the ingress (egress == 0) or egress end of a FEC from both indexes. */
void ov_mpls_oam_configured_tunnel_destroy(int egress, const struct ov_lspoam_fec_key *fec_key,
                                           struct ov_lspoam_tunnel_db *db);
void ov_mpls_oam_configured_tunnel_clean(struct ov_lspoam_configured_tunnel *tunnel);
uint32_t ov_mpls_oam_configured_tunnel_refcount_decr(struct ov_lspoam_configured_tunnel *tunnel);

struct ov_lspoam_tunnel_fec_entry *ov_mpls_oam_tunnel_accessor_via_fec_find(
    struct ov_lspoam_tunnel_db *db, const struct ov_lspoam_fec_key *fec_key);
struct ov_lspoam_tunnel_key_entry *ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_find(
    struct ov_lspoam_tunnel_db *db, uint32_t unique_tunnel_id);

/* Add returns the new entry, or the existing one unchanged when the key is
 * present (NULL without memory); delete releases the entry (0, or -1 when
 * the key is absent). */
struct ov_lspoam_tunnel_u32_entry *ov_mpls_oam_tunnel_accessor_via_label_add(
    struct ov_lspoam_tunnel_db *db, uint32_t label, struct ov_lspoam_configured_tunnel *tunnel);
struct ov_lspoam_tunnel_u32_entry *ov_mpls_oam_tunnel_accessor_via_label_find(struct ov_lspoam_tunnel_db *db,
                                                                              uint32_t label);
int ov_mpls_oam_tunnel_accessor_via_label_delete(struct ov_lspoam_tunnel_db *db, uint32_t label);
struct ov_lspoam_tunnel_u32_entry *ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_add(
    struct ov_lspoam_tunnel_db *db, uint32_t disc, struct ov_lspoam_configured_tunnel *tunnel);
struct ov_lspoam_tunnel_u32_entry *ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_find(
    struct ov_lspoam_tunnel_db *db, uint32_t disc);
int ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_delete(struct ov_lspoam_tunnel_db *db, uint32_t disc);

/* Slot operations of create and destroy. */
void ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_add_node(struct ov_lspoam_tunnel_db *db,
                                                               struct ov_lspoam_configured_tunnel *tunnel);
void ov_mpls_oam_tunnel_accessor_via_fec_remove_tunnel_from_node(struct ov_lspoam_tunnel_db *db, int egress,
                                                                 const struct ov_lspoam_fec_key *fec_key);
void ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_remove_tunnel_from_node(
    struct ov_lspoam_tunnel_db *db, int egress, uint32_t unique_tunnel_id);

/* Dumps. */
void ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_to_string(struct ov_lspoam_tunnel_db *db, FILE *out);
void ov_mpls_oam_tunnel_accessor_via_fec_to_string(struct ov_lspoam_tunnel_db *db, FILE *out);
void ov_mpls_oam_tunnel_accessor_via_label_to_string(struct ov_lspoam_tunnel_db *db, FILE *out);
void ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_to_string(struct ov_lspoam_tunnel_db *db, FILE *out);
void ov_mpls_oam_configured_tunnel_to_string(const struct ov_lspoam_configured_tunnel *tunnel, FILE *out);
/* "LSP Ping: Bitmap ON, Data Available, ..." into text (of room size). */
void get_tunnel_services_as_string(const struct ov_lspoam_configured_tunnel *tunnel, char *text, size_t size);
const char *ov_lspoam_tunnel_type_text(uint32_t tunnel_type);

#ifdef __cplusplus
}
#endif

#endif
