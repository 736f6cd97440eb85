/*
 * Turns the instrument and score text files into a flat, time-ordered list of notes ready for
 * rendering. A bank is loaded first; loadScore then collects all statements, and only afterwards
 * expands the played sections, since tempo and meter may stand anywhere in the file. Pattern text
 * is read by a recursive parser that moves a tick position forward and appends events to a
 * caller's vector. Those events are cached, transposed, repeated to fill their section, and tied
 * to a channel and an instrument. They keep pointers into the bank, so it must stay alive and
 * unchanged while the score is used.
 */
#include "music_score.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "text_reader.h"

namespace {

// Applies twice: to the notes of a single parsed pattern, and to the whole track once repeats have
// been expanded.
constexpr int64_t kMaxEvents = 400000;
// Limits one pattern, not the track: 128 whole notes.
constexpr int64_t kMaxPatternTicks = kTicksPerWhole * 128;
// Each open bracket is one more recursive call of parseRange, so this also bounds the stack.
constexpr int32_t kMaxRepeatDepth = 8;
constexpr int64_t kMaxParseSteps = 4000000;  // repeats of empty brackets must not spin forever
// Compared after converting ticks to seconds, so a slow tempo reaches it with fewer bars.
constexpr double kMaxTrackSeconds = 300.0;

// The allowed characters leave out '+', '-', ':' and '/', which loadScore relies on: the first two
// introduce a transposition, ':' ends a channel label, and '/' separates the parts of a cache key.
bool validName(const std::string& n) {
    if (n.empty() || n.size() > 40) return false;
    return std::all_of(n.begin(), n.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; });
}

// ---- The note language ------------------------------------------------------

struct PatternParser {
    // The text, events and error are references to the caller's objects, so a parser must not
    // outlive the call that made it. parsePattern fills these first five fields by position, so
    // their order matters.
    const std::string& text;
    const DrumKit* kit;
    int32_t barTicks;
    std::vector<NoteEvent>& events;
    std::string& error;

    // The fields from here on are running state that commands change and later notes read.
    // Brackets do not save or restore them: "[c>]3" from octave 4 plays c in octaves 4, 5 and 6
    // and leaves the octave at 7.
    int32_t octave = 4;
    int64_t defaultLength = kTicksPerQuarter;
    double velocity = 1.0;
    int32_t gateEighths = 7;
    int64_t position = 0;
    int32_t depth = 0;
    int64_t steps = 0;

    // Records a 1-based position in the pattern body and returns false, so callers can write
    // "return fail(...)" and unwind through every level of recursion.
    bool fail(size_t at, const std::string& why) {
        error = "at character " + std::to_string(at + 1) + ": " + why;
        return false;
    }

    void skipSpaces(size_t& i, size_t end) {
        while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    }

    // Leaves i after the last digit on success. Returns false without a message when there is no
    // digit or the value passes 100000; the callers supply the wording. The cap is tested after
    // each digit, so a long run of digits cannot overflow.
    bool readNumber(size_t& i, size_t end, int64_t& out) {
        skipSpaces(i, end);
        if (i >= end || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        out = 0;
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
            out = out * 10 + (text[i] - '0');
            if (out > 100000) return false;
            ++i;
        }
        return true;
    }

    // A length: an optional divisor of the whole note and dots; the default
    // length when no divisor is written.
    bool readLength(size_t& i, size_t end, int64_t& ticks) {
        // Remembered so that the error points at the start of the length, not at wherever reading
        // stopped.
        size_t at = i;
        int64_t n = 0;
        skipSpaces(i, end);
        if (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Demanding an exact divisor keeps lengths in whole ticks, so bars add up without
            // rounding drift. The test for n < 1 must precede the remainder, which would otherwise
            // divide by zero.
            if (!readNumber(i, end, n) || n < 1 || n > 96 || kTicksPerWhole % n != 0)
                return fail(at, "a length must divide the whole note (1 2 3 4 6 8 12 16 24 32 48 64 96)");
            ticks = kTicksPerWhole / n;
        } else {
            ticks = defaultLength;
        }
        // Each dot adds half of what was added before: "4." is 1/4 + 1/8 = 3/8 of a whole note,
        // and "4.." is 7/16.
        int64_t add = ticks;
        skipSpaces(i, end);
        while (i < end && text[i] == '.') {
            add /= 2;
            ticks += add;
            ++i;
            skipSpaces(i, end);
        }
        return true;
    }

