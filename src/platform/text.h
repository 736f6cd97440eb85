// Bitmap fonts, the TextTable, number and time displays, the yes/no prompt,
// and strings in the kit font (Japanese help lines, the loading spinner).
#pragma once

#include <cstdint>

constexpr int kTextCount = 108;
// The language of the texts a player reads: the TextTable's help lines, the
// dialogue captions and the other sentences. The game starts in Japanese
// until the start-up reads the player's choice.
enum class TextLanguage : int32_t { Japanese = 0, English = 1 };
void setTextLanguage(TextLanguage language);
TextLanguage textLanguage();
const char* textEntry(int number);  // in the current language; UTF-8; "" for empty or out of range
const char* textEntryIn(int number, TextLanguage language);
// One of two forms of a sentence, by the current language.
inline const char* localised(const char* japanese, const char* english) {
    return textLanguage() == TextLanguage::English ? english : japanese;
}

void drawSmallText(int x, int y, const char* text);
void drawLargeText(int x, int y, const char* text);
void drawTextLine(int x, int y, int number);
void drawTextSmall(int x, int y, int number);
void drawTextLarge(int x, int y, int number);
void drawNumber(int x, int y, int32_t value, int digits, bool zeros);
void drawHours(int x, int y, int32_t seconds);
void drawLapTime(int x, int y, int32_t milliseconds);
int askYesNo(int question, int help);

// Kit font: 12-pixel Gothic face, each glyph edged by one pixel.
void drawKitString(int x, int y, const char* utf8, uint32_t colour, uint32_t edgeColour);
