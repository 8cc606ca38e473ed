/*
 * Checks how missing SDK settings are reported and how the menu links are read. Each step installs
 * a JSON document as the engine's settings text, and the calls that follow take no document
 * because they work from that text. The keys come from the shipped file itself, so one added there
 * is tried too.
 */
#include "content/sdk/SdkSettings.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sdk/config/TextResources.h"
#include "support/EngineTest.h"

namespace {

class SdkSettingsTest : public EngineTest {
  protected:
    static nlohmann::json Shipped() {
        std::ifstream in(std::string(CITYRUN_SOURCE_ASSETS) + "/settings.json");
        return nlohmann::json::parse(in);
    }
    void Use(const nlohmann::json& doc) {
        eng->Service<TextResources>().SetText("settings", doc.dump());
    }
};

// Every key of the shipped file, taken out in turn: the check before a run
// names that key and no other, and a menu link left out stays empty while
// the others keep their shipped values.
TEST_F(SdkSettingsTest, EveryShippedKeyLeftOutIsNamedAndOnlyItStaysEmpty) {
    const nlohmann::json shipped = Shipped();
    Use(shipped);
    // The full file must pass first; otherwise a message in the loop could not be put down to the
    // erased key.
    ASSERT_EQ(content::sdk::SdkSettingsProblem(), "");
    const content::sdk::MenuLinks all = content::sdk::LoadMenuLinks();
    EXPECT_FALSE(all.StoreLink.empty());
    EXPECT_FALSE(all.PrivacyPolicyLink.empty());
    EXPECT_FALSE(all.MoreGamesLink.empty());

    for (const auto& section : shipped.items()) {
        for (const auto& key : section.value().items()) {
            const std::string name = section.key() + "." + key.key();
            SCOPED_TRACE(name);
            nlohmann::json doc = shipped;
            // Erased from a fresh copy, so one key is missing at a time and the exact message
            // below can name only that one.
            doc[section.key()].erase(key.key());
            Use(doc);
            EXPECT_EQ(content::sdk::SdkSettingsProblem(), "settings: " + name + " is missing");
            if (section.key() != "links") continue;
            const content::sdk::MenuLinks links = content::sdk::LoadMenuLinks();
            EXPECT_TRUE(Logged("settings: " + name + " is missing"));
            const std::pair<const char*, const std::string*> read[] = {
                {"store", &links.StoreLink},
                {"privacyPolicy", &links.PrivacyPolicyLink},
                {"moreGames", &links.MoreGamesLink},
            };
            // With links.store erased, StoreLink must be empty while the other two still equal the
            // shipped text.
            for (const auto& [link, value] : read) {
                EXPECT_EQ(*value, link == key.key() ? std::string()
                                                    : shipped["links"][link].get<std::string>())
                    << link;
            }
        }
    }
}

}  // namespace