    // Ties: ^length after a note or rest lengthen it.
    bool readTies(size_t& i, size_t end, int64_t& ticks) {
        // Ties add up, so "c4^8" lasts 3/8 of a whole note as one event. A '^' with no number
        // after it adds the default length.
        skipSpaces(i, end);
        while (i < end && text[i] == '^') {
            ++i;
            int64_t more = 0;
            if (!readLength(i, end, more)) return false;
            ticks += more;
            skipSpaces(i, end);
        }
        return true;
    }

    // The caller must have checked that text[i] is a letter a to g in either case, as it indexes
    // the table directly. Accidentals stack, so "c++" is two semitones up.
    bool readPitch(size_t& i, size_t end, int32_t oct, int32_t& note) {
        static const int32_t kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        int32_t semis = kSemis[c - 'a'];
        ++i;
        while (i < end && (text[i] == '+' || text[i] == '#' || text[i] == '-')) {
            semis += text[i] == '-' ? -1 : 1;
            ++i;
        }
        // Middle C, octave 4, gives (4 + 1) * 12 + 0 = 60, and the a above it 69, which the
        // renderer tunes to 440 Hz.
        note = (oct + 1) * 12 + semis;
        // The lower bound is c in octave 0, so "o0c-" gives 11 and is refused. loadScore applies
        // the same range again after transposing.
        if (note < 12 || note > 120) return fail(i, "note out of range");
        return true;
    }

    // The event starts at the current position, which this does not move; several calls before one
    // advance() therefore sound together. Channel and instrument are filled in later by loadScore.
    bool addEvent(int32_t note, char drumKey, int64_t length, double vel) {
        if (static_cast<int64_t>(events.size()) >= kMaxEvents) {
            error = "too many notes";
            return false;
        }
        NoteEvent e;
        e.tick = position;
        e.length = length;
        e.note = note;
        e.drumKey = drumKey;
        e.velocity = vel;
        events.push_back(e);
        return true;
    }

    // Moves the position for notes, rests and drum steps alike. The length limit is checked here,
    // which also stops long repeats of rests that add no events.
    bool advance(int64_t ticks) {
        position += ticks;
        if (position > kMaxPatternTicks) {
            error = "pattern too long";
            return false;
        }
        return true;
    }

    // Shortens the sounding part of a note without changing when the next one starts: 48 ticks at
    // q7 sound for 42. Very short notes are raised to 1 tick so that none ends up with no length.
    int64_t gated(int64_t ticks) const { return std::max<int64_t>(1, ticks * gateEighths / 8); }

