// Placeholder bodies until this module is written.
#include "stage/mapdraw.h"

void drawMap([[maybe_unused]] bool thumbnail) {}
void drawStartMarker() {}
void drawAttributeOverlay([[maybe_unused]] bool thumbnail, [[maybe_unused]] uint32_t mask) {}
void drawMarkerPreview([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int typeIndex) {}
