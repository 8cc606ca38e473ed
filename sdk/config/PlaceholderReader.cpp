#include "sdk/config/PlaceholderReader.h"

#include <cstddef>
#include <utility>

#include "platform/engine/Log.h"
#include "sdk/ads/AdmobBanners.h"
#include "sdk/ads/OpenAdsManager.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/config/TextResources.h"
#include "sdk/device/GooglePlayReviewManager.h"

namespace {

// The engine keeps the reader, so it lives exactly as long as the run it
// serves.
struct PlaceholderReaderHome : engine::EngineService {
    explicit PlaceholderReaderHome(engine::Engine& /*engine*/) {}
    PlaceholderReader reader;
};

// Characters, not bytes: the remote value's length rule is about text.
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

constexpr std::size_t kShortestRemoteDocument = 50;

}  // namespace

PlaceholderReader* PlaceholderReader::Instance() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? &e->Service<PlaceholderReaderHome>().reader : nullptr;
}

void PlaceholderReader::sdkLog(const std::string& text) {
    if (Tallyra* sdk = Tallyra::Instance()) {
        sdk->log(text);
    } else {
        // Without an SDK object there is no log switch to ask; the line still
        // reads as the SDK's.
        engine::Log::Debug("Tallyra: " + text);
    }
}

void PlaceholderReader::log(const std::string& /*msg*/) {}

void PlaceholderReader::getfromFile() {
    // Whatever goes wrong here ends the read silently: what was done before
    // stays (a parsed document stays current, switches copied so far stay).
    TextResources* resources = TextResources::Current();
    std::optional<std::string> text = resources ? resources->Load(jsonFileName) : std::nullopt;
    if (!text) {
        log("the app has no text resource " + jsonFileName);
        return;
    }
    std::string error;
    RootReadStatus status = RootReadStatus::NoDocument;
    std::optional<Root> read = Root::FromJson(*text, &error, &status);
    switch (status) {
        case RootReadStatus::NoDocument:
            TraverseRoot(nullptr);
            return;
        case RootReadStatus::Malformed:
            // Malformed text never becomes current.
            log("the local document does not read: " + error);
            return;
        case RootReadStatus::Whole:
            break;
    }
    _root = std::move(*read);
    if (!TraverseRoot(&*_root)) return;
    CopySwitches();
}

bool PlaceholderReader::setRemoteJson(const std::string& jsonStrVal, bool* unusable) {
    if (unusable) *unusable = false;
    if (CharacterCount(jsonStrVal) < kShortestRemoteDocument) {
        sdkLog("Failed to Read Placeholder Json from Remote");
        return false;
    }
    std::string error;
    RootReadStatus status = RootReadStatus::NoDocument;
    std::optional<Root> read = Root::FromJson(jsonStrVal, &error, &status);
    if (status == RootReadStatus::Malformed) {
        // Malformed text never becomes current; the step that passed it
        // ends here, and the document held before stays.
        log("the remote document does not read: " + error);
        if (unusable) *unusable = true;
        return false;
    }
    if (status == RootReadStatus::NoDocument) {
        sdkLog("Unable to Read Remote Json for Placeholders. Trying Local Now.");
        getfromFile();
        return false;
    }
    _root = std::move(*read);
    if (!TraverseRoot(&*_root)) {
        if (unusable) *unusable = true;
        return false;
    }
    sdkLog("Placeholder Json Read from Remote Successfully");
    return true;
}

bool PlaceholderReader::TraverseRoot(const Root* root) {
    if (!root) {
        sdkLog("Root is null");
        return false;
    }
    for (std::size_t i = 0; i < Root::Sections().size(); ++i) {
        if (!root->Carries(static_cast<int>(i))) continue;  // an absent section is passed over
        const Placeholder& p = root->*(Root::Sections()[i].member);
        // A present section without one of the formats looked at here ends
        // the traversal; the flags of the sections before it stay set.
        for (Placeholder::Format f :
             {Placeholder::kInter, Placeholder::kOpenAd, Placeholder::kRV,
              Placeholder::kSimpleBanner, Placeholder::kMedRect, Placeholder::kRVInter}) {
            if (!p.Carries(f)) {
                log(std::string("section ") + Root::Sections()[i].name + " lacks a format");
                return false;
            }
        }
        if (p.Inter.DoubleAds || p.Inter.Network == AdType::NetworkMaxSecondInter) {
            DoubleAdsEnabled = true;
        }
        // The rewarded interstitial only ever runs on AdMob, so it does not
        // ask for MAX.
        for (const AdType* t : {&p.Inter, &p.OpenAd, &p.RV, &p.SimpleBanner, &p.MedRect}) {
            if (t->Network == AdType::NetworkMax) isMaxEnabled = true;
        }
        for (const AdType* t :
             {&p.OpenAd, &p.Inter, &p.RVInter, &p.RV, &p.SimpleBanner, &p.MedRect}) {
            if (t->Network == AdType::NetworkAdmob) isAdmobEnabled = true;
        }
        if (p.Inter.Network == AdType::NetworkAdmob) areInterAdmob = true;
        if (p.Inter.Network == AdType::NetworkMax) areInterMax = true;
        if (p.RV.Network == AdType::NetworkAdmob) areRewardedAdmob = true;
        if (p.RV.Network == AdType::NetworkMax) areRewardedMax = true;
        if (p.SimpleBanner.Network == AdType::NetworkMax ||
            p.MedRect.Network == AdType::NetworkMax) {
            areBannerMax = true;
        } else if (p.SimpleBanner.Network == AdType::NetworkAdmob ||
                   p.MedRect.Network == AdType::NetworkAdmob) {
            areBannerAdmob = true;
        }
    }
    return true;
}