    // Parses text from i up to end and calls itself for the inside of brackets, with the range
    // narrowed to that inside. The position is a member, so each repeat carries on in time where
    // the last one stopped.
    bool parseRange(size_t i, size_t end) {
        while (true) {
            skipSpaces(i, end);
            if (i >= end) return true;
            // The counter is shared by all recursion levels, so nested repeats are charged for
            // their total work, not for each level alone.
            if (++steps > kMaxParseSteps) return fail(i, "the pattern repeats too much");
            const size_t at = i;
            const char c = text[i];
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (c == '|') {
                // Bar lines add no time; they only check that the notes so far fill whole bars,
                // counted from the start of the pattern. Inside brackets the check runs on every
                // repeat.
                if (position % barTicks != 0) return fail(at, "bar line inside a bar");
                ++i;
            } else if (c == '[') {
                // Find the matching bracket, then play the inside N times.
                int32_t level = 0;
                // Nested brackets are counted so the right one closes: in "[a[b]c]" the level goes
                // 1, 2, 1, 0 and stops at the last. The inner pair is matched again by the
                // recursive call.
                size_t close = i;
                for (; close < end; ++close) {
                    if (text[close] == '[') ++level;
                    if (text[close] == ']' && --level == 0) break;
                }
                if (close >= end) return fail(at, "'[' without ']'");
                size_t after = close + 1;
                // Brackets without a number play twice. Spaces may stand before the count, so "[c]
                // 4" is four times.
                int64_t count = 2;
                skipSpaces(after, end);
                if (after < end && std::isdigit(static_cast<unsigned char>(text[after])) &&
                    (!readNumber(after, end, count) || count < 1 || count > 64))
                    return fail(after, "repeat count must be 1..64");
                if (++depth > kMaxRepeatDepth) return fail(at, "repeats nested too deep");
                for (int64_t r = 0; r < count; ++r) {
                    if (++steps > kMaxParseSteps) return fail(at, "the pattern repeats too much");
                    // The range ends just before the closing bracket, so the inner call returns at
                    // its end instead of meeting ']' and taking it for a stray one.
                    if (!parseRange(i + 1, close)) return false;
                }
                --depth;
                i = after;
            } else if (c == ']') {
                return fail(at, "']' without '['");
            } else if (c == 'l') {
                ++i;
                // The default length itself is passed as the result, so a bare 'l' leaves it
                // unchanged and "l." makes it half as long again.
                if (!readLength(i, end, defaultLength)) return false;
            } else if (c == 'v') {
                ++i;
                int64_t v = 0;
                if (!readNumber(i, end, v) || v < 1 || v > 100) return fail(at, "velocity must be v1..v100");
                velocity = static_cast<double>(v) / 100.0;
            } else if (kit) {
                if (!parseDrumStep(i, end)) return false;
            } else if (c == 'q') {
                ++i;
                int64_t q = 0;
                if (!readNumber(i, end, q) || q < 1 || q > 8) return fail(at, "gate must be q1..q8");
                gateEighths = static_cast<int32_t>(q);
            } else if (c == 'o') {
                ++i;
                int64_t o = 0;
                // Only the upper bound needs testing, because readNumber accepts no sign and
                // cannot return a negative value.
                if (!readNumber(i, end, o) || o > 8) return fail(at, "octave must be o0..o8");
                octave = static_cast<int32_t>(o);
            } else if (c == '>' || c == '<') {
                octave += c == '>' ? 1 : -1;
                if (octave < 0 || octave > 8) return fail(at, "octave out of range");
                ++i;
            } else if (c == '&') {
                // Slur: the previous note is held right up to the next one.
                if (events.empty()) return fail(at, "'&' before any note");
                // Measured from the note's start to the current position, this undoes the gate: a
                // 48-tick note stored as 42 becomes 48 again. Rests written in between are covered
                // too. The loop walks back over all events with the same start, so a whole chord
                // is held.
                int64_t full = position - events.back().tick;
                for (auto it = events.rbegin(); it != events.rend() && it->tick == events.back().tick; ++it)
                    it->length = full;
                ++i;
            } else if (lower == 'r') {
                ++i;
                int64_t ticks = 0;
                if (!readLength(i, end, ticks) || !readTies(i, end, ticks) || !advance(ticks)) return false;
            } else if (lower >= 'a' && lower <= 'g') {
                int32_t note = 0;
                if (!readPitch(i, end, octave, note)) return false;
                int64_t ticks = 0;
                if (!readLength(i, end, ticks) || !readTies(i, end, ticks)) return false;
                // The event has to be added before the position moves, since it takes its start
                // from there. It gets the gated length, while the position moves by the full one.
                if (!addEvent(note, 0, gated(ticks), velocity) || !advance(ticks)) return false;
            } else if (c == '{') {
                if (!parseChord(i, end)) return false;
            } else {
                return fail(at, std::string("unexpected '") + c + "'");
            }
        }
    }

