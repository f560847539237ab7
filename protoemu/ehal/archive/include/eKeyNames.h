// The process-wide name lists behind the numbered record types the library
// and its host exchange, and the queue of start-up functions the units
// register while the library is loaded.
//
// A record type is a position in a name list. The library numbers the
// records it writes by RegisteredKeyNames (handed to the host when it
// initialises the library); it reads the host's records through the host's
// own list, RegisteredStatNames; the records of global message 38 are read
// through GlobalMessageKeyNames. Names, not numbers, are what both sides
// share.
#pragma once

#include <vector>

using EmProto_NameList = std::vector<const char*>;
using EmProto_InitCallback = void (*)();

// Each list is created empty on first use and lives until the process
// exits. The pointers are not owned: registered key names are literals of
// the registering units; host-supplied names point into a buffer the
// receiving port keeps.
EmProto_NameList& RegisteredKeyNames();
EmProto_NameList& RegisteredStatNames();
EmProto_NameList& GlobalMessageKeyNames();
// The same list as GlobalMessageKeyNames, under the name the port code uses.
inline EmProto_NameList& RegisteredRecordNames2() { return GlobalMessageKeyNames(); }
std::vector<EmProto_InitCallback>& RegisteredInitCallbacks();

// Gives `name` its key id and stores it in `keyId`: the position of the
// name's first registration in RegisteredKeyNames (names compared by their
// text), appending it when new. A null name leaves -1 and registers
// nothing. Ids are dense from 0 and never change for the life of the
// process. Not locked: the units register on the loading thread.
void RegisterKeyName(int& keyId, const char* name);
inline void RegisterKeyName(int* keyId, const char* name)
{
    if (keyId != nullptr) RegisterKeyName(*keyId, name);
}

// The key id of a registered name (by its text); -1 when it has none.
int FindKeyId(const char* name);

// The value of a key id variable: the position of its name.
inline int GetKeyId(const int& keyId) { return keyId; }

// The name at position `id` of `names`; "" for a position past the end (or
// negative) and for a null entry.
const char* NameAt(const EmProto_NameList& names, long long id);
inline const char* KeyNameOf(long long id) { return NameAt(RegisteredKeyNames(), id); }

void RegisterInitCallback(EmProto_InitCallback callback);
// Runs every queued function in the order queued; the queue is kept, so a
// second run calls them all again (the handler tables they fill are
// rebuilt with the same contents).
void RunInitCallbacks();
