/*
 * Works out what was meant by each press, either by aligning the presses with a given text or by
 * judging double letters and long presses against a word list and the log's own rhythm. Both ways
 * first turn each press into the characters it could give under the layout and the record's
 * actions, and both return one intent for each press, in log order. The alignment walks presses
 * and text together, looks a few steps ahead before it settles on a move, and skips a little when
 * nothing fits. The word list way marks the holds first, because the judging of double letters
 * leaves those alone.
 */
#include "device/tune/TypingIntent.h"

#include "device/tune/WordList.h"
#include "kernel/UsLayout.h"

#include <ce/keyboard.h>

#include <algorithm>
#include <array>

namespace tapvane::tune {
namespace {

constexpr auto kVKey = static_cast<std::uint8_t>(CodeType::VKey);
constexpr auto kChar = static_cast<std::uint16_t>(CodeType::Char);
constexpr char16_t kNewline = u'\n';

// How far the text alignment looks to find its way back after a press or a character that fits nowhere,
// and how many steps must fit after a choice for it to count as the way on.
constexpr int kResyncSpan = 6;
constexpr int kConfirmSteps = 2;

// Builds the key state array in the Windows convention: the high bit means the key is down, the
// low bit that a lock key is toggled on. A carriage return becomes a newline so that Enter matches
// the normalised text.
char16_t typed(BYTE vk, bool shift, bool capsLock) {
    std::array<BYTE, 256> keys{};
    if (shift) keys[VK_SHIFT] = 0x80;
    if (capsLock) keys[VK_CAPITAL] = 0x01;
    const auto c = ce::kernel::usLayoutCharacter(vk, keys);
    if (!c) return 0;
    return *c == 13 ? kNewline : static_cast<char16_t>(*c);
}

// Picks the index into the layout's per-set tables. Shift and Caps Lock are joined by or, so a
// letter with both still uses set 1, while Caps Lock has no effect on a digit's set.
int keySet(const Press& press) {
    const bool letter = press.vk >= 'A' && press.vk <= 'Z';
    return press.shift || (letter && press.capsLock) ? 1 : 0;
}

// A VKey code is typed with the Shift and Caps Lock state of the press itself. Other code types
// give 0, meaning no character.
char16_t codeCharacter(KeyCode code, const Press& press) {
    if (code.type == kChar) return static_cast<char16_t>(code.code);
    if (code.type == static_cast<std::uint16_t>(CodeType::VKey))
        return typed(static_cast<BYTE>(code.code & 0xFF), press.shift, press.capsLock);
    return 0;
}

bool sameKey(const Press& a, const Press& b) {
    return a.vk == b.vk && keySet(a) == keySet(b);
}

// Drops the return of a "\r\n" pair and turns a lone one into a newline, so each line end is a
// single character that one press of Enter can match.
std::u16string normalisedText(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        out += text[i] == u'\r' ? kNewline : text[i];
    }
    return out;
}

// Aligns presses with the intended text front to back.
class TextAlignment {
public:
    TextAlignment(const KeyLog& log, std::u16string_view text, const ServiceKeyLayout& layout,
                  const SettingsRecord& record)
        : text_(normalisedText(text)), intents_(log.presses.size(), Intent::Unknown) {
        for (const Press& press : log.presses)
            characters_.push_back(pressCharacters(press, layout, record));
        // Written as i + 1 < size so that an empty log does not wrap around. The false added after
        // the loop covers the last press, which has no successor; a Double move can therefore
        // never reach past the end.
        for (std::size_t i = 0; i + 1 < log.presses.size(); ++i)
            pairs_.push_back(sameKey(log.presses[i], log.presses[i + 1]));
        pairs_.push_back(false);
    }

    // The loop ends because each move consumes at least one press, and a resync that skips only
    // text stops where a move exists. The intents are moved out, so an alignment can be run once.
    std::vector<Intent> run() {
        std::size_t i = 0, j = 0;
        while (i < presses()) {
            if (const auto move = choose(i, j)) {
                apply(*move, i, j);
                continue;
            }
            if (!resync(i, j)) ++i; // nothing fits ahead: leave this press out
        }
        return std::move(intents_);
    }

private:
    enum class Kind { Silent, Plain, Double, Hold };
    struct Move {
        Kind kind;
        std::size_t presses;
        std::size_t characters;
    };

    std::size_t presses() const { return characters_.size(); }