    // Reads notes in braces that start together and share one length, written after the closing
    // brace, as in "{ceg}4".
    bool parseChord(size_t& i, size_t end) {
        const size_t at = i;
        size_t close = text.find('}', i);
        if (close == std::string::npos || close >= end) return fail(at, "'{' without '}'");
        std::vector<int32_t> notes;
        // A local copy, so octave shifts inside the braces end with the chord: from octave 4,
        // "{c>c}" gives 60 and 72, and the next note is in octave 4 again.
        int32_t oct = octave;
        size_t j = i + 1;
        while (j < close) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[j])));
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++j;
            } else if (c == '>' || c == '<') {
                oct += c == '>' ? 1 : -1;
                ++j;
            } else if (c >= 'a' && c <= 'g') {
                int32_t note = 0;
                if (!readPitch(j, close, oct, note)) return false;
                notes.push_back(note);
            } else {
                return fail(j, "only notes and < > inside { }");
            }
        }
        if (notes.empty() || notes.size() > 8) return fail(at, "a chord holds 1..8 notes");
        i = close + 1;
        int64_t ticks = 0;
        if (!readLength(i, end, ticks) || !readTies(i, end, ticks)) return false;
        // All notes take the same start because the position moves only once, after the loop.
        for (int32_t n : notes)
            if (!addEvent(n, 0, gated(ticks), velocity)) return false;
        return advance(ticks);
    }

    bool drumKey(char c) const { return kit->instrument.count(static_cast<char>(std::tolower(c))) != 0; }

    // Handles one step of a drum pattern: a rest, a single drum, or several in braces. Each takes
    // exactly the default length, so a drum line reads as a grid whose step is set with 'l'.
    bool parseDrumStep(size_t& i, size_t end) {
        const size_t at = i;
        const char c = text[i];
        if (c == '.' || c == '-') {
            ++i;
            return advance(defaultLength);
        }
        if (c == '{') {
            size_t close = text.find('}', i);
            if (close == std::string::npos || close >= end) return fail(at, "'{' without '}'");
            for (size_t j = i + 1; j < close; ++j) {
                if (std::isspace(static_cast<unsigned char>(text[j]))) continue;
                if (!drumKey(text[j])) return fail(j, std::string("no drum '") + text[j] + "' in the kit");
                if (!addDrum(text[j])) return false;
            }
            i = close + 1;
            return advance(defaultLength);
        }
        if (!drumKey(c)) return fail(at, std::string("no drum '") + c + "' in the kit");
        ++i;
        return addDrum(c) && advance(defaultLength);
    }

    // The key must have passed drumKey() first, as at() throws for a letter that is not in the
    // kit. An upper-case letter is an accent: at v80, 'K' gets velocity 0.8 and 'k' 0.56. The gate
    // is not applied to drums.
    bool addDrum(char c) {
        char key = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        double accent = std::isupper(static_cast<unsigned char>(c)) ? 1.0 : 0.7;
        return addEvent(kit->note.at(key), key, defaultLength, velocity * accent);
    }
};

// ---- Instrument bank --------------------------------------------------------

bool parseKitEntry(const std::string& word, DrumKit& kit, std::string& error) {
    // k=kick or t=tom@45
    if (word.size() < 3 || word[1] != '=' || !std::islower(static_cast<unsigned char>(word[0])) || word[0] == 'l' ||
        word[0] == 'v') {
        error = "kit entries look like k=kick or t=tom@45 (a lower-case letter other than l and v)";
        return false;
    }
    std::string rest = word.substr(2);
    // Without an '@' part the drum plays at note 60, middle C; "t=tom@45" lowers the same
    // instrument to 45.
    int64_t note = 60;
    size_t atSign = rest.find('@');
    if (atSign != std::string::npos) {
        if (!parseInteger(rest.substr(atSign + 1), 12, 120, note)) {
            error = "drum note must be 12..120";
            return false;
        }
        rest = rest.substr(0, atSign);
    }
    // Both maps are filled together, so a key found in one is certain to be in the other; addDrum
    // depends on that.
    kit.instrument[word[0]] = rest;
    kit.note[word[0]] = static_cast<int32_t>(note);
    return true;
}

}  // namespace

