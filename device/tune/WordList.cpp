/*
 * Answers whether a word is in a built-in list of English words. The list is kept as one string,
 * which the first lookup cuts into words, sorts and rids of repeats; later lookups search the
 * finished table by halving. The comparison is exact, so callers must pass the whole word in lower
 * case.
 */
#include "device/tune/WordList.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tapvane::tune {
namespace {

// Our own list: everyday words first, then words with a double letter, one word a space.
constexpr std::string_view kWords =
    "a about above across act add after again against age ago air all almost alone along already also "
    "always am among an and animal another answer any anything are area arm around art as ask at away back "
    "bad bag ball bank base be bear beat beautiful because bed been before began begin behind being believe "
    "bell below best better between big bird bit black blood blue board boat body book born both bottle "
    "bottom box boy bring brother brown build built burn business busy but buy by call came can car care "
    "carry case cat catch cause cell center century certain chair chance change check child children city "
    "class clean clear close coat coffee cold college color come common community complete cook cool copy "
    "corner correct cost could country course cross cry current cut dark day dead deal dear deep did "
    "different dinner direct do doctor does dog dollar done door down draw dream dress drink drive drop "
    "during each ear early earth east easy eat effect egg eight either else end enough even evening ever "
    "every example eye face fact fall family far farm fast father feel feet fell few field fill final find "
    "fine fire first fish five floor flower fly follow food foot for force form four free friend from front "
    "full funny game garden gave get girl give glass go good got grass great green ground group grow guess "
    "had hair half hall hand happen happy hard has hat have he head hear heard heart heavy hello help her "
    "here high hill him his hit hold home hope horse hot hour house how huge hundred hurry i ice idea if "
    "in inside into is it its jazz job join just keep kept kill kind king kiss knee knew know lady land "
    "large last late later laugh law lay lead learn least leave left leg less let letter life light like "
    "line list listen little live long look lose loss lot loud love low made mail make man many map matter "
    "may me mean meet men message middle might mile milk million mind minute miss mister moon more morning "
    "most mother move much music must my name near need never new news next nice night no none noon nor "
    "north not note nothing now number of off offer office often oh old on once one only open or other our "
    "out over own page paper part party pass past pay people person pick picture piece place plan play "
    "please pocket point pool poor possible pretty problem pull put question quick quite rain ran rather "
    "read ready real really red remember rest right river road rock roll room root round run sad said same "
    "sat saw say school sea second see seem seen sell send sense set seven shall she shop short should show "
    "side simple since sing sister sit six sleep slow small smell snow so some son soon sorry sound south "
    "speak speed spell spring stand start state stay step still stood stop story street strong study such "
    "suggest summer sun supply support sure swim table tail take talk tall teach teeth tell ten than thank "
    "that the their them then there these they thing think this those though three through till time to "
    "today together told tomorrow too took top toss total tree true try turn two under until up upon us "
    "use usually very village voice wait walk wall want war warm was watch water way we week well went were "
    "west what wheel when where which while white who whole why will wind window winter wish with without "
    "woman wood word work world would write wrong yard year yellow yes yet you young your "
    "accept access account add address affect afford agree allow apple apply arrive assess assist attack "
    "attend balloon banner barrel battle bigger biggest borrow bubble butter button buzz cabbage carried "
    "carrot channel classic collect comma command comment commit committee connect correct cotton cottage "
    "cliff dinner dollar doll effort egg error essay fellow fiddle follow free freedom fuzzy giggle goodness "
    "grammar guess happen hammer hello hobby hollow hurry illness immediate inn jelly kettle kidding kitten "
    "ladder lesson letter lobby lottery mammal marry mattress middle million mirror mission moss muddy "
    "necessary needle occur offer officer opposite pass passage pattern penny pepper pillow planning "
    "possess puzzle rabbit raccoon rubber running saddle scissors setting shall shell shopping silly "
    "skill sleeve slipper small smell soccer spell spill stiff stuff success suffer summit sunny supper "
    "swimming tennis terrible territory three tomorrow traffic tunnel umbrella vacuum valley village "
    "wall waffle yellow zipper zoo";

// The views point into the characters of kWords, so no word is copied. This holds because a string
// literal lives as long as the program; text from a shorter-lived buffer would leave the views
// dangling.
const std::vector<std::string_view>& sortedWords() {
    // A static local is initialised once, on the first call, and the language makes other threads
    // wait until that is done. Afterwards the table is const, so lookups from several threads need
    // no lock.
    static const std::vector<std::string_view> words = [] {
        std::vector<std::string_view> list;
        std::size_t start = 0;
        // Cuts at single spaces. The literal's lines are joined without a separator, so each line
        // but the last must end in a space: without it "also" and "always" would become the one
        // word "alsoalways", and neither would be found at that place.
        while (start < kWords.size()) {
            std::size_t end = kWords.find(' ', start);
            // The last word, "zoo", has no space after it, so it runs to the end of the string.
            if (end == std::string_view::npos) end = kWords.size();
            // Two spaces in a row, or one at either end, would give an empty piece, which is
            // dropped here. The empty word is therefore never listed.
            if (end > start) list.push_back(kWords.substr(start, end - start));
            // After the last word this lies one past the size of the string, which ends the loop.
            start = end + 1;
        }
        // The binary search relies on this order. Since the sort happens here, new words can be
        // added anywhere in the literal.
        std::sort(list.begin(), list.end());
        // std::unique removes only neighbours that are equal, so it has to follow the sort.
        // Repeats do occur: "hello" and "dinner", for example, stand in both halves of the list.
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return list;
    }();
    return words;
}

} // namespace

// Matches whole words only: "hello" is found, "hel" and "Hello" are not. A form that is not
// spelled out in the list counts as unknown, even if its stem is there.
bool isListedWord(std::string_view word) {
    const auto& words = sortedWords();
    // Compares with the same operator< as the sort, which the search needs to be correct. It takes
    // about ten comparisons for a table of around a thousand words, so it can be called for each
    // double letter.
    return std::binary_search(words.begin(), words.end(), word);
}

} // namespace tapvane::tune