std::optional<Placeholder> PlaceholderReader::getPlceHolderObj(
    Tallyra::Placeholders placeholders) const {
    if (!_root) return std::nullopt;
    const int index = static_cast<int>(placeholders);
    if (index < 0 || index >= Root::PlacementSectionCount) return DefaultSection();
    const Root::Section& section = Root::Sections()[static_cast<std::size_t>(index)];
    const char* missing = nullptr;
    if (!_root->Carries(index)) {
        missing = " section";
    } else if (!((*_root).*(section.member)).Carries(Placeholder::kInter)) {
        missing = " section's Inter";
    }
    if (missing) {
        sdkLog(std::string("There is an issue with yout Ads JSON please verify it if it contains "
                           "all the placeholders. Meanwhile returning Default Placeholder: "
                           "Exception is ") +
               "the ads configuration has no " + section.name + missing);
        return DefaultSection();
    }
    return (*_root).*(section.member);
}

std::optional<Placeholder> PlaceholderReader::DefaultSection() const {
    if (!_root || !_root->Carries(0)) return std::nullopt;
    return _root->Default;
}

std::optional<Placeholder> PlaceholderReader::Named(int index) const {
    if (!_root || !_root->Carries(index)) return std::nullopt;
    return (*_root).*(Root::Sections()[static_cast<std::size_t>(index)].member);
}

std::optional<Placeholder> PlaceholderReader::getPlceHolderObj(
    const std::string& placeholders) const {
    // A section the document left out answers none, like an unknown name.
    if (placeholders == SimpleBannerPlaceHolder || placeholders == MrectPlaceHolder) {
        return Named(Root::kBannerAds);
    }
    if (placeholders == OpenAdPlaceHolder) return Named(Root::kOpenAds);
    if (placeholders == RVInterPlaceholder) return Named(Root::kRVInters);
    if (placeholders == ConfigName) return Named(Root::kConfigs);
    return std::nullopt;
}

bool PlaceholderReader::CopySwitches(bool applyScreenSleep) {
    // Rows are copied in order; the first row whose section or format the
    // document left out ends the copy, and the rows before it stay copied.
    std::optional<Placeholder> configs = getPlceHolderObj(ConfigName);
    if (!configs || !configs->Carries(Placeholder::kConfig)) return false;
    const AdType& c = configs->Config;
    Tallyra* sdk = sdk_.get();
    FirebaseManager* firebase = firebase_.get();
    GooglePlayReviewManager* review = GooglePlayReviewManager::Instance();

    // Each target is filled only when its owner exists; a missing owner
    // leaves the rest of the copy to go on.
    if (sdk) {
        sdk->switches.EnableLogs = c.SDKEnableLogs;
        sdk->switches.DoubleBannerAds = c.SDKDoubleBannerAds;
        sdk->switches.EnableQualityControl = c.SDKEnableQualityControl;
        sdk->switches.adTimerInter = c.SDK_adTimerInter;
        sdk->switches.enableFirebaseLogs = c.SDKEnableFirebaseLogs;
        sdk->switches.maxWaitToShowOpenAd = static_cast<float>(c.SDKmaxWaitToShowOpenAd);
        sdk->switches.UserReviewLevelNo = c.UserReviewLevelNo;
    }
    if (review) review->ReviewDialogType = c.ReviewDialogType;
    if (firebase) {
        firebase->EnableNativeAds = c.EnableNativeAds;
        firebase->EnableQualityAdjuster = c.EnableQualityAdjuster;
        firebase->DisableSDKOnLowMemory = c.DisableSDKOnLowMemory;
        firebase->SendRevDataToBB = c.SendRevDataToBB;
    }
    if (sdk) {
        sdk->switches.isTestModeEnabled = c.SDKTestMode;
        sdk->switches.EnableNoInternetCheck = c.SDKEnableNoInternetCheck;
    }
    if (review) review->EnableInAppReview = c.SDKEnableInAppReview;
    if (sdk) sdk->switches.LogAFExtraEvents = c.LogAFExtraEvents;
    if (firebase) {
        firebase->logAdRequests = c.LogAdRequests;
        firebase->logBannerAdData = c.LogBannerAdData;
    }
    if (sdk) {
        sdk->switches.EnableAdBreak = c.SDKEnableAdBreak;
        sdk->switches.AdBreakTimer = c.SDKAdBreakTimer;
        sdk->switches.byPassCutomRateUsDialog = c.byPassCutomRateUsDialog;
    }
    if (!configs->Carries(Placeholder::kSimpleBanner)) return false;
    if (AdmobBanners* banners = AdmobBanners::Instance()) {
        banners->AreExpandableBanner = configs->SimpleBanner.ExpandableBanner;
    }
    std::optional<Placeholder> openAdSection = getPlceHolderObj(OpenAdPlaceHolder);
    if (!openAdSection || !openAdSection->Carries(Placeholder::kOpenAd)) return false;
    if (OpenAdsManager* openAds = OpenAdsManager::Instance()) {
        openAds->preLoadOpenAd = openAdSection->OpenAd.PreLoadOpenAd;
    }
    // Only remote configuration applies ScreenNeverSleep: an offline start
    // keeps the device's own sleep setting. False changes nothing.
    if (applyScreenSleep && c.ScreenNeverSleep) {
        if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->device().sleepTimeout = -1;
    }
    if (sdk) sdk->switches.EnableForceUpdate = c.SDKEnableForceUpdate;
    return true;
}