// Reads the file as a sequence in which 'layer' belongs to the latest 'instrument' and other keys
// to the latest layer. On failure the bank may be partly filled and should not be used.
bool loadInstrumentBank(const std::string& path, InstrumentBank& bank) {
    std::vector<SourceLine> lines;
    if (!readSourceLines(path, false, lines)) return false;
    bank = InstrumentBank{};
    Instrument* current = nullptr;
    for (const SourceLine& line : lines) {
        const auto& w = line.words;
        std::string error;
        if (w[0] == "instrument") {
            if (w.size() != 2 || !validName(w[1])) return sourceError(path, line.lineNo, "'instrument' needs a name");
            if (bank.instruments.count(w[1])) return sourceError(path, line.lineNo, "instrument defined twice");
            current = &bank.instruments[w[1]];
            current->name = w[1];
        } else if (w[0] == "kit") {
            if (w.size() < 3 || !validName(w[1])) return sourceError(path, line.lineNo, "'kit' needs a name and entries");
            DrumKit kit;
            kit.name = w[1];
            for (size_t i = 2; i < w.size(); ++i)
                if (!parseKitEntry(w[i], kit, error)) return sourceError(path, line.lineNo, error);
            bank.kits[w[1]] = kit;
            // Ends the open instrument, so a 'layer' line after a kit is reported instead of being
            // added to whichever instrument came before.
            current = nullptr;
        } else if (w[0] == "layer") {
            if (!current) return sourceError(path, line.lineNo, "'layer' outside an instrument");
            Layer layer;
            if (w.size() != 2 || !parseWaveName(w[1], layer.wave))
                return sourceError(path, line.lineNo, "'layer' needs a wave: sine triangle square saw pulse noise");
            if (current->layers.size() >= 8) return sourceError(path, line.lineNo, "at most 8 layers");
            // Layers are numbered from 1 in the order written, so two layers of one instrument do
            // not start with the same seed.
            layer.seed = static_cast<uint32_t>(current->layers.size() + 1);
            current->layers.push_back(layer);
        } else {
            // Any word that is not a statement is taken as a setting of the last layer, so it is
            // an error until a layer exists.
            if (!current || current->layers.empty())
                return sourceError(path, line.lineNo, "'" + w[0] + "' outside a layer");
            if (!applyLayerKey(current->layers.back(), line, error)) return sourceError(path, line.lineNo, error);
        }
    }
    // Checked only after the last line, so a kit may name an instrument defined further down. It
    // also lets loadScore look up kit instruments with at() without a failure case.
    for (const auto& [name, kit] : bank.kits)
        for (const auto& [key, inst] : kit.instrument)
            if (!bank.instruments.count(inst))
                return sourceError(path, 0, "kit " + name + " uses unknown instrument " + inst);
    for (const auto& [name, inst] : bank.instruments)
        if (inst.layers.empty()) return sourceError(path, 0, "instrument " + name + " has no layers");
    return true;
}

// A null kit selects the note language, otherwise the drum one. barTicks must not be zero, because
// bar lines divide by it. On failure the events read so far are left in the vector.
bool parsePattern(const std::string& body, const DrumKit* kit, int32_t barTicks, std::vector<NoteEvent>& events,
                  int64_t& lengthTicks, std::string& error) {
    events.clear();
    PatternParser p{body, kit, barTicks, events, error};
    if (!p.parseRange(0, body.size())) return false;
    lengthTicks = p.position;
    // Text holding only commands, such as "l8 o5", takes no time and is refused; loadScore divides
    // by these lengths. A pattern of rests alone passes, with a length but no events.
    if (lengthTicks <= 0) {
        error = "the pattern is empty";
        return false;
    }
    return true;
}

