// Drawing the map and its backdrop, and the editor overlays.
#pragma once

#include <cstdint>

void drawMap(bool thumbnail);
void drawStartMarker();
void drawAttributeOverlay(bool thumbnail, uint32_t mask);
void drawMarkerPreview(int x, int y, int typeIndex);
