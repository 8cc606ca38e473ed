// The analytics stand-ins in a run of cityrun: the remote-configuration
// profile (--remote-config, default assets/remote-config.json), the events
// file (--events), and scenario control of Firebase, ByteBrew and AppsFlyer:
//   at 0 firebase fetch never
//   at 0 firebase fetch late 8
//   at 0 firebase dependencies missing
//   at 0 firebase value AdsConfig "{}"
//   at 0 bytebrew init never
//   at 0 appsflyer conversion nonorganic adnet summer
// The SDK starts Firebase within its first seconds, so launch lines go at 0.

#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lib/OutputFiles.h"
#include "app/lib/Registrations.h"
#include "app/lib/RunOptions.h"
#include "app/lib/ScenarioVerbs.h"
#include "content/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Text.h"
#include "platform/vendors/EventRecorder.h"
#include "platform/vendors/ReplyWords.h"
#include "platform/vendors/appsflyer/AppsFlyer.h"
#include "platform/vendors/bytebrew/ByteBrew.h"
#include "platform/vendors/firebase/App.h"
#include "platform/vendors/firebase/Messaging.h"
#include "platform/vendors/firebase/RemoteConfig.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;
using vendors::firebase::DependencyStatus;

}  // namespace

// Returns an empty string when all is wired, else the message that refuses the run. A profile that
// fails to load returns before the recorder is given its stream.
std::string app::WireAnalytics(engine::Engine& engine, const app::RunOptions& options) {
    std::string profile = options.remoteConfig;
    if (profile.empty()) {
        // The default profile is optional: without it nothing is served and
        // the SDK runs on its defaults.
        profile = content::AssetPath("remote-config.json");
        // An empty name skips the load below. A profile named in the options gets no such
        // leniency: it goes to LoadProfile as it stands, and a failure there is returned.
        if (!std::filesystem::exists(profile)) profile.clear();
    }
    if (!profile.empty()) {
        std::string error;
        if (!engine.Service<vendors::firebase::RemoteConfig>().LoadProfile(profile, &error))
            return "--remote-config: " + error;
    }
    // The run opens the file once nothing can refuse the run any more.
    if (app::OutputFile* events = engine.Service<app::RunOutputs>().Find("--events")) {
        engine.Service<vendors::EventRecorder>().WriteTo(&events->stream());
    }
    return {};
}

namespace {

// Reads a delay with both ends of the range included: "0" and "86400" pass, while "-1" and "86401"
// set problem and give nullopt. The isfinite test is needed for NaN, which would slip through both
// comparisons.
std::optional<double> Seconds(const std::string& text, std::string& problem) {
    auto s = engine::ParseDouble(text);
    if (!s || !std::isfinite(*s) || *s < 0 || *s > 86400) {
        problem = "seconds must be from 0 to 86400, not \"" + text + "\"";
        return std::nullopt;
    }
    return s;
}

// Derives the scenario words from the enum's own names: UnavailableOther loses its first 11
// characters and becomes "other", and a name without that prefix is just lower-cased. The text
// itself is compared as written, so "Other" does not match. The loop expects the statuses to be
// numbered from 0 with UnavailableOther last; one numbered after it would not be found.
std::optional<DependencyStatus> ParseStatus(const std::string& text) {
    for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
        auto s = static_cast<DependencyStatus>(i);
        std::string name = vendors::firebase::ToString(s);
        std::string shortName = name.rfind("Unavailable", 0) == 0 ? name.substr(11) : name;
        // The cast to unsigned char matters because tolower is undefined for negative values other
        // than EOF, which a plain char may hold.
        for (auto& c : shortName)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (text == shortName) return s;
    }
    return std::nullopt;
}

