#pragma once

#include <memory>
#include <string>

#include "platform/vendors/admob/AdValue.h"
#include "platform/vendors/max/AdInfo.h"
#include "sdk/Tallyra.h"
#include "sdk/analytics/FirebaseManager.h"

// One ad payment held back while the splash is shown, when the attribution
// and ByteBrew connectors are still off; replayed once the splash is left.
// It keeps the network's own payment object rather than a copy: exactly one
// of the two is meant to be set, and the replay passes over a record that
// has both or neither.
class AdData {
  public:
    using AdmobValue = std::shared_ptr<const vendors::admob::AdValue>;
    using MaxInfo = std::shared_ptr<const vendors::max::AdInfo>;

    // Takes what it is given, checked or not; the two factories below are
    // the writers' way to build a record that is sure to be replayed.
    AdData(FirebaseManager::AdStatus adStatus, FirebaseManager::AdFormats adFormat,
           Tallyra::Placeholders placeholderName, std::string subPlaceholder, AdmobValue admobData,
           MaxInfo maxAdData);

    // An AdMob payment (the MAX side empty). A null value gives a record the
    // replay passes over, as the network gave nothing to report.
    static AdData ForAdmob(FirebaseManager::AdStatus adStatus, FirebaseManager::AdFormats adFormat,
                           Tallyra::Placeholders placeholderName, std::string subPlaceholder,
                           AdmobValue admobData);
    // A MAX payment (the AdMob side empty).
    static AdData ForMax(FirebaseManager::AdStatus adStatus, FirebaseManager::AdFormats adFormat,
                         Tallyra::Placeholders placeholderName, std::string subPlaceholder,
                         MaxInfo maxAdData);

    FirebaseManager::AdStatus AdStatus() const { return adStatus_; }
    void SetAdStatus(FirebaseManager::AdStatus v) { adStatus_ = v; }
    FirebaseManager::AdFormats AdFormat() const { return adFormat_; }
    void SetAdFormat(FirebaseManager::AdFormats v) { adFormat_ = v; }
    Tallyra::Placeholders PlaceholderName() const { return placeholderName_; }
    void SetPlaceholderName(Tallyra::Placeholders v) { placeholderName_ = v; }
    const std::string& SubPlaceholder() const { return subPlaceholder_; }
    void SetSubPlaceholder(std::string v) { subPlaceholder_ = std::move(v); }
    // nullptr when AdMob did not report this payment.
    const AdmobValue& AdmobData() const { return admobData_; }
    void SetAdmobData(AdmobValue v) { admobData_ = std::move(v); }
    // nullptr when MAX did not report this payment.
    const MaxInfo& MaxAdData() const { return maxAdData_; }
    void SetMaxAdData(MaxInfo v) { maxAdData_ = std::move(v); }

    // The replay's test: AdMob data and no MAX data, or the other way round.
    bool IsAdmobOnly() const { return admobData_ && !maxAdData_; }
    bool IsMaxOnly() const { return maxAdData_ && !admobData_; }
    bool HasExactlyOnePayment() const { return IsAdmobOnly() || IsMaxOnly(); }

  private:
    FirebaseManager::AdStatus adStatus_;
    FirebaseManager::AdFormats adFormat_;
    Tallyra::Placeholders placeholderName_;
    std::string subPlaceholder_;
    AdmobValue admobData_;
    MaxInfo maxAdData_;
};
