/*
 * Checks how a missions document is read, given defaults or refused, mostly starting from the
 * shipped missions.json. The refusal tests change one place in a fresh copy through a JSON
 * pointer, hand the text to Parse and look for the field's name in the problem string. The reading
 * test compares the result with the document itself, apart from a few literal values. The last
 * test goes through BuildMissionsFrom with a file on disk instead, and judges the outcome by the
 * log and by whether an ActivityManager exists.
 */
#include "content/MissionsFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "content/Missions.h"
#include "platform/engine/InputFile.h"
#include "platform/media/TimelineAsset.h"
#include "support/EngineTest.h"

namespace {

using nlohmann::json;

// Reads the file again on each call, so every caller gets a document of its own to alter. A file
// that can't be opened or parsed throws from json::parse.
json Shipped() {
    std::ifstream in(content::AssetPath("missions.json"));
    return json::parse(in);
}

TEST(MissionsFileTest, TheShippedFilePasses) {
    std::string problem;
    EXPECT_TRUE(content::MissionsFile::Check(Shipped(), &problem)) << problem;
}

// The shipped file is read whole: every mission in its place with the
// cutscene it plays, every pickup and the phone as written.
TEST(MissionsFileTest, TheShippedFileIsReadAsWritten) {
    std::string problem;
    // Read takes an already parsed document, while Parse, used further down, takes the text and so
    // can also report broken JSON.
    const auto file = content::MissionsFile::Read(Shipped(), &problem);
    ASSERT_TRUE(file) << problem;
    const json doc = Shipped();
    // Fatal on purpose: the loop uses one index for both lists, so unequal lengths must stop the
    // test here.
    ASSERT_EQ(file->missions.size(), doc["missions"].size());
    for (std::size_t i = 0; i < file->missions.size(); ++i) {
        const content::Mission& m = file->missions[i];
        const json& written = doc["missions"][i];
        SCOPED_TRACE(written.dump());
        EXPECT_EQ(m.index, written["index"]);
        EXPECT_EQ(m.kind, written["kind"]);
        EXPECT_EQ(m.name, written["name"].get<std::string>());
        EXPECT_EQ(m.reward, written["reward"]);
        // A mission written without a cutscene must read as the empty string, which is what
        // value() supplies for the absent key.
        EXPECT_EQ(m.cutscene, written.value("cutscene", ""));
        EXPECT_EQ(m.points.size(), written.value("points", json::array()).size());
        // Only the sum is compared, so this holds whichever of the two lists the reader puts a
        // figure in.
        EXPECT_EQ(m.guards.size() + m.police.size(),
                  written.value("guards", json::array()).size() +
                      written.value("police", json::array()).size());
    }
    ASSERT_EQ(file->cutscenes.size(), doc["cutscenes"].size());
    for (std::size_t i = 0; i < file->cutscenes.size(); ++i) {
        EXPECT_EQ(file->cutscenes[i]->name, doc["cutscenes"][i]["name"]);
    }
    ASSERT_EQ(file->pickups.size(), doc["pickups"].size());
    // These literals are tied to the shipped order of pickups: entry 4 is the bat and entry 1 is
    // the one with an ad worth 100. Reordering that list means changing them here.
    EXPECT_EQ(file->pickups[4].weapon, "Bat");
    EXPECT_TRUE(file->pickups[1].withAd);
    EXPECT_EQ(file->pickups[1].value, 100);
    EXPECT_EQ(file->phone.notes.size(), doc["phone"]["notes"].size());
    EXPECT_EQ(file->ramps.size(), doc["ramps"].size());
}

// A part the file leaves out is the game's own value, for each kind of
// mission that uses it.
TEST(MissionsFileTest, WhatTheFileLeavesOutIsTheGamesDefault) {
    std::string problem;
    // One mission of each of the five kinds with nothing else set, except an empty ramp object on
    // the stunt. The empty objects under ramps and phone ask for defaults one level down.
    const auto file = content::MissionsFile::Parse(R"({
        "missions": [{"kind": "checkpoints"}, {"kind": "bikestunt", "ramp": {}},
                     {"kind": "shipment"}, {"kind": "policeescape"}, {"kind": "cartheft"}],
        "pickups": [{"kind": "gun"}, {"kind": "cash"}],
        "ramps": [{}], "phone": {}})",
                                                   &problem);
    ASSERT_TRUE(file) << problem;
    ASSERT_EQ(file->missions.size(), 5u);
    // Listed in the same order as the missions in the text above, because the loop pairs them by
    // index. The clock depends on the kind: a shipment left without a time gets 150, a car theft
    // 0.
    const struct {
        const char* kind;
        int seconds;
    } clocks[] = {{"checkpoints", 120},
                  {"bikestunt", 0},
                  {"shipment", 150},
                  {"policeescape", 60},
                  {"cartheft", 0}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(clocks[i].kind);
        const content::Mission& m = file->missions[i];
        EXPECT_EQ(m.kind, clocks[i].kind);
        EXPECT_EQ(m.time, clocks[i].seconds);
        EXPECT_EQ(m.index, 0);
        EXPECT_EQ(m.reward, 0);
        // A missing name or instruction tests as false, whereas a missing cutscene is an empty
        // string.
        EXPECT_FALSE(m.name);
        EXPECT_FALSE(m.instruction);
        EXPECT_EQ(m.cutscene, "");
    }
    // The indexes follow the text above: 3 is the police escape, 2 the shipment and 1 the bike
    // stunt.
    EXPECT_EQ(file->missions[3].stars, 3);
    EXPECT_FLOAT_EQ(file->missions[2].vanHealth, 300.f);
    EXPECT_FLOAT_EQ(file->missions[1].finishDelay, 1.5f);
    // A ramp inside a mission and one in the city's own list must get the same size and reward.
    for (const content::MissionRamp& ramp : {file->missions[1].ramp, file->ramps.at(0)}) {
        EXPECT_EQ(ramp.size, glm::vec3(4.f, 3.f, 8.f));
        EXPECT_EQ(ramp.reward, 20);
    }
    // Entry 0 is the gun, whose default is a weapon; entry 1 is the cash, whose default is an
    // amount.
    EXPECT_EQ(file->pickups.at(0).weapon, "Pistol");
    EXPECT_FALSE(file->pickups.at(0).withAd);
    EXPECT_EQ(file->pickups.at(1).value, 20);
    EXPECT_EQ(file->phone.tutorialPages, 2);
    EXPECT_TRUE(file->phone.notes.empty());
}