// Checks the words while the scenario is read and returns an action for later. A bad line sets
// problem and yields an empty action. The actions capture copies of their values, because args
// need not live until the step runs, and they look up their services only then.
ScenarioAction ParseFirebase(const std::vector<std::string>& args, std::string& problem) {
    if (args.empty()) {
        problem = "needs dependencies, defaults, fetch, activate, value or token";
        return {};
    }
    const std::string& what = args[0];
    if (what == "dependencies") {
        // Stays empty for a missing word, a surplus one and an unknown one alike, so a single
        // message covers all three.
        std::optional<DependencyStatus> status;
        if (args.size() == 2) status = ParseStatus(args[1]);
        if (!status) {
            problem =
                "dependencies takes available, disabled, invalid, missing, permission, "
                "updaterequired, updating or other";
            return {};
        }
        // The status is the answer of the dependency check, so the line is
        // accounted for through that check's reply.
        return ScenarioAction::Scripting([s = *status](const ScenarioStep& step) {
            auto& app = step.engine.Service<vendors::firebase::App>();
            app.dependencyStatus = s;
            app.dependencyReply = step.Scripted(app.dependencyReply);
        });
    }
    if (what == "defaults" || what == "fetch" || what == "activate") {
        // The reply's words begin at index 1, after the setting's name. ParseReply is handed
        // problem to fill in, so no message is set here.
        auto reply = vendors::ParseReply(args, 1, problem);
        if (!reply) return {};
        return ScenarioAction::Scripting([what, r = *reply](const ScenarioStep& step) {
            auto& remote = step.engine.Service<vendors::firebase::RemoteConfig>();
            if (what == "defaults") remote.defaultsReply = step.Scripted(r);
            if (what == "fetch") remote.fetchReply = step.Scripted(r);
            if (what == "activate") remote.activateReply = step.Scripted(r);
        });
    }
    if (what == "value") {
        if (args.size() != 3) {
            problem = "value takes KEY TEXT";
            return {};
        }
        // Sets the value when the step runs. No reply is involved, so nothing passes through
        // Scripted, and the same goes for the token below.
        return [key = args[1], text = args[2]](const ScenarioStep& step) {
            step.engine.Service<vendors::firebase::RemoteConfig>().SetServerValue(key, text);
        };
    }
    if (what == "token") {
        if (args.size() != 2) {
            problem = "token takes TEXT";
            return {};
        }
        return [token = args[1]](const ScenarioStep& step) {
            step.engine.Service<vendors::firebase::Messaging>().DeliverToken(token);
        };
    }
    problem = "unknown firebase setting \"" + what + "\"";
    return {};
}

ScenarioAction ParseByteBrew(const std::vector<std::string>& args, std::string& problem) {
    // An empty argument list becomes an empty word, which matches no branch and ends at the usage
    // message instead of reading args[0].
    const std::string what = args.empty() ? "" : args[0];
    if ((what == "init" || what == "remote") && args.size() >= 2) {
        const bool init = what == "init";
        if (args.size() == 2 && args[1] == "now") {
            // Only the initialisation can be forced at once, so "remote now" is refused although
            // both words share this branch.
            if (!init) {
                problem = "remote takes late SECONDS or never";
                return {};
            }
            return [](const ScenarioStep& step) {
                auto& bb = step.engine.Service<vendors::bytebrew::ByteBrew>();
                // The delay is set to 0 along with the call, so that a value left by an earlier
                // "never" or "late" line no longer stands.
                bb.initialiseAfterSeconds = 0;
                bb.InitialiseNow();
            };
        }
        // The value -1 stands for never. Seconds refuses negative numbers, so a "late" line cannot
        // produce it by accident: "init late 8" stores 8, "init never" stores -1.
        double seconds = -1;
        if (args.size() == 3 && args[1] == "late") {
            auto s = Seconds(args[2], problem);
            if (!s) return {};
            seconds = *s;
        } else if (!(args.size() == 2 && args[1] == "never")) {
            problem = init ? "init takes now, never or late SECONDS"
                           : "remote takes late SECONDS or never";
            return {};
        }
        // One action serves both words: init chooses which of the two delays is assigned.
        return [init, seconds](const ScenarioStep& step) {
            auto& bb = step.engine.Service<vendors::bytebrew::ByteBrew>();
            (init ? bb.initialiseAfterSeconds : bb.remoteUpdateAfterSeconds) = seconds;
        };
    }
    if (what == "fail" && args.size() == 2) {
        auto n = engine::ParseInt64(args[1]);
        // The upper limit also keeps the cast to int below within range.
        if (!n || *n < 1 || *n > 1000000) {
            problem = "fail takes a count of calls from 1, not \"" + args[1] + "\"";
            return {};
        }
        return [count = static_cast<int>(*n)](const ScenarioStep& step) {
            step.engine.Service<vendors::bytebrew::ByteBrew>().FailNextCalls(count);
        };
    }
    problem = "needs init now|never|late SECONDS, remote never|late SECONDS or fail COUNT";
    return {};
}

