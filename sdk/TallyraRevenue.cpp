// The lifetime ad-revenue total with its threshold events, and the buffer of
// revenue paid while the splash is shown.
#include <cmath>
#include <exception>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Text.h"
#include "platform/vendors/firebase/Analytics.h"
#include "sdk/Tallyra.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/config/AdData.h"

void Tallyra::updateUserLevelLTV(double value, const std::string& format) {
    // Kept on purpose: a payment that is negative or not a finite number
    // never reaches the lifetime total. A network reports -1 when it has no
    // figure, and the total is saved for the life of the installation. The
    // notice is the engine's, not a line of the SDK's log.
    if (!std::isfinite(value) || value < 0) {
        engine::Log::Error("Ad revenue that is not an amount is ignored: " + engine::ToText(value) +
                           " (" + format + ")");
        return;
    }
    // Every payment is queued, so two in one frame both reach the total.
    pendingPayments_.push_back({value, format});
    logLTV = true;
}

void Tallyra::updateUserLevelLTVOnMainThread() {
    std::deque<PendingPayment> payments;
    payments.swap(pendingPayments_);
    logLTV = false;
    for (const PendingPayment& payment : payments) {
        AdRevenueByFormat = payment.value;
        AdFormat = payment.format;
        const double total = previousOnedayAdRevenueCache + AdRevenueByFormat;
        userLevelLTV = total;
        engine::Prefs::SetFloat("userLevelLTV", static_cast<float>(total));
        LogTcpaFirebaseAdRevenueEvent(previousOnedayAdRevenueCache, userLevelLTV, AdFormat);
        log("*** " + engine::ToText(previousOnedayAdRevenueCache) + " : " +
            engine::ToText(AdRevenueByFormat) + " : " + engine::ToText(userLevelLTV));
        previousOnedayAdRevenueCache = userLevelLTV;
    }
}

void Tallyra::LogTcpaFirebaseAdRevenueEvent(double previousAdsLTV, double currentAdsLTV,
                                            const std::string& format) {
    FirebaseManager* firebase = firebase_.get();
    const struct {
        double threshold;
        const char* event;
    } thresholds[] = {
        {firebase->LtvDay1Top50, "AdLTV_OneDay_Top50Percent"},
        {firebase->LtvDay1Top40, "AdLTV_OneDay_Top40Percent"},
        {firebase->LtvDay1Top30, "AdLTV_OneDay_Top30Percent"},
        {firebase->LtvDay1Top20, "AdLTV_OneDay_Top20Percent"},
        {firebase->LtvDay1Top10, "AdLTV_OneDay_Top10Percent"},
    };
    for (const auto& t : thresholds) {
        // A threshold of 0 is never crossed: the previous total is never below it.
        if (!(previousAdsLTV < t.threshold && t.threshold <= currentAdsLTV)) continue;
        thresholdEventName = t.event;
        if (!firebase->isFirebaseOkToUse()) {
            log("Firebase not Working.");
            continue;
        }
        try {
            gameObject().engine().Service<vendors::firebase::Analytics>().LogEvent(
                thresholdEventName, {vendors::firebase::Parameter("value", currentAdsLTV),
                                     vendors::firebase::Parameter("Format", format)});
            log("LTV Logged: " + engine::ToText(currentAdsLTV) +
                ": With Event: : " + thresholdEventName);
        } catch (const std::exception& e) {
            engine::Log::Error("The lifetime revenue event could not be sent: " +
                               std::string(e.what()));
        }
    }
}

void Tallyra::setBufferDataObjs(AdData obj) {
    adDataList.push_back(std::make_shared<AdData>(std::move(obj)));
    log("Object Added to Buffer");
    // Once the splash has been left the buffer is not replayed again; a record
    // that still arrives is passed on at once instead of waiting for ever.
    if (connectorsSwitchedOn_) pushBufferData();
}
