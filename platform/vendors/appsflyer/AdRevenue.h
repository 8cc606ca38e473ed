#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/Records.h"

namespace vendors::appsflyer {

// AppsFlyer's numbering of mediation platforms.
enum class MediationNetwork {
    GoogleAdMob = 1,
    IronSource = 2,
    ApplovinMax = 3,
    Fyber = 4,
    Appodeal = 5,
    Admost = 6,
    Topon = 7,
    Tradplus = 8,
    Yandex = 9,
    ChartBoost = 10,
    Unity = 11,
    ToponPte = 12,
    Custom = 13,
    DirectMonetization = 14
};

const char* ToString(MediationNetwork network);

struct AdRevenueData {
    std::string monetizationNetwork;
    MediationNetwork mediationNetwork = MediationNetwork::Custom;
    std::string currency;
    double revenue = 0;
};

// AppsFlyer's ad-revenue module. Reports are recorded (and written to the
// EventRecorder as service "appsflyer", event "ad_revenue") only once the
// module was started; before that they are counted as dropped.
class AdRevenue : public engine::EngineService {
  public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    struct Report {
        AdRevenueData data;
        Params additionalParameters;
    };

    explicit AdRevenue(engine::Engine& engine) : engine_(engine) {}

    void start();
    void setIsDebug(bool debug);
    void logAdRevenue(const AdRevenueData& data, const Params& additionalParameters);

    // ---- records
    bool started() const { return started_; }
    bool debug() const { return debug_; }
    const RecordLog<Report>& reports() const { return reports_; }
    int droppedBeforeStart() const { return dropped_; }

  private:
    engine::Engine& engine_;
    bool started_ = false;
    bool debug_ = false;
    RecordLog<Report> reports_;
    int dropped_ = 0;
};

}  // namespace vendors::appsflyer
