// The TextTable: every numbered screen text of the game, in UTF-8, in
// Japanese and in English. The menu words were English from the start and
// read the same in both.
#include "platform/text.h"

namespace {

// A text's number is its position here; the trailing numbers are only for the reader. Adding or
// removing an entry in the middle shifts every later text away from the number callers pass, so
// unused numbers such as 52 to 55 hold "" to keep 56 in its place. A new text goes at the end,
// with kTextCount raised to match. Too many entries do not compile, but too few leave null
// pointers at the end, which textEntryIn would hand out as they are.
const char* const kTextTable[kTextCount] = {
    "PLAYER REST",  // 0
    "SCREEN MODE",  // 1
    "COLOUR MODE",  // 2
    "FRAME RATE",  // 3
    "FRAME CONTROL",  // 4
    "PLAY VOICE",  // 5
    "BGM VOLUME",  // 6
    "SE VOLUME",  // 7
    "KEY ASSIGN",  // 8
    "EXIT",  // 9
    "FULL",  // 10
    "WINDOW",  // 11
    "32BIT",  // 12
    "16BIT",  // 13
    "60FPS",  // 14
    "30FPS",  // 15
    "VSYNC",  // 16
    "TIMER",  // 17
    "ON",  // 18
    "OFF",  // 19
    "JUMP",  // 20
    "ATTACK",  // 21
    "PAUSE",  // 22
    "DEFAULT SETTING",  // 23
    "EXIT",  // 24
    "START GAME",  // 25
    "REGIST NEU ENTRY",  // 26
    "EXPURGATE ENTRY",  // 27
    "ETUDE",  // 28
    "NOCTURNE",  // 29
    "KNIGHTMARE",  // 30
    "RECORD REPLAY FILE?",  // 31
    "YES",  // 32
    "QUIT GAME",  // 33
    "NO",  // 34
    "AREA RETRY",  // 35
    "JABBERWOCKBEAT",  // 36
    "MARCHRABBITNAUT",  // 37
    "HUMPTYEMBRYO",  // 38
    "ARE YOU SURE?",  // 39
    "AREA COMPLETED",  // 40
    "AREA LAPTIME",  // 41
    "GET GEMS",  // 42
    "GET DIAMONDS",  // 43
    "MISSED PLAYERS",  // 44
    "ESTIMATION",  // 45
    "NO MISS",  // 46
    "HURRY UP",  // 47
    "TOTAL GET GEMS",  // 48
    "TOTAL TIME",  // 49
    "PLAY TIME",  // 50
    "NEW RECORD",  // 51
    "",  // 52
    "",  // 53
    "",  // 54
    "",  // 55
    "■■□□ NOW LOADING ■■□□",  // 56
    "□■□□ NOW LOADING □■□□",  // 57
    "□■■□ NOW LOADING □■■□",  // 58
    "□□■□ NOW LOADING □□■□",  // 59
    "□□■■ NOW LOADING □□■■",  // 60
    "□□□■ NOW LOADING □□□■",  // 61
    "■□□■ NOW LOADING ■□□■",  // 62
    "■□□□ NOW LOADING ■□□□",  // 63
    "プレイヤー初期ストック数を変更します",  // 64
    "全画面/ウィンドウモードを切り替えます",  // 65
    "画面のカラービット数を変更します",  // 66
    "フレームレートを変更します",  // 67
    "フレームレート制御方法を切り替えます",  // 68
    "音声再生のオン/オフを切り替えます",  // 69
    "音楽再生の音量を変更します",  // 70
    "効果音再生の音量を変更します",  // 71
    "操作ボタンの割り当てを変更します",  // 72
    "このメニューを終了します",  // 73
    "エントリを選択して下さい",  // 74
    "難易度を選択して下さい",  // 75
    "なまえをいれてください",  // 76
    "正気ですか？",  // 77
    "",  // 78
    "",  // 79
    "タイトル画面に戻ります",  // 80
    "ゲームを再開します",  // 81
    "エリアの最初からやり直します",  // 82
    "コンフィグを設定します",  // 83
    "ジャンプ/スライドダッシュ/決定ボタン",  // 84
    "アタック/取消ボタン",  // 85
    "ポーズボタン",  // 86
    "ボタン設定を初期化します",  // 87
    "このメニューを終了します",  // 88
    "ゲームを開始します",  // 89
    "新規エントリを作成します",  // 90
    "エントリを削除します",  // 91
    "マイルドな簡易難易度です",  // 92
    "フルセットな本格難易度です",  // 93
    "クレイジーな鬼畜難易度です",  // 94
    "りぷれいをほぞんしますか？",  // 95
    "ゲームを開始します",  // 96
    "タイムアタックモード",  // 97
    "ゲームの進行状況",  // 98
    "コンフィグを設定します",  // 99
    "ゲームを終了します",  // 100
    "次はNOCTURNE難易度に挑戦してみよう！",  // 101
    "実は更に難しい難易度があるんだ！",  // 102
    "おめでとう！流石にこれより難しいのは用意してないぞ！",  // 103
    // The LANGUAGE line of the options screen: label, values, help line.
    "LANGUAGE",  // 104
    "JAPANESE",  // 105
    "ENGLISH",  // 106
    "表示する言語を切り替えます",  // 107
};

// The English forms of the texts written in Japanese; nullptr where the
// text already reads as English. Each fits where its Japanese form is drawn.
const char* const kEnglishTexts[kTextCount] = {
    // 0-63: menu words, tally captions and the loading spinner.
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Sets how many lives you start with",  // 64
    "Switches between full screen and a window",  // 65
    "Changes the colour depth of the screen",  // 66
    "Changes the frame rate",  // 67
    "Switches how the frame rate is kept",  // 68
    "Turns the voices on or off",  // 69
    "Changes the music volume",  // 70
    "Changes the sound effect volume",  // 71
    "Changes which button does what",  // 72
    "Leaves this menu",  // 73
    "Choose an entry",  // 74
    "Choose a difficulty",  // 75
    "Enter your name",  // 76
    "Are you in your right mind?",  // 77
    nullptr,  // 78
    nullptr,  // 79
    "Returns to the title screen",  // 80
    "Resumes the game",  // 81
    "Restarts the area from its beginning",  // 82
    "Opens the settings",  // 83
    "Jump / slide dash / confirm button",  // 84
    "Attack / cancel button",  // 85
    "Pause button",  // 86
    "Puts the buttons back as they were",  // 87
    "Leaves this menu",  // 88
    "Starts the game",  // 89
    "Makes a new entry",  // 90
    "Deletes an entry",  // 91
    "A mild, easy-going difficulty",  // 92
    "The full, proper difficulty",  // 93
    "A crazy, merciless difficulty",  // 94
    "Save a replay of this run?",  // 95
    "Starts the game",  // 96
    "Time attack mode",  // 97
    "Your progress through the game",  // 98
    "Opens the settings",  // 99
    "Quits the game",  // 100
    "Next, take on the NOCTURNE difficulty!",  // 101
    "Psst... there is an even harder difficulty!",  // 102
    "Congratulations! Even we made nothing harder than this!",  // 103
    nullptr,  // 104
    nullptr,  // 105
    nullptr,  // 106
    "Switches the language of the game's texts",  // 107
};

// Shared by textEntry, setTextLanguage and textLanguage. It is initialised to a constant, so a
// lookup made before the first setTextLanguage call already works and gives Japanese.
TextLanguage currentLanguage = TextLanguage::Japanese;

}  // namespace

