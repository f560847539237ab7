#include "eIgnoreInterfaceTableHooks.h"

EmProto_EIgnoreInterfaceTableHooks& EmProto_EIgnoreInterfaceTableHooks::Instance()
{
    static auto* instance = new EmProto_EIgnoreInterfaceTableHooks;
    return *instance;
}
