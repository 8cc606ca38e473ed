/*
 * Parses the tail of a scenario line into a Reply: one keyword and at most one argument. A form
 * that fits returns early, while an unknown keyword or a wrong number of words falls through to
 * the closing message that lists the accepted forms.
 */
#include "platform/vendors/ReplyWords.h"

#include <cmath>

#include "platform/engine/Text.h"

namespace vendors {

namespace {

std::optional<double> Seconds(const std::string& text, std::string& problem) {
    auto s = engine::ParseDouble(text);
    // NaN is false in both range comparisons, so isfinite is what rejects it.
    if (!s || !std::isfinite(*s) || *s < 0 || *s > 86400) {
        problem = "SECONDS must be a number from 0 to 86400, not \"" + text + "\"";
        return std::nullopt;
    }
    return s;
}

}  // namespace

std::optional<Reply> ParseReply(const std::vector<std::string>& words, std::size_t from,
                                std::string& problem) {
    // The sizes are unsigned, so the check stops the subtraction from wrapping: 3 words from index
    // 1 leave 2, from index 5 leave 0.
    const std::size_t left = words.size() > from ? words.size() - from : 0;
    if (left == 0) {
        problem = std::string("needs a reply: ") + kReplyWords;
        return std::nullopt;
    }
    const std::string& how = words[from];
    const std::string* next = left == 2 ? &words[from + 1] : nullptr;
    if (left <= 2) {
        if ((how == "now" || how == "atonce") && !next) return Reply::AtOnce();
        if (how == "never" && !next) return Reply::Never();
        // An error reason is free text; a failure without one may come late.
        if (how == "error" && next) return Reply::Failing(*next);
        if (how == "late" || how == "twice" || how == "fail") {
            double seconds = 0;
            // Without a number "twice" and "fail" keep 0 seconds; "twice 2.5" gives Twice(2.5).
            if (next) {
                auto s = Seconds(*next, problem);
                if (!s) return std::nullopt;
                seconds = *s;
            } else if (how == "late") {
                problem = "late needs SECONDS";
                return std::nullopt;
            }
            if (how == "late") return Reply::After(seconds);
            if (how == "twice") return Reply::Twice(seconds);
            return Reply::Failing(seconds);
        }
    }
    problem = "the reply must be " + std::string(kReplyWords) + ", not \"" + how +
              (left > 1 ? " ..." : "") + "\"";
    return std::nullopt;
}

}  // namespace vendors
