/* Facts of the port card read from its files (port range, multi-NIC mode,
 * card type), device tuning, marker files, name tables, and the label
 * tracker's payload records. Missing files give the documented defaults. */
#ifndef MCORE_OV_PORT_INFO_H
#define MCORE_OV_PORT_INFO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int ov_is_file_exist_in_nfs(const char *name);
int ov_port_count(void);
int ov_port_base(void);
int ov_multinic_active(void);
int ov_multinic_mode(void);
int ov_card_type(void);
int ov_card_type_is_240(void);
int ov_card_variant_is_255(void);
int ov_multinic_tune_devices(int with_burst, int burst, int with_mask, unsigned mask);

const char *ov_module_name(int id);
const char *ov_daemon_name(int id);
const char *ov_log_level_name(int level);

int ov_set_port_ioctl(int fd);

struct ov_label_payload {
    uint8_t *data;
    size_t size;
};

struct ov_label_batch {
    uint32_t id;
    uint32_t count;
    struct ov_label_payload payload[3];
};

struct ov_label_batch *ov_label_batch_new(uint32_t id, uint32_t count);
void ov_label_batch_set_payload1(struct ov_label_batch *b, const void *data, size_t size);
void ov_label_batch_set_payload2(struct ov_label_batch *b, const void *data, size_t size);
void ov_label_batch_set_payload3(struct ov_label_batch *b, const void *data, size_t size);
void ov_label_batch_free(struct ov_label_batch *b);

#ifdef __cplusplus
}
#endif

#endif
