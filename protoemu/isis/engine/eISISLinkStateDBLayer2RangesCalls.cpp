// What the layer-2 range removal needs of the layer-2 records before their
// own code is here: the records free the items they still own.
#include "eISISL2RangeRecord.h"

L2RangeRecord::~L2RangeRecord()
{
    for (L2RangeItem* item : items) delete item;
}
