#include "ePortable.h"
#include "eThreadSafety.h"

class Counter {
public:
    void Add()
    {
        EmProto_EAutoLock held(lock);
        ++count;
    }

private:
    EmProto_ELock lock;
    int count EM_GUARDED_BY(lock) = 0;
};

void Use()
{
    Counter counter;
    counter.Add();
}
