// The bodies the interface-model classes on field rows share. A class
// derives from the parts it has and declares its rows as
// `static const EmProto_eHal::ConfigFields<Class>& Fields();`: the
// archive, the swap and the edit are then its rows' walks, and Assign and
// Reset the announced replacement, one body for all of them.
#pragma once

#include "eArchive.h"
#include "eConfigFields.h"
#include "eReplaceAnnounced.h"

// Where a read starts: on the object as it is (what the archive leaves out
// stays), or from the class's own Reset, so that a class whose reset is
// announced lets the hooks see what the read drops.
enum class EmProto_ERowsRead { kOntoHeld, kAfterReset };

template <class C, EmProto_ERowsRead kRead = EmProto_ERowsRead::kOntoHeld>
struct EmProto_ERowsArchive {
    void SerializeOut(EmProto_EArchive& ar) const { C::Fields().Write(static_cast<const C&>(*this), ar); }
    void SerializeIn(EmProto_EArchive& ar)
    {
        if constexpr (kRead == EmProto_ERowsRead::kAfterReset) static_cast<C&>(*this).Reset();
        C::Fields().Read(static_cast<C&>(*this), ar);
    }
};

template <class C>
struct EmProto_ERowsSwap {
    void Swap(C& other) { C::Fields().Swap(static_cast<C&>(*this), other); }
};

template <class C>
struct EmProto_ERowsEdit {
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return C::Fields().Edit(static_cast<C&>(*this), first, last, ar);
    }
};

// Assign and Reset tell the hooks first (`Announce`, with the new
// contents beside the old), then take the new contents by exchange, so
// that what the rows do not copy (the owner link) stays.
template <class C, auto Announce>
struct EmProto_ERowsAnnounced {
    void Assign(const C& other) { EmProto_ReplaceAnnounced(static_cast<C&>(*this), other, Announce); }
    void Reset() { EmProto_ReplaceAnnounced(static_cast<C&>(*this), C(), Announce); }
};
