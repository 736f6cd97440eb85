// The language setting and its file. The file holds one word, "ja" or
// "en", and is written whole the way the configuration is (a temporary file
// renamed over the old one), so a failed write leaves the old choice.
#include "app/language.h"

#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/sys.h"

namespace {

// Far more than the word and a line end; a bigger file is not ours.
constexpr size_t kMaxLanguageFileBytes = 64;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

TextLanguage systemLanguage() {
    return sysUserLanguageIsJapanese() ? TextLanguage::Japanese : TextLanguage::English;
}

bool parseLanguageFile(const std::string& contents, TextLanguage* language) {
    size_t first = 0, last = contents.size();
    while (first < last && isBlank(contents[first])) ++first;
    while (last > first && isBlank(contents[last - 1])) --last;
    const std::string word = contents.substr(first, last - first);
    if (word == "ja") {
        *language = TextLanguage::Japanese;
        return true;
    }
    if (word == "en") {
        *language = TextLanguage::English;
        return true;
    }
    return false;
}

void loadLanguageSetting() {
    TextLanguage language = systemLanguage();
    std::vector<uint8_t> bytes;
    const std::string path = gameFilePath(kLanguageFileName);
    if (!path.empty() && readWholeFile(path, kMaxLanguageFileBytes, &bytes)) {
        TextLanguage chosen;
        if (parseLanguageFile(std::string(bytes.begin(), bytes.end()), &chosen)) language = chosen;
    }
    setTextLanguage(language);
}

int saveLanguageSetting() {
    const char* const word = textLanguage() == TextLanguage::English ? "en\n" : "ja\n";
    return writeWholeFile(gameSavePath(kLanguageFileName), word, 3);
}
