#include "ui/gdi/SystemFont.h"

#include "ui/gdi/DeviceGeometry.h"

#include <array>

namespace ce::ui {
namespace {

constexpr char16_t kFirstAscii = 0x20;
constexpr char16_t kFirstLatin1 = 0xA0;

// U+0020 to U+007E.
constexpr std::array<unsigned char, 95> kAscii = {
    3, 3, 4, 7, 6, 10, 7, 2, 4, 4, 6, 7, 3, 4, 3, 4,  //   ! " # $ % & ' ( ) * + , - . /
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 3, 3, 7, 7, 7, 5,   // 0 1 2 3 4 5 6 7 8 9 : ; < = > ?
    10, 7, 7, 7, 8, 6, 6, 8, 8, 3, 4, 7, 6, 9, 8, 8,  // @ A B C D E F G H I J K L M N O
    6, 8, 7, 6, 6, 8, 7, 10, 6, 6, 6, 4, 4, 4, 7, 6,  // P Q R S T U V W X Y Z [ \ ] ^ _
    4, 6, 6, 5, 6, 6, 3, 6, 6, 2, 3, 5, 2, 8, 6, 6,   // ` a b c d e f g h i j k l m n o
    6, 6, 4, 5, 4, 6, 5, 8, 5, 5, 5, 5, 4, 5, 7,      // p q r s t u v w x y z { | } ~
};

// U+00A0 to U+00FF: accented letters as wide as their base letter.
constexpr std::array<unsigned char, 96> kLatin1 = {
    3, 3, 6, 6, 6, 6, 4, 6, 6, 9, 5, 6, 7, 4, 9, 6,    //   ¡ ¢ £ ¤ ¥ ¦ § ¨ © ª « ¬ (soft hyphen) ® ¯
    5, 7, 4, 4, 6, 6, 6, 3, 6, 4, 5, 6, 10, 10, 10, 5, // ° ± ² ³ ´ µ ¶ · ¸ ¹ º » ¼ ½ ¾ ¿
    7, 7, 7, 7, 7, 7, 10, 7, 6, 6, 6, 6, 3, 3, 3, 3,   // À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    8, 8, 8, 8, 8, 8, 8, 7, 8, 8, 8, 8, 8, 6, 6, 6,    // Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    6, 6, 6, 6, 6, 6, 9, 5, 6, 6, 6, 6, 2, 2, 3, 3,    // à á â ã ä å æ ç è é ê ë ì í î ï
    6, 6, 6, 6, 6, 6, 6, 7, 6, 6, 6, 6, 6, 5, 6, 5,    // ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
};

bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

nlohmann::json rangeJson(char16_t first, const auto& advances) {
    return {{"first", first}, {"advances", nlohmann::json(advances)}};
}

} // namespace

int advanceOf(char16_t c) {
    if (c >= kFirstAscii && c < kFirstAscii + kAscii.size()) return kAscii[c - kFirstAscii];
    if (c >= kFirstLatin1 && c < kFirstLatin1 + kLatin1.size()) return kLatin1[c - kFirstLatin1];
    if (isLowSurrogate(c)) return 0;
    return kDefaultAdvance;
}

LONG textWidth(std::u16string_view text) {
    LONG width = 0;
    for (char16_t c : text) width += advanceOf(c);
    return width;
}

std::size_t unitsThatFit(std::u16string_view text, LONG width) {
    LONG used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i + 1;
        LONG advance = advanceOf(text[i]);
        while (next < text.size() && isLowSurrogate(text[next])) ++next;
        if (used + advance > width) break;
        used += advance;
        i = next;
    }
    return i;
}

nlohmann::json systemFontJson() {
    return {{"lineHeight", kLineHeight},
            {"defaultAdvance", kDefaultAdvance},
            {"lowSurrogateAdvance", 0},
            {"ranges", {rangeJson(kFirstAscii, kAscii), rangeJson(kFirstLatin1, kLatin1)}}};
}

} // namespace ce::ui