// A file whose missions could not be offered as written is refused with the
// field named, rather than building a city that silently offers nothing.
TEST(MissionsFileTest, AFileThatCannotBeOfferedSaysWhereAndWhy) {
    // Each case gives the place to change, the value put there and a piece of the expected
    // message. Places are JSON pointers while messages use dots and brackets, so /missions/2/index
    // is reported as missions[2].index. The upper bound of 4 in that message is the last index of
    // a list of five missions, so it changes with the shipped count.
    const struct {
        const char* pointer;
        json value;
        const char* problem;
    } cases[] = {
        {"/missions", json::object(), "missions must be a list"},
        {"/missions/2/index", 7, "missions[2].index (7) must be between 0 and 4"},
        {"/missions/0/cutscene", "Finale", "missions[0].cutscene \"Finale\" is not one of the"},
        {"/cutscenes/0/tracks/1/clips/0/camera", "Cameras/Drone",
         "cutscenes[0].tracks[1].clips[0].camera \"Cameras/Drone\" is not a camera"},
        {"/phone/tutorialPages", 10000000,
         "phone.tutorialPages (10000000) must be between 0 and 16"},
        {"/missions/0/reward", 1e20, "missions[0].reward"},
        {"/missions/0/time", "soon", "missions[0].time must be a whole number"},
        {"/pickups/0/value", -5, "pickups[0].value (-5) must be between 0"},
        {"/pickups/1/position", json::array({1, 2}), "pickups[1].position must be a point"},
        {"/missions/1", json::array(), "missions[1] must be an object"},
        {"/pickups/4/weapon", "Flamethrower",
         "pickups[4].weapon \"Flamethrower\" is not one of the game's weapons (Bat, Pistol, "
         "Shotgun, Rifle)"},
        {"/pickups/3/weapon", "pistol", "pickups[3].weapon \"pistol\" is not one of the game's"},
        {"/missions/0/points/1", json::array({1, "up", 3}),
         "missions[0].points[1] must be a point of three numbers"},
        // Read by the builders alone once; now checked with the rest.
        {"/missions/1/bikeHeading", "east", "missions[1].bikeHeading must be a number"},
        {"/missions/2/guards/0", json::array({810, 0}),
         "missions[2].guards[0] must be a point of three numbers"},
        {"/missions/1/ramp/reward", -1, "missions[1].ramp.reward (-1) must be between 0"},
        {"/phone/weather/0", 3, "phone.weather[0] must be a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        json doc = Shipped();
        // Assigning through a pointer replaces the value, or adds the key if the object lacks it.
        // The document is a fresh copy, so each case holds just one change.
        doc[json::json_pointer(c.pointer)] = c.value;
        std::string problem;
        EXPECT_FALSE(content::MissionsFile::Parse(doc.dump(), &problem));
        // A substring is enough, which lets a case such as the reward of 1e20 ask only for the
        // field's name.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
    std::string problem;
    EXPECT_FALSE(content::MissionsFile::Parse("{\n  \"missions\": [,]\n}", &problem));
    EXPECT_NE(problem.find("not valid JSON: parse error at line 2, column 16"), std::string::npos)
        << problem;
}

// Every count and range of the missions file at its edges: each bound is
// taken, one past it is refused with the field, the value and the range.
TEST(MissionsFileTest, EveryRangeIsTakenAtItsBoundsAndRefusedOnePast) {
    using content::MissionsFile;
    // The bound follows the number of missions, so with five of them the last index is 4.
    const long long lastIndex = static_cast<long long>(Shipped()["missions"].size()) - 1;
    const struct {
        const char* pointer;
        const char* field;
        long long max;
    } ranges[] = {
        {"/missions/2/index", "missions[2].index", lastIndex},
        {"/missions/0/reward", "missions[0].reward", MissionsFile::kMaxReward},
        {"/missions/1/ramp/reward", "missions[1].ramp.reward", MissionsFile::kMaxReward},
        {"/pickups/0/value", "pickups[0].value", MissionsFile::kMaxReward},
        {"/ramps/0/reward", "ramps[0].reward", MissionsFile::kMaxReward},
        {"/missions/0/time", "missions[0].time", MissionsFile::kMaxSeconds},
        {"/missions/4/stars", "missions[4].stars", 5},
        {"/phone/tutorialPages", "phone.tutorialPages", MissionsFile::kMaxTutorialPages},
    };
    for (const auto& c : ranges) {
        SCOPED_TRACE(c.pointer);
        // Both ends are inclusive. For the stars, 0 and 5 pass here, while the next loop expects
        // -1 and 6 to be refused.
        for (const long long value : {0LL, c.max}) {
            json doc = Shipped();
            doc[json::json_pointer(c.pointer)] = value;
            std::string problem;
            EXPECT_TRUE(MissionsFile::Parse(doc.dump(), &problem)) << value << ": " << problem;
        }
        for (const long long value : {-1LL, c.max + 1}) {
            json doc = Shipped();
            doc[json::json_pointer(c.pointer)] = value;
            std::string problem;
            EXPECT_FALSE(MissionsFile::Parse(doc.dump(), &problem)) << value;
            // The whole phrase is rebuilt from the case, for example "missions[4].stars (6) must
            // be between 0 and 5".
            EXPECT_NE(problem.find(std::string(c.field) + " (" + std::to_string(value) +
                                   ") must be between 0 and " + std::to_string(c.max)),
                      std::string::npos)
                << problem;
        }
    }
}

// Each list may hold kMaxListLength entries and no more; the headings are
// numbers.
TEST(MissionsFileTest, ListsAreTakenUpToTheirLongestAndHeadingsMustBeNumbers) {
    using content::MissionsFile;
    const struct {
        const char* pointer;
        const char* field;
    } lists[] = {
        {"/pickups", "pickups"},
        {"/ramps", "ramps"},
        {"/phone/notes", "phone.notes"},
        {"/missions/0/points", "missions[0].points"},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.pointer);
        // The list's own first entry is repeated, so each entry is acceptable by itself and length
        // is the only thing that can be refused. The list must therefore have at least one entry
        // in the shipped file.
        const json entry = Shipped()[json::json_pointer(c.pointer)][0];
        for (const std::size_t length : {std::size_t{MissionsFile::kMaxListLength},
                                         std::size_t{MissionsFile::kMaxListLength} + 1}) {
            json doc = Shipped();
            // The list is emptied first, so that it ends up with exactly the wanted length and not
            // that many on top of the shipped ones.
            doc[json::json_pointer(c.pointer)] = json::array();
            for (std::size_t i = 0; i < length; ++i) {
                doc[json::json_pointer(c.pointer)].push_back(entry);
            }
            std::string problem;
            const bool taken = MissionsFile::Parse(doc.dump(), &problem).has_value();
            if (length == std::size_t{MissionsFile::kMaxListLength}) {
                EXPECT_TRUE(taken) << problem;
            } else {
                EXPECT_FALSE(taken);
                // The message must give the actual length, one more than the limit, as well as the
                // limit itself.
                EXPECT_NE(problem.find(std::string(c.field) + " has " + std::to_string(length) +
                                       " entries, more than " +
                                       std::to_string(MissionsFile::kMaxListLength)),
                          std::string::npos)
                    << problem;
            }
        }
    }
    const struct {
        const char* pointer;
        const char* field;
    } headings[] = {{"/missions/1/bikeHeading", "missions[1].bikeHeading"},
                    {"/missions/2/carHeading", "missions[2].carHeading"}};
    for (const auto& c : headings) {
        SCOPED_TRACE(c.pointer);
        json doc = Shipped();
        // A string is used because a heading is checked by type here, not by range.
        doc[json::json_pointer(c.pointer)] = "north";
        std::string problem;
        EXPECT_FALSE(MissionsFile::Parse(doc.dump(), &problem));
        EXPECT_NE(problem.find(std::string(c.field) + " must be a number"), std::string::npos)
            << problem;
    }
}

}  // namespace

