#include "tests/device/tune/TypingModel.h"

#include "device/image/SampleLayouts.h"

#include <algorithm>
#include <random>

namespace tapvane::tune::testing {
namespace {

constexpr double kShortestMs = 10;

class Typist {
public:
    explicit Typist(const TypistModel& model) : model_(model), random_(model.seed) {}

    std::uint32_t draw(double mean, double spread) {
        std::normal_distribution<double> d(mean, spread);
        return static_cast<std::uint32_t>(std::max(kShortestMs, d(random_)));
    }

    // One press of `key` after `gap` ms of the previous release, held for `hold` ms.
    void press(const std::string& key, std::uint32_t gap, std::uint32_t hold) {
        wait(gap);
        script_ += "d:" + key + " ";
        wait(hold);
        script_ += "u:" + key + " ";
    }
    void wait(std::uint32_t ms) { script_ += "t:" + std::to_string(ms) + " "; }
    std::string script() { return script_ + "t:1000"; }
    const TypistModel& model() const { return model_; }

private:
    const TypistModel& model_;
    std::mt19937 random_;
    std::string script_;
};

char16_t optionKey(char16_t c) {
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        if (image::optionCharacter(letter) == c) return letter;
    }
    return 0;
}

} // namespace

TypedText typeText(std::u16string_view text, const TypistModel& model) {
    Typist typist(model);
    TypedText out;
    char16_t previous = 0;
    for (char16_t c : text) {
        const auto tap = [&] { return typist.draw(model.pressMs, model.pressSpread); };
        if (c >= u'a' && c <= u'z') {
            const std::string key(1, static_cast<char>(c - u'a' + 'A'));
            std::uint32_t gap = typist.draw(model.gapMs, model.gapSpread);
            if (c == previous) {
                gap = typist.draw(model.doubleLetterGapMs, model.doubleLetterSpread);
                out.doubleLetterGaps.push_back(gap);
            }
            typist.press(key, gap, tap());
        } else if (c >= u'A' && c <= u'Z') {
            const std::string key(1, static_cast<char>(c));
            typist.press(key, typist.draw(model.gapMs, model.gapSpread), tap());
            const std::uint32_t gap = typist.draw(model.capitalGapMs, model.capitalSpread);
            out.capitalGaps.push_back(gap);
            typist.press(key, gap, tap());
        } else if (c == u' ') {
            typist.press("Space", typist.draw(model.gapMs, model.gapSpread), tap());
        } else if (const char16_t key = optionKey(c)) {
            typist.press(std::string(1, static_cast<char>(key)), typist.draw(model.gapMs, model.gapSpread),
                         typist.draw(model.holdMs, model.holdSpread));
            ++out.holds;
        }
        previous = c;
    }
    out.script = typist.script();
    return out;
}

std::u16string practiceText(std::size_t keys) {
    static constexpr std::u16string_view kSentences[] = {
        u"Anna will keep the little kitten in the tall grass all afternoon ",
        u"the three good books fell off the shelf at noon ",
        u"Bill and Otto need 3 cups of coffee to feel well ",
        u"the committee will meet in room 4 at the village hall ",
        u"Emma sees a yellow balloon fly over the green hill ",
    };
    std::u16string text;
    std::size_t presses = 0;
    for (std::size_t i = 0; presses < keys; ++i) {
        const auto sentence = kSentences[i % std::size(kSentences)];
        for (char16_t c : sentence) {
            if (presses >= keys) break;
            text += c;
            presses += c >= u'A' && c <= u'Z' ? 2 : 1;
        }
    }
    return text;
}

} // namespace tapvane::tune::testing
