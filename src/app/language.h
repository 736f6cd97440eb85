// The language the game's texts are shown in, Japanese or English. The
// choice lives in a small file of its own beside qkconfig.cfg, so the
// configuration record keeps its layout; without a readable choice the
// game follows the system's language.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text.h"

constexpr const char* kLanguageFileName = "qklang.cfg";

// The language the system asks for: Japanese on a Japanese system, else English.
TextLanguage systemLanguage();
// The choice a language file holds: "ja" or "en" (a line end or spaces
// around it are allowed). False for anything else.
bool parseLanguageFile(const std::string& contents, TextLanguage* language);
// Reads the player's choice (or takes the system's) and makes it current.
void loadLanguageSetting();
// Writes the current language to the file; bytes written, or -1.
int saveLanguageSetting();