    // The moves that fit at (i, j), in the order they are preferred.
    std::vector<Move> moves(std::size_t i, std::size_t j) const {
        std::vector<Move> out;
        if (i >= presses()) return out;
        const PressCharacters& c = characters_[i];
        // A press that can give neither a plain nor a hold character uses up no text and keeps the
        // intent Unknown. This comes before the check for the end of the text, so such presses
        // still fit after the last character.
        if (c.plain == 0 && c.hold.empty()) {
            out.push_back({Kind::Silent, 1, 0});
            return out;
        }
        if (j >= text_.size()) return out;
        const char16_t want = text_[j];
        if (c.plain == want) out.push_back({Kind::Plain, 1, 1});
        if (c.doubleClick == want && pairs_[i]) out.push_back({Kind::Double, 2, 1});
        if (c.hold.find(want) != std::u16string::npos) out.push_back({Kind::Hold, 1, 1});
        return out;
    }

    // Tries each move recursively until the given number of steps has fitted. Reaching the end of
    // the presses or of the text counts as a fit, since nothing is left there to contradict the
    // choice.
    bool fitsAhead(std::size_t i, std::size_t j, int steps) const {
        if (steps == 0 || i >= presses() || j >= text_.size()) return true;
        for (const Move& m : moves(i, j)) {
            if (fitsAhead(i + m.presses, j + m.characters, steps - 1)) return true;
        }
        return false;
    }

    // Takes the first move that the following steps confirm. If none is confirmed, the preferred
    // one is used all the same, and the mismatch is left to resync() at a later press.
    std::optional<Move> choose(std::size_t i, std::size_t j) const {
        const auto candidates = moves(i, j);
        for (const Move& m : candidates) {
            if (fitsAhead(i + m.presses, j + m.characters, kConfirmSteps)) return m;
        }
        if (!candidates.empty()) return candidates.front();
        return std::nullopt;
    }

    void apply(const Move& m, std::size_t& i, std::size_t& j) {
        switch (m.kind) {
        case Kind::Silent:
            break;
        case Kind::Plain:
            intents_[i] = Intent::Plain;
            break;
        case Kind::Hold:
            intents_[i] = Intent::Hold;
            break;
        case Kind::Double:
            intents_[i] = Intent::Plain;
            intents_[i + 1] = Intent::SecondClick;
            break;
        }
        i += m.presses;
        j += m.characters;
    }

    // Skips the fewest presses and characters after which the alignment fits again.
    bool resync(std::size_t& i, std::size_t& j) const {
        // Tries the distances 1 to 6 in turn, at most 27 pairs, and prefers skipping presses to
        // skipping text. For the text "the" and the presses t, x, h, e, skipping x is enough, and
        // x stays Unknown. For the presses t, e, the character h is skipped instead.
        for (int total = 1; total <= kResyncSpan; ++total) {
            for (int skippedPresses = total; skippedPresses >= 0; --skippedPresses) {
                const std::size_t ni = i + static_cast<std::size_t>(skippedPresses);
                const std::size_t nj = j + static_cast<std::size_t>(total - skippedPresses);
                if (ni > presses() || nj > text_.size()) continue;
                // fitsAhead() is also true at either end, so the test for a move is needed to
                // reject a place where nothing can be matched.
                if (!moves(ni, nj).empty() && fitsAhead(ni, nj, kConfirmSteps)) {
                    i = ni;
                    j = nj;
                    return true;
                }
            }
        }
        return false;
    }

    std::u16string text_;
    std::vector<PressCharacters> characters_;
    std::vector<bool> pairs_; // press i and i + 1 are of the same key in the same set
    std::vector<Intent> intents_;
};

bool isLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char lowered(char16_t c) {
    return static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
}

std::uint64_t medianDuration(const KeyLog& log) {
    std::vector<std::uint64_t> durations;
    for (const Press& p : log.presses) {
        if (p.up) durations.push_back(*p.up - p.down);
    }
    if (durations.empty()) return 0;
    // Only the middle element has to be in place, so a full sort is not needed. For an even count
    // this is the upper of the two: 80, 90, 100 and 400 give 100.
    std::nth_element(durations.begin(), durations.begin() + durations.size() / 2, durations.end());
    return durations[durations.size() / 2];
}

// Judges the double letters of one word: `word` holds the presses that typed its letters.
void judgeWord(const KeyLog& log, const std::vector<std::size_t>& word, bool capitals,
               std::vector<Intent>& intents, const std::vector<PressCharacters>& characters) {
    std::string spelled;
    for (std::size_t p : word)
        spelled += lowered(characters[p].plain);
    for (std::size_t k = 0; k + 1 < word.size(); ++k) {
        if (!sameKey(log.presses[word[k]], log.presses[word[k + 1]])) continue;
        if (intents[word[k + 1]] == Intent::Hold) continue;
        // Position k in the spelling belongs to press word[k], so erasing k + 1 removes the second
        // press of the pair. "hello" is listed as it stands, so its second l is Plain; "tthe" is
        // not, but "the" is, so with capitals its second t is a SecondClick.
        std::string shorter = spelled;
        shorter.erase(k + 1, 1);
        if (isListedWord(spelled)) {
            intents[word[k + 1]] = Intent::Plain;
        } else if (capitals && isListedWord(shorter)) {
            intents[word[k + 1]] = Intent::SecondClick;
        } else {
            intents[word[k + 1]] = Intent::Unknown;
        }
    }
}

} // namespace

