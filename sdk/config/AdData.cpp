/*
 * Builds ad payment records: both factories go through the one constructor and pass nullptr for
 * the other network, so a record fresh from them never holds two payments.
 */
#include "sdk/config/AdData.h"

#include <utility>

// The by-value pointers are moved into the members, so the record shares ownership and keeps the
// network's payment object alive until replay.
AdData::AdData(FirebaseManager::AdStatus adStatus, FirebaseManager::AdFormats adFormat,
               Tallyra::Placeholders placeholderName, std::string subPlaceholder,
               AdmobValue admobData, MaxInfo maxAdData)
    : adStatus_(adStatus),
      adFormat_(adFormat),
      placeholderName_(placeholderName),
      subPlaceholder_(std::move(subPlaceholder)),
      admobData_(std::move(admobData)),
      maxAdData_(std::move(maxAdData)) {}

AdData AdData::ForAdmob(FirebaseManager::AdStatus adStatus, FirebaseManager::AdFormats adFormat,
                        Tallyra::Placeholders placeholderName, std::string subPlaceholder,
                        AdmobValue admobData) {
    return AdData(adStatus, adFormat, placeholderName, std::move(subPlaceholder),
                  std::move(admobData), nullptr);
}

AdData AdData::ForMax(FirebaseManager::AdStatus adStatus, FirebaseManager::AdFormats adFormat,
                      Tallyra::Placeholders placeholderName, std::string subPlaceholder,
                      MaxInfo maxAdData) {
    // A null maxAdData leaves both sides empty, so HasExactlyOnePayment() is false.
    return AdData(adStatus, adFormat, placeholderName, std::move(subPlaceholder), nullptr,
                  std::move(maxAdData));
}
