#include "sdk/config/PlaceholderReader.h"

#include <cstddef>
#include <utility>

#include "platform/engine/Log.h"
#include "sdk/ads/AdmobBanners.h"
#include "sdk/ads/OpenAdsManager.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/config/TextResources.h"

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

void PlaceholderReader::Adopt(Root root) {
    _root = std::move(root);
    TraverseRoot(&*_root);
}

void PlaceholderReader::getfromFile() {
    TextResources* resources = TextResources::Current();
    std::optional<std::string> text = resources ? resources->Load(jsonFileName) : std::nullopt;
    if (!text) {
        sdkLog("Unable to Read Local Json for Placeholders: the app has no text resource " +
               jsonFileName);
        return;
    }
    RootReadResult read = Root::FromJson(*text);
    switch (read.status) {
        case RootReadStatus::NoDocument:
            TraverseRoot(nullptr);
            return;
        case RootReadStatus::Malformed:
            sdkLog("Unable to Read Local Json for Placeholders: " + read.error);
            return;
        case RootReadStatus::Whole:
            break;
    }
    Adopt(std::move(*read.root));
    CopySwitches();
}

bool PlaceholderReader::setRemoteJson(const std::string& jsonStrVal) {
    if (CharacterCount(jsonStrVal) < kShortestRemoteDocument) {
        sdkLog("Failed to Read Placeholder Json from Remote");
        return false;
    }
    RootReadResult read = Root::FromJson(jsonStrVal);
    if (read.status == RootReadStatus::Whole) {
        Adopt(std::move(*read.root));
        sdkLog("Placeholder Json Read from Remote Successfully");
        return true;
    }
    if (read.status == RootReadStatus::Malformed && _root) {
        sdkLog("Unable to Read Remote Json for Placeholders: " + read.error +
               ". Keeping the current one.");
        return false;
    }
    // No document at all, or nothing held to keep: the app's own document
    // is the one to fall back on.
    sdkLog("Unable to Read Remote Json for Placeholders. Trying Local Now.");
    getfromFile();
    return false;
}

void PlaceholderReader::TraverseRoot(const Root* root) {
    if (!root) {
        sdkLog("Root is null");
        return;
    }
    for (std::size_t i = 0; i < Root::Sections().size(); ++i) {
        if (!root->Carries(static_cast<int>(i))) continue;  // an absent section is passed over
        const Placeholder& p = root->*(Root::Sections()[i].member);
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
}

std::optional<Placeholder> PlaceholderReader::getPlceHolderObj(
    Tallyra::Placeholders placeholders) const {
    if (!_root) return std::nullopt;
    const int index = static_cast<int>(placeholders);
    if (index < 0 || index >= Root::PlacementSectionCount) return _root->Default;
    const Root::Section& section = Root::Sections()[static_cast<std::size_t>(index)];
    if (!_root->Carries(index)) {
        sdkLog(std::string("There is an issue with yout Ads JSON please verify it if it contains "
                           "all the placeholders. Meanwhile returning Default Placeholder: "
                           "Exception is ") +
               "the ads configuration has no " + section.name + " section");
        return _root->Default;
    }
    return (*_root).*(section.member);
}

std::optional<Placeholder> PlaceholderReader::getPlceHolderObj(
    const std::string& placeholders) const {
    if (!_root) return std::nullopt;
    if (placeholders == SimpleBannerPlaceHolder || placeholders == MrectPlaceHolder) {
        return _root->BannerAds;
    }
    if (placeholders == OpenAdPlaceHolder) return _root->OpenAds;
    if (placeholders == RVInterPlaceholder) return _root->RVInters;
    if (placeholders == ConfigName) return _root->Configs;
    return std::nullopt;
}

bool PlaceholderReader::CopySwitches() {
    std::optional<Placeholder> configs = getPlceHolderObj(ConfigName);
    std::optional<Placeholder> openAdSection = getPlceHolderObj(OpenAdPlaceHolder);
    if (!configs || !openAdSection) return false;
    const AdType& c = configs->Config;
    Tallyra* sdk = Tallyra::Instance();
    FirebaseManager* firebase = FirebaseManager::Instance();

    // Each target is filled only when its owner exists; a missing owner
    // leaves the rest of the copy to go on.
    if (sdk) {
        sdk->EnableLogs = c.SDKEnableLogs;
        sdk->DoubleBannerAds = c.SDKDoubleBannerAds;
        sdk->EnableQualityControl = c.SDKEnableQualityControl;
        sdk->adTimerInter = c.SDK_adTimerInter;
        sdk->enableFirebaseLogs = c.SDKEnableFirebaseLogs;
        sdk->maxWaitToShowOpenAd = static_cast<float>(c.SDKmaxWaitToShowOpenAd);
        sdk->UserReviewLevelNo = c.UserReviewLevelNo;
    }
    // ReviewDialogType and SDKEnableInAppReview are the store-review
    // manager's; that manager is not in the app yet, so those two stay in the
    // document for it.
    if (firebase) {
        firebase->EnableNativeAds = c.EnableNativeAds;
        firebase->EnableQualityAdjuster = c.EnableQualityAdjuster;
        firebase->DisableSDKOnLowMemory = c.DisableSDKOnLowMemory;
        firebase->SendRevDataToBB = c.SendRevDataToBB;
    }
    if (sdk) {
        sdk->isTestModeEnabled = c.SDKTestMode;
        sdk->EnableNoInternetCheck = c.SDKEnableNoInternetCheck;
        sdk->LogAFExtraEvents = c.LogAFExtraEvents;
    }
    if (firebase) {
        firebase->logAdRequests = c.LogAdRequests;
        firebase->logBannerAdData = c.LogBannerAdData;
    }
    if (sdk) {
        sdk->EnableAdBreak = c.SDKEnableAdBreak;
        sdk->AdBreakTimer = c.SDKAdBreakTimer;
        sdk->byPassCutomRateUsDialog = c.byPassCutomRateUsDialog;
    }
    if (AdmobBanners* banners = AdmobBanners::Instance()) {
        banners->AreExpandableBanner = configs->SimpleBanner.ExpandableBanner;
    }
    if (OpenAdsManager* openAds = OpenAdsManager::Instance()) {
        openAds->preLoadOpenAd = openAdSection->OpenAd.PreLoadOpenAd;
    }
    if (sdk) sdk->EnableForceUpdate = c.SDKEnableForceUpdate;
    // ScreenNeverSleep is left to the remote path: an offline start keeps
    // the device's own sleep setting.
    return true;
}