namespace {

class MissionsFileSizeTest : public EngineTest {};

// Used only to print the captured log when a check fails. Each line gets its own line break, and
// an empty log gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The missions file is read up to the size of any input: a file of exactly
// that size builds the missions, one byte more is refused as too large, the
// log naming the file, and the city is left without missions.
TEST_F(MissionsFileSizeTest, AFileOfTheLargestInputSizeBuildsAndOneByteMoreIsRefused) {
    // Binary mode here and for the writing below keeps the bytes unchanged on every platform,
    // which the exact size checks need.
    std::ifstream shipped(content::AssetPath("missions.json"), std::ios::binary);
    std::ostringstream text;
    text << shipped.rdbuf();
    std::string padded = text.str();
    // Must hold before the subtraction below, which is unsigned and would wrap to a huge count for
    // a larger file.
    ASSERT_LT(padded.size(), engine::kMaxInputBytes);
    // Spaces after the last bracket are plain whitespace to a JSON parser, so the size grows while
    // the missions stay the same.
    padded.append(engine::kMaxInputBytes - padded.size(), ' ');
    const std::string path = ::testing::TempDir() + "/missions_at_the_limit.json";
    // The stream is a temporary that closes at the end of the statement, so everything is on disk
    // before the size is read.
    std::ofstream(path, std::ios::binary) << padded;
    ASSERT_EQ(std::filesystem::file_size(path), engine::kMaxInputBytes);
    const std::string refused = "Missions: " + path + " is larger than " +
                                std::to_string(engine::kMaxInputBytes) + " bytes";

    content::BuildMissionsFrom(*eng, nullptr, path);
    // No line with this prefix may exist yet, which also means that the refusal found further down
    // comes from the second build.
    EXPECT_FALSE(log.ContainsSubstring("Missions: ")) << Joined(log.Texts());
    EXPECT_NE(eng->Objects().Find("ActivityManager"), nullptr);

    // Append mode keeps the accepted content and adds a single byte, so size is all that differs
    // between the two builds.
    std::ofstream(path, std::ios::binary | std::ios::app) << ' ';
    ASSERT_EQ(std::filesystem::file_size(path), engine::kMaxInputBytes + 1);
    // A new engine starts without the first build's objects. With the old one, the ActivityManager
    // found above would still be there and the final check would fail.
    eng = std::make_unique<engine::Engine>(engine::Engine::Options{1.0 / 60.0, 1234, 0.5});
    content::BuildMissionsFrom(*eng, nullptr, path);
    EXPECT_TRUE(Logged(refused + "; the city has no missions")) << Joined(log.Texts());
    EXPECT_EQ(eng->Objects().Find("ActivityManager"), nullptr);
    std::remove(path.c_str());
}

}  // namespace
