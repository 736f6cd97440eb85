// Behaviours not written yet stand still. Each family's file replaces its
// block here when it lands.
#include "actors/behaviours.h"




