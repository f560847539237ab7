// Hardware transmit timestamps of the interfaces' write sockets, through
// the framework's timestamp service.
#include "ov_txtimestamp.h"

extern "C" int ov_tpoam_hw_tx_timestamps_on(int fd) { return ov_txtimestamp_set_socket(fd); }
