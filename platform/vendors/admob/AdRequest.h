#pragma once

#include <map>
#include <string>
#include <vector>

namespace vendors::admob {

// What the app asks for with every load: extras the network reads ("collapsible"
// for a collapsible banner) and keywords.
class AdRequest {
  public:
    AdRequest& AddExtra(std::string key, std::string value) {
        Extras[std::move(key)] = std::move(value);
        return *this;
    }
    AdRequest& AddKeyword(std::string keyword) {
        Keywords.push_back(std::move(keyword));
        return *this;
    }
    // "" when absent.
    std::string Extra(const std::string& key) const {
        auto it = Extras.find(key);
        return it == Extras.end() ? std::string() : it->second;
    }
    // "key=value,key=value" in key order; "" without extras. For records.
    std::string ExtrasText() const;

    std::map<std::string, std::string> Extras;
    std::vector<std::string> Keywords;
};

// Why AdMob could not load or show an ad.
class AdError {
  public:
    // The codes this stand-in answers with.
    static constexpr int InternalError = 0;
    static constexpr int InvalidRequest = 1;
    static constexpr int NetworkError = 2;
    static constexpr int NoFill = 3;
    static constexpr int AdAlreadyShown = 4;
    static constexpr int AdNotReady = 5;
    static constexpr int AdExpired = 6;
    static constexpr int AnotherAdShowing = 7;

    AdError() = default;
    AdError(int code, std::string message, std::string domain = "com.google.android.gms.ads")
        : code_(code), message_(std::move(message)), domain_(std::move(domain)) {}

    int GetCode() const { return code_; }
    const std::string& GetMessage() const { return message_; }
    const std::string& GetDomain() const { return domain_; }
    // { "Code": 3, "Message": "No fill.", "Domain": "..." } in AdMob's shape, for
    // the "... with error : " log lines.
    std::string ToString() const;

  private:
    int code_ = InternalError;
    std::string message_;
    std::string domain_;
};

// A load failure carries the same fields as any other AdMob error.
using LoadAdError = AdError;

// What a rewarded format grants once it has been watched to the end.
struct Reward {
    std::string Type = "coins";
    double Amount = 1;
};

}  // namespace vendors::admob