// Ticks count quarter notes, and the tempo is quarters per minute: at 120 one quarter lasts 60 /
// 120 = 0.5 s.
double tickSeconds(const Score& score, int64_t tick) {
    return static_cast<double>(tick) * 60.0 / (score.tempo * static_cast<double>(kTicksPerQuarter));
}

// Names must be defined before use: channels and patterns before the sections that use them,
// sections before 'play'. On failure the score may be partly filled.
bool loadScore(const std::string& path, const InstrumentBank& bank, Score& score) {
    std::vector<SourceLine> lines;
    if (!readSourceLines(path, true, lines)) return false;
    score = Score{};

    // One channel's list of patterns within a section. Writing the same channel label twice makes
    // two parts that start together and sound over each other.
    struct SectionPart {
        int32_t channel;
        std::vector<std::pair<std::string, int32_t>> patterns;  // name, transposition
        int32_t lineNo;
    };
    struct Section {
        int64_t bars = 0;
        std::vector<SectionPart> parts;
    };
    // Bodies are kept as text because parsing needs the final meter and the kind of channel,
    // neither of which is known yet. The line number serves later error messages.
    std::map<std::string, std::pair<std::string, int32_t>> patterns;  // name -> body, line
    std::map<std::string, Section> sections;
    // One entry per played section, in order and with repeats; several 'play' lines add up.
    std::vector<std::pair<std::string, int32_t>> order;

    for (const SourceLine& line : lines) {
        const auto& w = line.words;
        const int32_t ln = line.lineNo;
        // Tests that the word exists before parsing it, so an option written last without its
        // value is reported as an error rather than read past the end.
        auto num = [&](size_t at, double lo, double hi, double& out) {
            return at < w.size() && parseNumber(w[at], lo, hi, out);
        };
        if (w[0] == "title") {
            if (w.size() != 2) return sourceError(path, ln, "'title' needs one quoted text");
            score.title = w[1];
        } else if (w[0] == "tempo") {
            if (w.size() != 2 || !num(1, 30, 300, score.tempo)) return sourceError(path, ln, "'tempo' needs 30..300");
        } else if (w[0] == "meter") {
            double m = 4;
            if (w.size() != 2 || !num(1, 1, 16, m)) return sourceError(path, ln, "'meter' needs 1..16 beats");
            score.meter = static_cast<int32_t>(m);
        } else if (w[0] == "loop") {
            if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return sourceError(path, ln, "'loop' is on or off");
            score.loop = w[1] == "on";
        } else if (w[0] == "peak") {
            if (w.size() != 2 || !num(1, 0.1, 0.95, score.peak)) return sourceError(path, ln, "'peak' needs 0.1..0.95");
        } else if (w[0] == "reverb") {
            if (!num(1, 0, 1, score.reverbLevel)) return sourceError(path, ln, "'reverb' needs a level 0..1");
            for (size_t i = 2; i < w.size(); i += 2) {
                if (w[i] == "room" && num(i + 1, 0, 1, score.reverbRoom)) continue;
                if (w[i] == "damp" && num(i + 1, 0, 1, score.reverbDamp)) continue;
                return sourceError(path, ln, "'reverb' options are room 0..1 and damp 0..1");
            }
        } else if (w[0] == "channel") {
            if (w.size() < 3 || !validName(w[1])) return sourceError(path, ln, "'channel' needs a name and a sound");
            ScoreChannel ch;
            ch.name = w[1];
            ch.sound = w[2];
            // Kits are looked up first, so a name that is both a kit and an instrument gives a
            // drum channel.
            if (bank.kits.count(w[2])) ch.drums = true;
            else if (!bank.instruments.count(w[2])) return sourceError(path, ln, "unknown instrument or kit " + w[2]);
            for (size_t i = 3; i < w.size(); i += 2) {
                if (w[i] == "level" && num(i + 1, 0, 2, ch.level)) continue;
                if (w[i] == "pan" && num(i + 1, -1, 1, ch.pan)) continue;
                if (w[i] == "send" && num(i + 1, 0, 1, ch.send)) continue;
                return sourceError(path, ln, "channel options are level 0..2, pan -1..1, send 0..1");
            }
            for (const auto& other : score.channels)
                if (other.name == ch.name) return sourceError(path, ln, "channel defined twice");
            if (score.channels.size() >= 16) return sourceError(path, ln, "at most 16 channels");
            score.channels.push_back(ch);
        } else if (w[0] == "pattern") {
            if (w.size() < 3 || !validName(w[1])) return sourceError(path, ln, "'pattern' needs a name and notes");
            if (patterns.count(w[1])) return sourceError(path, ln, "pattern defined twice");
            std::string body;
            // Words are joined with single spaces, so the character positions in pattern errors
            // count within this joined text, not within the source line.
            for (size_t i = 2; i < w.size(); ++i) body += w[i] + " ";
            patterns[w[1]] = {body, ln};
        } else if (w[0] == "section") {
            double bars = 0;
            if (w.size() < 3 || !validName(w[1]) || !num(2, 1, 64, bars))
                return sourceError(path, ln, "'section' needs a name and 1..64 bars");
            if (sections.count(w[1])) return sourceError(path, ln, "section defined twice");
            Section sec;
            sec.bars = static_cast<int64_t>(bars);
            for (size_t i = 3; i < w.size(); ++i) {
                const std::string& word = w[i];
                // A word ending in ':' opens a new part, and the words after it are patterns for
                // that part until the next label.
                if (word.size() > 1 && word.back() == ':') {
                    std::string chName = word.substr(0, word.size() - 1);
                    int32_t ch = -1;
                    for (size_t c = 0; c < score.channels.size(); ++c)
                        if (score.channels[c].name == chName) ch = static_cast<int32_t>(c);
                    if (ch < 0) return sourceError(path, ln, "unknown channel " + chName);
                    sec.parts.push_back(SectionPart{ch, {}, ln});
                    continue;
                }
                if (sec.parts.empty()) return sourceError(path, ln, "write 'channel:' before its patterns");
                std::string name = word;
                int64_t transpose = 0;
                // Pattern names cannot contain a sign, so the first one found starts the
                // transposition: "riff-12" is the pattern riff, an octave lower.
                size_t sign = word.find_first_of("+-");
                if (sign != std::string::npos) {
                    name = word.substr(0, sign);
                    std::string amount = word.substr(sign + 1);
                    if (!parseInteger(amount, 0, 36, transpose))
                        return sourceError(path, ln, "transposition must be +0..+36 or -0..-36");
                    if (word[sign] == '-') transpose = -transpose;
                }
                if (!patterns.count(name)) return sourceError(path, ln, "unknown pattern " + name);
                sec.parts.back().patterns.push_back({name, static_cast<int32_t>(transpose)});
            }
            sections[w[1]] = sec;
        } else if (w[0] == "play") {
            for (size_t i = 1; i < w.size(); ++i) {
                if (!sections.count(w[i])) return sourceError(path, ln, "unknown section " + w[i]);
                order.push_back({w[i], ln});
            }
        } else {
            return sourceError(path, ln, "unknown statement '" + w[0] + "'");
        }
    }
    if (score.channels.empty()) return sourceError(path, 0, "no channels");
    if (order.empty()) return sourceError(path, 0, "nothing to play: add a 'play' line");

    // Worked out after the whole file is read, so the last 'meter' line governs every section. A
    // beat is a quarter note.
    const int32_t barTicks = score.meter * static_cast<int32_t>(kTicksPerQuarter);
    struct ParsedPattern {
        std::vector<NoteEvent> events;
        int64_t length = 0;
    };
    std::map<std::string, ParsedPattern> parsed;
    int64_t start = 0;
    for (const auto& [secName, playLine] : order) {
        // Checked before each section is expanded, so a very long play list stops soon after the
        // limit instead of building all its notes first. The test after the loop catches an
        // overrun by the last section.
        if (tickSeconds(score, start) > kMaxTrackSeconds)
            return sourceError(path, playLine, "the track is longer than 300 s");
        const Section& sec = sections.at(secName);
        const int64_t secTicks = sec.bars * barTicks;
        for (const SectionPart& part : sec.parts) {
            const ScoreChannel& ch = score.channels[static_cast<size_t>(part.channel)];
            const DrumKit* kit = ch.drums ? &bank.kits.at(ch.sound) : nullptr;
            // One pass of the channel's pattern list, repeated to fill the section.
            std::vector<NoteEvent> pass;
            int64_t passTicks = 0;
            for (const auto& [patName, transpose] : part.patterns) {
                // Each pattern is read once per kind of channel (notes or drums).
                const std::string key = patName + (kit ? "/drums:" + kit->name : "/notes");
                auto cached = parsed.find(key);
                if (cached == parsed.end()) {
                    ParsedPattern pp;
                    std::string error;
                    const auto& [body, patLine] = patterns.at(patName);
                    if (!parsePattern(body, kit, barTicks, pp.events, pp.length, error))
                        return sourceError(path, patLine, "pattern " + patName + ": " + error);
                    cached = parsed.emplace(key, std::move(pp)).first;
                }
                const std::vector<NoteEvent>& evs = cached->second.events;
                const int64_t len = cached->second.length;
                // Each event is copied, so the cached pattern stays untransposed for its next use.
                // Drum notes ignore the transposition, as their pitch comes from the kit.
                for (NoteEvent e : evs) {
                    e.tick += passTicks;
                    if (!kit) {
                        e.note += transpose;
                        if (e.note < 12 || e.note > 120)
                            return sourceError(path, part.lineNo, "transposed note out of range in " + patName);
                    }
                    pass.push_back(e);
                }
                passTicks += len;
            }
            // Parsed patterns are never of zero length, so zero here means an empty list. It has
            // to be caught before the remainder below.
            if (passTicks == 0) return sourceError(path, part.lineNo, "channel " + ch.name + " has no patterns");
            // With 4 beats to the bar, a section of 4 bars is 16 quarters: patterns of 8 quarters
            // in total play twice, while 6 leave a remainder of 4 and are refused.
            if (secTicks % passTicks != 0)
                return sourceError(path, part.lineNo,
                                   "the patterns of " + ch.name + " (" + std::to_string(passTicks) +
                                       " ticks) do not fill section " + secName + " (" + std::to_string(secTicks) +
                                       " ticks) a whole number of times");
            for (int64_t at = 0; at < secTicks; at += passTicks) {
                for (NoteEvent e : pass) {
                    // Counted again here, because repeating short patterns over many sections can
                    // exceed the limit even when each pattern is well within it.
                    if (static_cast<int64_t>(score.events.size()) >= kMaxEvents)
                        return sourceError(path, playLine, "too many notes in the track");
                    // Adds the section's start and the offset of this repeat to a tick that so far
                    // counted from the start of the pattern list.
                    e.tick += start + at;
                    e.channel = part.channel;
                    if (kit) {
                        e.instrument = &bank.instruments.at(kit->instrument.at(e.drumKey));
                    } else {
                        e.instrument = &bank.instruments.at(ch.sound);
                    }
                    score.events.push_back(e);
                }
            }
        }
        start += secTicks;
    }
    score.lengthTicks = start;
    if (tickSeconds(score, start) > kMaxTrackSeconds) return sourceError(path, 0, "the track is longer than 300 s");
    // Sections were expanded part by part, so the list is not yet in time order. Ties go by
    // channel, and the stable sort keeps events of one channel at one tick in the order they were
    // added, which makes the result repeatable.
    std::stable_sort(score.events.begin(), score.events.end(), [](const NoteEvent& a, const NoteEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.channel < b.channel;
    });
    return true;
}
