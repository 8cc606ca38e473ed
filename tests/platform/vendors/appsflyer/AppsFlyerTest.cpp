/*
 * Checks the AppsFlyer service and its separate ad revenue module against scripted replies.
 * initSDK hands over the conversion listener and startSDK sets the replies going, each after its
 * own delay, so the script fields are filled in first. The revenue module needs a start of its own
 * before it accepts reports.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/vendors/appsflyer/AdRevenue.h"
#include "platform/vendors/appsflyer/AppsFlyer.h"
#include "support/EngineTest.h"

namespace {

class AppsFlyerServiceTest : public EngineTest {
  protected:
    vendors::appsflyer::AppsFlyer& af() { return eng->Service<vendors::appsflyer::AppsFlyer>(); }
};

TEST_F(AppsFlyerServiceTest, StartBringsTheScriptedConversionAndResponse) {
    std::string conversion;
    int status = 0;
    vendors::appsflyer::ConversionDataListener listener;
    listener.onConversionDataSuccess = [&](const std::string& d) { conversion = d; };
    af().OnRequestResponse.Subscribe(
        [&](vendors::appsflyer::AppsFlyer&, const vendors::appsflyer::RequestEventArgs& e) {
            status = e.statusCode;
        });
    af().conversionDataAfterStart = R"({"af_status":"Organic"})";
    af().conversionDelaySeconds = 2;
    af().requestStatusAfterStart = 403;
    af().requestDelaySeconds = 1;
    af().initSDK("key", "id", listener);
    af().startSDK();
    af().startSDK();
    // The delays are 1 and 2 seconds: at 1.1 the status has come and the conversion has not, and
    // at 2.1 both have.
    StepSeconds(1.1);
    EXPECT_EQ(status, 403);
    EXPECT_TRUE(conversion.empty());
    StepSeconds(1);
    EXPECT_EQ(conversion, R"({"af_status":"Organic"})");
    EXPECT_EQ(af().CallCount("startSDK"), 2);
}

TEST_F(AppsFlyerServiceTest, DebugLogPrintsOnlyInDebugMode) {
    af().AFLog("m", "quiet");
    af().setIsDebug(true);
    af().AFLog("m", "loud");
    EXPECT_FALSE(log.ContainsSubstring("quiet"));
    EXPECT_TRUE(log.ContainsSubstring("loud"));
    // Both messages are kept in the debug log; debug mode decides only whether they are printed.
    EXPECT_EQ(af().debugLog().size(), 2u);
}

TEST_F(AppsFlyerServiceTest, AdRevenueBeforeTheModuleStartsIsDropped) {
    auto& revenue = eng->Service<vendors::appsflyer::AdRevenue>();
    revenue.logAdRevenue({"Admob", vendors::appsflyer::MediationNetwork::GoogleAdMob, "USD", 1},
                         {});
    EXPECT_EQ(revenue.droppedBeforeStart(), 1);
    EXPECT_TRUE(revenue.reports().empty());
    revenue.start();
    revenue.logAdRevenue({"Admob", vendors::appsflyer::MediationNetwork::GoogleAdMob, "USD", 1},
                         {});
    // One report, not two: what was sent before start is dropped for good and not queued.
    EXPECT_EQ(revenue.reports().size(), 1u);
}

}  // namespace
