/* Target FEC Stack sub-TLVs of MPLS LSP ping (RFC 8029) as the MPLS OAM
 * daemon keeps them: builders, the pseudowire copy used when an echo request
 * is built, and the text form shown in traces, learned information and the
 * tunnel database dump. */
#ifndef OVBASE_OV_MPLS_OAM_FEC_H
#define OVBASE_OV_MPLS_OAM_FEC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sub-TLV types. */
#define OV_MPLS_OAM_FEC_LDP_IPV4 1
#define OV_MPLS_OAM_FEC_RSVP_IPV4 3
#define OV_MPLS_OAM_FEC_BGP_L2VPN 8
#define OV_MPLS_OAM_FEC_128_DEPRECATED 9
#define OV_MPLS_OAM_FEC_128 10
#define OV_MPLS_OAM_FEC_129 11
#define OV_MPLS_OAM_FEC_SBFD_STATIC_INITIATOR 17

/* The largest record: type 11, 4 header bytes and 32 value bytes. */
#define OV_MPLS_OAM_FEC_MAX_SIZE 36
/* Room callers give the text form. */
#define OV_MPLS_OAM_FEC_TEXT_SIZE 200

/* One sub-TLV: type and value length, then the value laid out as on the
 * wire. IPv4 addresses are in network order, every other field in host
 * order. Offsets below count from the start of the record. */
struct ov_mpls_oam_fec_tlv {
    uint16_t type;
    uint16_t length;
    uint8_t value[OV_MPLS_OAM_FEC_MAX_SIZE - 4];
};

/* Renders the sub-TLV, then the checks it fails, into buf (always
 * NUL-terminated when size > 0, cut to size - 1 characters). Returns 0. */
int ov_mpls_oam_fec_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *buf, size_t size);

/* Renderers per type, each appending to out (of room size). */
void ov_mpls_oam_fec_ldp_ipv4_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out, size_t size);
void ov_mpls_oam_fec_rsvp_ipv4_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out, size_t size);
void ov_mpls_oam_fec_bgp_l2vpn_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out, size_t size);
void ov_mpls_oam_fec_128_deprecated_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out,
                                              size_t size);
void ov_mpls_oam_fec_128_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out, size_t size);
void ov_mpls_oam_fec_129_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out, size_t size);
void ov_mpls_oam_fec_sbfd_static_initiator_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out,
                                                     size_t size);

/* Builders: each fills the whole record, padding and must-be-zero fields
 * zero. Addresses are given in network order. */
void ov_mpls_oam_fec_ldp_ipv4_set(struct ov_mpls_oam_fec_tlv *fec, uint32_t prefix, uint8_t prefix_len);
void ov_mpls_oam_fec_rsvp_ipv4_set(struct ov_mpls_oam_fec_tlv *fec, uint32_t end_point, uint16_t tunnel_id,
                                   uint32_t sender, uint16_t lsp_id);
void ov_mpls_oam_fec_bgp_l2vpn_set(struct ov_mpls_oam_fec_tlv *fec, const uint8_t rd[8],
                                   uint16_t sender_ve_id, uint16_t receiver_ve_id, uint16_t encap);
void ov_mpls_oam_fec_128_deprecated_set(struct ov_mpls_oam_fec_tlv *fec, uint32_t remote_pe,
                                        uint32_t pw_id, uint16_t pw_type);
void ov_mpls_oam_fec_128_set(struct ov_mpls_oam_fec_tlv *fec, uint32_t sender_pe, uint32_t remote_pe,
                             uint32_t pw_id, uint16_t pw_type);
void ov_mpls_oam_fec_129_set(struct ov_mpls_oam_fec_tlv *fec, uint32_t sender_pe, uint32_t remote_pe,
                             uint16_t pw_type, const uint32_t agi[2], uint32_t saii, uint32_t taii);
void ov_mpls_oam_fec_sbfd_static_initiator_set(struct ov_mpls_oam_fec_tlv *fec, uint32_t value);

/* Turns the fields other than IPv4 addresses (tunnel and LSP ids,
 * VE ids, encapsulation, PW id and type, AGI, SAII, TAII, the initiator
 * index, must-be-zero words) between the wire's big-endian order and the
 * record's host order, by the record's type; the conversion is its own
 * inverse. Type, length and unknown types are left alone. */
void ov_mpls_oam_fec_flip_order(struct ov_mpls_oam_fec_tlv *fec);

/* Copies a pseudowire sub-TLV (types 8, 10, 11) field by field and stores
 * the bytes it takes in an echo request (20, 20, 36). Any other type:
 * nothing copied, *size = 0, returns -1; else 0. */
int ov_mpls_oam_fec_pw_copy(const struct ov_mpls_oam_fec_tlv *fec, struct ov_mpls_oam_fec_tlv *copy,
                            uint32_t *size);

#ifdef __cplusplus
}
#endif

#endif
