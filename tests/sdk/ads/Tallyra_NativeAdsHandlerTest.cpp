/*
 * Drives the native ad handler through whole scene builds and reads back the holder's active flag,
 * the log and the recorded vendor events. A test sets its device and configuration switches first
 * and calls AddHolder after them, because the frame stepped there is where the handler decides.
 * Payments and clicks are then followed out to the analytics services and to the pause on app-open
 * ads.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/vendors/nativeads/NativeAdHolder.h"
#include "sdk/ads/AdManagersFixture.h"
#include "sdk/ads/Tallyra_NativeAdsHandler.h"

namespace {

// A menu's native ad: its holder starts switched off, the handler decides.
class NativeAdsHandlerTest : public AdManagersFixture {
  protected:
    // Built as a scene is built: nothing wakes before the whole is wired.
    void AddHolder() {
        eng->Objects().BeginBuild();
        engine::GameObject* menu = eng->CreateObject("Menu");
        holderObject = eng->CreateObject("NativeAdHolder", menu);
        holder = holderObject->AddComponent<vendors::nativeads::NativeAdHolder>();
        holder->adUnitId = "admob-native";
        holderObject->SetActive(false);
        menu->AddComponent<Tallyra_NativeAdsHandler>()->nativeAdHolder = holder;
        eng->Objects().EndBuild();
        StepFrames(1);
    }
    engine::GameObject* holderObject = nullptr;
    vendors::nativeads::NativeAdHolder* holder = nullptr;
};

TEST_F(NativeAdsHandlerTest, SwitchedOffByTheConfigurationTheHolderStaysOff) {
    FirebaseManager::Instance()->EnableNativeAds = false;
    AddHolder();
    EXPECT_FALSE(holderObject->activeSelf());
    EXPECT_TRUE(Logged(T("NativeAds are Disabled.")));
    StepSeconds(5);
    EXPECT_EQ(holder->loadCount(), 0);
}

TEST_F(NativeAdsHandlerTest, OnAPoorDeviceTheHolderIsLeftAsTheSceneLeftIt) {
    MakeDevicePoor();
    // The configuration is switched off as well, so the absence of its "Disabled" line shows that
    // the device check ends the work before the configuration is looked at.
    FirebaseManager::Instance()->EnableNativeAds = false;
    AddHolder();
    EXPECT_TRUE(Logged(T("Device Quality Poor : SDK Working Stopped.")));
    EXPECT_FALSE(Logged(T("NativeAds are Disabled.")));
}

TEST_F(NativeAdsHandlerTest, PaymentsAreReportedForTheMenuAndClicksHoldResumeAdsBack) {
    MakeFirebaseReady();
    FirebaseManager::Instance()->EnableNativeAds = true;
    const std::size_t from = recorded().size();
    AddHolder();
    EXPECT_TRUE(holderObject->activeSelf());
    EXPECT_TRUE(Logged(T("NativeAds are Enabled.")));
    StepSeconds(1.5);
    EXPECT_TRUE(Logged(T("Native Ad Loaded.")));
    const auto paid = analytics().EventsNamed("AdPaid");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(std::get<std::string>(paid[0].parameters[0].value), "Menu");
    EXPECT_EQ(std::get<std::string>(paid[0].parameters[1].value), "UI");
    // Only the two payment events are kept, so the comparison fixes their order, AppsFlyer before
    // Firebase, whatever else was recorded.
    std::vector<std::string> order;
    for (const std::string& e : RecordedSince(from))
        if (e == "firebase:AdPaid" || e == "appsflyer:ad_revenue") order.push_back(e);
    EXPECT_EQ(order, (std::vector<std::string>{"appsflyer:ad_revenue", "firebase:AdPaid"}));

    holder->OnAdClicked.Invoke();
    EXPECT_TRUE(Logged(T("Native Ad Clicked.")));
    EXPECT_TRUE(sdk->isOpenAdsPaused());
    // The waits end 14.9 s and then 15.1 s after the click, which brackets a hold of about 15 s.
    StepSeconds(14.9);
    EXPECT_TRUE(sdk->isOpenAdsPaused());
    StepSeconds(0.2);
    EXPECT_FALSE(sdk->isOpenAdsPaused());
}

}  // namespace
