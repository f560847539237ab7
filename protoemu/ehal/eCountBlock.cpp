#include "eCountBlock.h"

ECountedPtr::CountBlock* ECountedPtr::NewCountBlock()
{
    return new CountBlock{1, nullptr};
}

void ECountedPtr::FreeCountBlock(CountBlock* block)
{
    delete block;
}
