#include "PortType.h"

int IsLegacyPppMessage(int type)
{
    switch (type) {
    case 1: case 2: case 3: case 4: case 5:
    case 8: case 9: case 10: case 11:
    case 13:
        return 1;
    default:
        return 0;
    }
}