// The language comes in as an argument, so a caller can ask for either form without touching the
// current one. The result points at a string literal: it stays valid for the whole run and must
// not be freed, and a pointer kept from earlier does not change when the language does.
const char* textEntryIn(int number, TextLanguage language) {
    // Both tables have kTextCount entries, so this one check covers both reads below. With 108
    // entries, 107 is the last valid number; -1 and 108 give "".
    if (number < 0 || number >= kTextCount) return "";
    // A null English entry means "use the main table", while "" would count as a text and show
    // nothing. In English, 64 returns its sentence from kEnglishTexts, and 25 finds nullptr and
    // falls through to "START GAME".
    if (language == TextLanguage::English && kEnglishTexts[number]) return kEnglishTexts[number];
    // Serves Japanese, and English wherever there is no separate form. The blank entry 78
    // therefore gives "" in both languages.
    return kTextTable[number];
}

// Reads the language at each call, so a switch shows from the next lookup on.
const char* textEntry(int number) { return textEntryIn(number, currentLanguage); }

// Affects later lookups only: textEntry and the localised helper both follow this one setting, so
// numbered texts and paired sentences switch together.
void setTextLanguage(TextLanguage language) {
    // Any value other than English, such as a 7 cast to the enum, is stored as Japanese.
    currentLanguage = language == TextLanguage::English ? TextLanguage::English : TextLanguage::Japanese;
}

// Returns one of the two named languages, since the setter stores nothing else.
TextLanguage textLanguage() { return currentLanguage; }
