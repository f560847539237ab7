// Linked into the test programs that run ports: the library's protocols are
// registered before the first test makes one.
#include "eProtocols.h"

namespace {

struct Registration {
    Registration() { EmProto_RegisterProtocols(); }
} g_registration;

}  // namespace
