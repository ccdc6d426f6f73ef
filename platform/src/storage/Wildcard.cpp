/*
 * Matches names against search patterns in one loop without recursion, retrying from the latest
 * '*' when a later character fails.
 */
#include "storage/Wildcard.h"

#include "storage/CaseFold.h"

namespace ce::storage {

bool hasWildcards(std::u16string_view pattern) { return pattern.find_first_of(u"*?") != std::u16string_view::npos; }

bool matchesPattern(std::u16string_view pattern, std::u16string_view name) {
    if (pattern == u"*.*") pattern = u"*";
    // Greedy matching with one backtrack point: the last '*' seen and where in the name it began.
    std::size_t p = 0, n = 0;
    std::size_t starAt = std::u16string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || foldUnit(pattern[p]) == foldUnit(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::u16string_view::npos) {
            // With "*ab" and "aab", 'b' fails on the second 'a'; the star then takes one more
            // character and matching resumes at index 1.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    // A '?' or letter left over means the name ended too soon.
    return p == pattern.size();
}

} // namespace ce::storage
