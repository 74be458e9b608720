// GEcho's area file moved to common/gecho_areas.h, as the counting program
// reads it too; this name stays for the code that still includes it here.
#ifndef TORV_UTILITY_GECHO_AREAS_H_
#define TORV_UTILITY_GECHO_AREAS_H_

#include "common/gecho_areas.h"

#endif  // TORV_UTILITY_GECHO_AREAS_H_