// Both settings depend on whether AppsFlyer has started when the step runs, not when the line is
// read. Before the start they store what is to follow it; afterwards they deliver at once.
ScenarioAction ParseAppsFlyer(const std::vector<std::string>& args, std::string& problem) {
    const std::string what = args.empty() ? "" : args[0];
    if (what == "conversion" && args.size() >= 2) {
        // Remains empty for "none". Stored before the start, that replaces any conversion data set
        // earlier; after the start nothing is delivered.
        std::string data;
        bool failure = false;
        if (args.size() == 2 && args[1] == "organic") {
            data = R"({"af_status":"Organic"})";
        } else if (args.size() == 4 && args[1] == "nonorganic") {
            // Built as a JSON object rather than pasted together, so that quotes or backslashes in
            // the two names are escaped. The line "conversion nonorganic adnet summer" gives
            // media_source "adnet" and campaign "summer".
            nlohmann::json j{
                {"af_status", "Non-organic"}, {"media_source", args[2]}, {"campaign", args[3]}};
            data = engine::DumpJson(j);
        } else if (args.size() == 2 && args[1] == "none") {
        } else if (args.size() == 3 && args[1] == "error") {
            data = args[2];
            failure = true;
        } else {
            problem = "conversion takes organic, nonorganic MEDIA CAMPAIGN, none or error TEXT";
            return {};
        }
        return [data, failure](const ScenarioStep& step) {
            auto& af = step.engine.Service<vendors::appsflyer::AppsFlyer>();
            if (failure) {
                // A failure is told as it happens; before the start it comes
                // instead of the conversion data.
                if (af.started()) {
                    af.DeliverConversionFailure(data);
                } else {
                    af.conversionDataAfterStart.clear();
                    af.DeliverConversionFailure(data, af.conversionDelaySeconds);
                }
                return;
            }
            // Data already delivered cannot be taken back, so "none" after the start does nothing.
            if (af.started()) {
                if (!data.empty()) af.DeliverConversionData(data);
            } else {
                af.conversionDataAfterStart = data;
            }
        };
    }
    if (what == "response" && args.size() == 2) {
        auto code = engine::ParseInt64(args[1]);
        // The range lets 0 through as the word for no response, and keeps the cast to int below
        // harmless. After the start 0 delivers nothing; before it, 0 is stored like any other
        // code.
        if (!code || *code < 0 || *code > 999) {
            problem = "response takes an HTTP status code, or 0 for none";
            return {};
        }
        return [c = static_cast<int>(*code)](const ScenarioStep& step) {
            auto& af = step.engine.Service<vendors::appsflyer::AppsFlyer>();
            if (af.started()) {
                if (c != 0) af.DeliverRequestResponse(c);
            } else {
                af.requestStatusAfterStart = c;
            }
        };
    }
    problem = "needs conversion organic|nonorganic MEDIA CAMPAIGN|none|error TEXT or response CODE";
    return {};
}

// The usage texts here are written by hand, apart from the parsers and their problem messages, so
// a word added to a parser has to be added in these places too.
const app::ScenarioVerb kFirebase(
    "firebase", ParseFirebase,
    "firebase dependencies "
    "available|disabled|invalid|missing|permission|updaterequired|updating|other; firebase "
    "defaults|fetch|activate REPLY; firebase value KEY TEXT; firebase token TEXT");
const app::ScenarioVerb kByteBrew(
    "bytebrew", ParseByteBrew,
    "bytebrew init now|never|late SECONDS; bytebrew remote never|late SECONDS; bytebrew fail "
    "COUNT");
const app::ScenarioVerb kAppsFlyer(
    "appsflyer", ParseAppsFlyer,
    "appsflyer conversion organic|nonorganic MEDIA CAMPAIGN|none|error TEXT; appsflyer response "
    "CODE");

}  // namespace

// Returns copies of the constants above. They are set up during static initialisation, so another
// file's static initialiser must not rely on calling this.
std::vector<app::ScenarioVerb> app::AnalyticsVerbs() {
    return {kFirebase, kByteBrew, kAppsFlyer};
}