PressCharacters pressCharacters(const Press& press, const ServiceKeyLayout& layout,
                                const SettingsRecord& record) {
    PressCharacters out;
    const int set = keySet(press);
    const unsigned vk = press.vk;
    const std::uint8_t type = layout.keyType[set][vk];
    // A VKey key faked with another comes out as that key.
    const bool faked = type == kVKey && layout.fakeFlag[vk] != 0;
    // A fake code of 0 leaves the press without a character. Set 1 also counts as Shift here, so
    // that a letter typed under Caps Lock gives the shifted character of the replacement key.
    if (faked) {
        if (layout.fakeCode[vk] != 0)
            out.plain = typed(layout.fakeCode[vk], press.shift || set == 1, press.capsLock);
    } else {
        out.plain = typed(press.vk, press.shift, press.capsLock);
    }
    // A key without a type has no double-click or hold result, and it stays unarmed.
    if (type == 0) return out;

    const auto codeFor = [&](std::uint16_t action) -> KeyCode {
        if (action == static_cast<std::uint16_t>(KeyAction::Option)) return layout.optionCode[set][vk];
        if (action == static_cast<std::uint16_t>(KeyAction::Capital)) return layout.shiftCode[set][vk];
        return KeyCode{};
    };
    out.doubleClick = codeCharacter(codeFor(record.doubleClickAction), press);
    if (record.holdAction == static_cast<std::uint16_t>(KeyAction::Cycle)) {
        const char16_t* string = layout.string[set][vk].get();
        const unsigned length = string != nullptr ? layout.stringLength[set][vk] : 0;
        out.armed = length != 0;
        // Leaves out the press's own character and repeats: the string "xyxz" on a key that types
        // x gives "yz". The key is armed by the string's length, even if no character remains.
        for (unsigned i = 0; i < length; ++i) {
            if (string[i] != out.plain && out.hold.find(string[i]) == std::u16string::npos)
                out.hold += string[i];
        }
    } else {
        const KeyCode code = codeFor(record.holdAction);
        out.armed = code.present();
        if (const char16_t c = codeCharacter(code, press)) out.hold = std::u16string(1, c);
    }
    return out;
}

std::vector<Intent> intentsFromText(const KeyLog& log, std::u16string_view text,
                                    const ServiceKeyLayout& layout, const SettingsRecord& record) {
    return TextAlignment(log, text, layout, record).run();
}

std::vector<Intent> intentsFromWordList(const KeyLog& log, const ServiceKeyLayout& layout,
                                        const SettingsRecord& record) {
    std::vector<PressCharacters> characters;
    for (const Press& press : log.presses)
        characters.push_back(pressCharacters(press, layout, record));
    std::vector<Intent> intents(log.presses.size(), Intent::Plain);

    // A median of 80 ms gives 240, which the minimum raises to 250; a median of 100 ms gives 300.
    // With no released press the median is 0 and the minimum decides.
    const std::uint64_t meantHold = std::max(kMeantHoldFactor * medianDuration(log), kMeantHoldMinimumMs);
    for (std::size_t i = 0; i < log.presses.size(); ++i) {
        if (characters[i].armed && log.presses[i].duration(log.length) >= meantHold)
            intents[i] = Intent::Hold;
    }

    const bool capitals = record.doubleClickAction == static_cast<std::uint16_t>(KeyAction::Capital);
    std::vector<std::size_t> word;
    // Runs one step past the last press with a space in its place, so that a word at the end of
    // the log is judged too.
    for (std::size_t i = 0; i <= log.presses.size(); ++i) {
        const char16_t c = i < log.presses.size() ? characters[i].plain : u' ';
        if (i < log.presses.size() && c == 0) continue; // Shift and the like type nothing
        if (isLetter(c)) {
            word.push_back(i);
            continue;
        }
        judgeWord(log, word, capitals, intents, characters);
        word.clear();
    }
    return intents;
}

} // namespace tapvane::tune
