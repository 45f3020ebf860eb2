#include "tu_types.h"

bool tu_types_validate()
{
	// The bit reader assembles little-endian numbers byte by byte into these types.
	return sizeof(Uint8) == 1 && sizeof(Uint16) == 2 && sizeof(Uint32) == 4 && sizeof(Uint64) == 8 &&
		   sizeof(Sint16) == 2 && sizeof(float) == 4 && sizeof(double) == 8;
}
