// EAttachList: a locked list of counted references to children that point
// back to the list they are attached to. The list holds one count of every
// child it holds, so an attached child lives at least as long as its entry.
//
// Locks: the list's write lock guards the entries; a child's own lock guards
// its back pointer. The list takes the reference lock of ECountedPtr (to copy
// or release a reference) and a child's lock only while it holds its own,
// one at a time, never one inside the other.
#pragma once

#include <list>

#include "eCountedPtr.h"
#include "eTimerList.h"

template <class Child>
class EAttachList;

// The part of a child that an attach list sets: the list the child is
// attached to, null when it is attached nowhere. Child derives from it.
template <class Child>
class EAttachListChild {
public:
    EAttachListChild(const EAttachListChild&) = delete;
    EAttachListChild& operator=(const EAttachListChild&) = delete;
    virtual ~EAttachListChild() = default;

    EAttachList<Child>* GetAttachList() const
    {
        m_ownerLock.ReadLock();
        EAttachList<Child>* owner = m_owner;
        m_ownerLock.ReadUnlock();
        return owner;
    }

protected:
    EAttachListChild() = default;

private:
    friend class EAttachList<Child>;

    void SetAttachList(EAttachList<Child>* owner)
    {
        m_ownerLock.WriteLock();
        m_owner = owner;
        m_ownerLock.WriteUnlock();
    }

    mutable EmProto_eHal::EmProto_ReadWriteLock m_ownerLock;
    EAttachList<Child>* m_owner = nullptr;  // guarded by m_ownerLock; not owned
};

template <class Child>
class EAttachList {
public:
    using Ref = ECountedPtr<Child>;
    using Entries = std::list<Ref>;  // newest first

    EAttachList() = default;
    EAttachList(const EAttachList&) = delete;
    EAttachList& operator=(const EAttachList&) = delete;
    // Children that outlive the list (other references keep them) point
    // nowhere afterwards.
    ~EAttachList()
    {
        WriteGuard guard(m_lock);
        while (!m_entries.empty()) {
            Ref dropped = std::move(m_entries.front());
            m_entries.pop_front();
            dropped->SetAttachList(nullptr);
            dropped.Release();
        }
    }

    // Adds a count of the child at the front and points the child at this
    // list; a child already attached here changes nothing. An empty
    // reference names no child to point back and is passed over.
    void Attach(const Ref& ref)
    {
        if (!ref) return;
        WriteGuard guard(m_lock);
        for (const Ref& entry : m_entries) {
            if (entry.Get() == ref.Get()) return;
        }
        m_entries.push_front(ref);
        ref->SetAttachList(this);
    }

    // Removes the child's first entry, if any.
    void Detach(const Ref& ref)
    {
        WriteGuard guard(m_lock);
        DetachLocked(m_entries, ref);
    }

    // Detach for a caller that holds the list's write lock: the child points
    // nowhere, then the entry's count is released (the last one deletes the
    // child).
    static void DetachLocked(Entries& entries, const Ref& ref)
    {
        // Taken first: `ref` may be the very entry that goes.
        const Child* child = ref.Get();
        if (child == nullptr) return;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->Get() != child) continue;
            (*it)->SetAttachList(nullptr);
            Ref dropped = std::move(*it);
            entries.erase(it);
            dropped.Release();
            return;
        }
    }

    // For DetachLocked: the lock to hold and the entries it guards.
    EmProto_eHal::EmProto_ReadWriteLock& GetLock() { return m_lock; }
    Entries& GetEntries() { return m_entries; }

private:
    class WriteGuard {
    public:
        explicit WriteGuard(EmProto_eHal::EmProto_ReadWriteLock& lock) : m_guarded(lock) { m_guarded.WriteLock(); }
        ~WriteGuard() { m_guarded.WriteUnlock(); }
        WriteGuard(const WriteGuard&) = delete;
        WriteGuard& operator=(const WriteGuard&) = delete;

    private:
        EmProto_eHal::EmProto_ReadWriteLock& m_guarded;
    };

    EmProto_eHal::EmProto_ReadWriteLock m_lock;
    Entries m_entries;  // guarded by m_lock
};
