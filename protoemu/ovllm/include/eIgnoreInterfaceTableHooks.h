// Where objects of the interface model announce when nobody listens: an
// item outside any table, a table without hooks, a sub-object without an
// owning item. All of them reach the one shared ignore instance.
#pragma once

#include "eInterfaceTableHooks.h"

// Accepts every notification and does nothing (every notification of the
// interface is empty unless overridden).
class EmProto_EIgnoreInterfaceTableHooks : public EmProto_EInterfaceTableHooks {
public:
    // Created on first use and never destroyed: objects torn down during
    // exit may still announce.
    static EmProto_EIgnoreInterfaceTableHooks& Instance();
};

// The hooks of the table that holds the item, or the ignore instance when
// there is no item or it is in no table.
EmProto_EInterfaceTableHooks& EmProto_HooksOf(const EmProto_EInterfaceItem* owner);
// The table's hooks, or the ignore instance for no table.
EmProto_EInterfaceTableHooks& EmProto_HooksOf(const EmProto_EInterfaceTable* table);
