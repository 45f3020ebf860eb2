/*
 * Both calls return at once without reading the file name.
 */
#include "MediaPlayerIPhone.h"

void MediaPlayerIPhone::playMovie(const char*)
{
}

void MediaPlayerIPhone::stopMovie()
{
}
