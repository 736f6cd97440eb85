// The kit font behind drawKitString: a 12-pixel Gothic face found on the
// system or shipped with the game, rendered by FreeType without anti-aliasing (so the same pixels
// come out on every run), each glyph edged by one pixel. Glyphs are rendered
// once on first use and kept.
#pragma once

#include <cstdint>
#include <string>

// Where the face comes from: the system's Japanese Gothic face, else the
// one shipped in the game's content folder, else none (the Japanese lines
// are left blank, and a notice goes to stderr once).
enum class KitFontSource { None, System, Shipped };
constexpr const char* kShippedFontName = "fonts/ipag.ttf";

bool kitFontReady();         // a face was found and opened (opens it on first call)
KitFontSource kitFontSource();
std::string kitFontPath();   // file of the face in use, "" when none
int kitFontCachedGlyphs();   // glyphs rendered so far
// Code points of the string (other than spaces) that the face has no glyph for.
int kitFontMissingGlyphs(const char* utf8);
// Width in pixels that drawKitString advances over the string.
int kitStringAdvance(const char* utf8);
// Tests: the lookup of the system's face (nullptr: the system's own), and
// a fresh start that looks again on next use.
void kitFontUseSystemLookup(std::string (*lookup)(int* index));
void kitFontReset();
