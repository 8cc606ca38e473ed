/*
 * Checks the record that pairs an ad's status, format and placement with a payment from AdMob or
 * MAX. ForAdmob and ForMax fill one payment side and leave the other null, while the constructor
 * and setters accept any combination. HasExactlyOnePayment, IsAdmobOnly and IsMaxOnly follow from
 * which pointers are non-null at the time of the call, so they change as setters run.
 */
#include "sdk/config/AdData.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

using Status = FirebaseManager::AdStatus;
using Format = FirebaseManager::AdFormats;

// Returns a new object on each call, so a test that checks identity must keep the pointer it
// passed in.
std::shared_ptr<vendors::admob::AdValue> AdmobPayment() {
    auto v = std::make_shared<vendors::admob::AdValue>();
    v->Value = 1234567;
    v->CurrencyCode = "USD";
    v->Precision = vendors::admob::PrecisionType::Precise;
    return v;
}

std::shared_ptr<vendors::max::AdInfo> MaxPayment() {
    auto i = std::make_shared<vendors::max::AdInfo>();
    i->NetworkName = "AppLovin";
    i->AdFormat = "APPOPEN";
    i->Revenue = 0.0021;
    return i;
}

TEST(AdDataTest, TheWritersFormsHoldExactlyOnePayment) {
    auto value = AdmobPayment();
    AdData admob = AdData::ForAdmob(Status::AdPaid, Format::OpenAd, Tallyra::Placeholders::Default,
                                    "OpenAd", value);
    EXPECT_TRUE(admob.HasExactlyOnePayment());
    EXPECT_TRUE(admob.IsAdmobOnly());
    EXPECT_FALSE(admob.IsMaxOnly());
    EXPECT_EQ(admob.MaxAdData(), nullptr);
    // The record refers to the network's object; it does not copy it.
    EXPECT_EQ(admob.AdmobData().get(), value.get());
    // A write through the caller's pointer shows up in the record, so changing a network object
    // after recording changes the stored payment as well.
    value->Value = 42;
    EXPECT_EQ(admob.AdmobData()->Value, 42);

    auto info = MaxPayment();
    AdData max = AdData::ForMax(Status::AdPaid, Format::OpenAd, Tallyra::Placeholders::Revive,
                                "OpenAd", info);
    EXPECT_TRUE(max.HasExactlyOnePayment());
    EXPECT_TRUE(max.IsMaxOnly());
    EXPECT_FALSE(max.IsAdmobOnly());
    EXPECT_EQ(max.AdmobData(), nullptr);
    EXPECT_EQ(max.MaxAdData().get(), info.get());
}

// Both payments or neither are accepted without complaint, so validity is known only by asking
// HasExactlyOnePayment afterwards.
TEST(AdDataTest, TheConstructorTakesTheSixValuesInOrderAndChecksNothing) {
    AdData both(Status::AdClick, Format::Banner, Tallyra::Placeholders::Shop, "Shop_Banner",
                AdmobPayment(), MaxPayment());
    EXPECT_EQ(both.AdStatus(), Status::AdClick);
    EXPECT_EQ(both.AdFormat(), Format::Banner);
    EXPECT_EQ(both.PlaceholderName(), Tallyra::Placeholders::Shop);
    EXPECT_EQ(both.SubPlaceholder(), "Shop_Banner");
    EXPECT_EQ(both.AdmobData()->Value, 1234567);
    EXPECT_EQ(both.MaxAdData()->NetworkName, "AppLovin");
    EXPECT_FALSE(both.HasExactlyOnePayment());

    AdData neither(Status::AdPaid, Format::OpenAd, Tallyra::Placeholders::Default, "OpenAd",
                   nullptr, nullptr);
    // With two null payments all three questions answer false, so a false IsAdmobOnly does not
    // imply a MAX payment.
    EXPECT_FALSE(neither.HasExactlyOnePayment());
    EXPECT_FALSE(neither.IsAdmobOnly());
    EXPECT_FALSE(neither.IsMaxOnly());

    // A writer handed no value by the network makes a record the replay skips.
    AdData empty = AdData::ForAdmob(Status::AdPaid, Format::OpenAd, Tallyra::Placeholders::Default,
                                    "OpenAd", nullptr);
    EXPECT_FALSE(empty.HasExactlyOnePayment());
}

TEST(AdDataTest, SettersReplaceOneProperty) {
    AdData record = AdData::ForMax(Status::AdPaid, Format::OpenAd, Tallyra::Placeholders::Default,
                                   "OpenAd", MaxPayment());
    // Setting one payment leaves the other in place. The record goes from MAX only to both, which
    // is not exactly one, and becomes AdMob only once the MAX side is cleared. Switching networks
    // therefore takes two calls.
    record.SetAdmobData(AdmobPayment());
    EXPECT_FALSE(record.HasExactlyOnePayment());
    record.SetMaxAdData(nullptr);
    EXPECT_TRUE(record.IsAdmobOnly());
    record.SetPlaceholderName(Tallyra::Placeholders::Revive);
    record.SetSubPlaceholder("Resume");
    record.SetAdStatus(Status::AdFailedToShow);
    record.SetAdFormat(Format::Interestitial);
    EXPECT_EQ(record.PlaceholderName(), Tallyra::Placeholders::Revive);
    EXPECT_EQ(record.SubPlaceholder(), "Resume");
    EXPECT_EQ(record.AdStatus(), Status::AdFailedToShow);
    EXPECT_EQ(record.AdFormat(), Format::Interestitial);
}

}  // namespace
