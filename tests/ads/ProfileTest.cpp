/*
 * Checks how ad network settings are read from JSON and refused when they are wrong. There are two
 * gates. Parsing rejects unknown fields, wrong types and values out of range, and names the path
 * of the field. A network's constructor then checks the profile it is given, which covers profiles
 * built in code and error kinds the second network does not know. Both report a bad profile as
 * AdProfileError, so the tests search its text for the path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "support/AdNetworkRig.h"
#include "platform/ads/AdNetworkProfile.h"

namespace hw {
namespace {

TEST(AdNetworkProfile, ReadsEveryFieldFromJsonWithComments) {
    // The comment line inside the raw string is part of the input, and the reader has to skip it.
    const AdNetworkProfile p = AdNetworkProfile::FromJson(R"({
        // a stingy network on a slow line
        "fillRate": 0.25, "loadDelaySeconds": 2.5, "initDelaySeconds": 0,
        "loadFailures": [{"unit": "banner-1", "message": "server busy"}, {"kind": "NoFill", "message": "empty"}],
        "showFailures": [{"message": "player crashed"}],
        "initFailure": {"kind": "Internal", "message": "start-up failed"},
        "rewardAmount": 2.5, "rewardCurrency": "refills", "paidCurrency": "EUR",
        "paidMicros": {"banner": 1, "interstitial": 2, "rewarded": 3},
        "interstitialSeconds": 3, "rewardedSeconds": 30, "skippable": false,
        "rewardedPlacements": ["bonus"], "seed": 18446744073709551615
    })");
    EXPECT_DOUBLE_EQ(p.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(p.loadDelaySeconds, 2.5);
    EXPECT_DOUBLE_EQ(p.initDelaySeconds, 0.0);
    ASSERT_EQ(p.loadFailures.size(), 2u);
    EXPECT_EQ(p.loadFailures[0].unit, "banner-1");
    EXPECT_EQ(p.loadFailures[0].message, "server busy");
    // The kind is still plain text at this stage; parsing does not judge whether a network knows
    // the word.
    EXPECT_EQ(p.loadFailures[1].kind, "NoFill");
    ASSERT_EQ(p.showFailures.size(), 1u);
    ASSERT_TRUE(p.initFailure);
    EXPECT_EQ(p.initFailure->message, "start-up failed");
    EXPECT_DOUBLE_EQ(p.rewardAmount, 2.5);
    EXPECT_EQ(p.rewardCurrency, "refills");
    EXPECT_EQ(p.paidCurrency, "EUR");
    EXPECT_EQ(p.paidMicros.banner, 1);
    EXPECT_EQ(p.paidMicros.interstitial, 2);
    EXPECT_EQ(p.paidMicros.rewarded, 3);
    EXPECT_DOUBLE_EQ(p.interstitialSeconds, 3.0);
    EXPECT_DOUBLE_EQ(p.rewardedSeconds, 30.0);
    EXPECT_FALSE(p.skippable);
    EXPECT_EQ(p.rewardedPlacements, std::vector<std::string>{"bonus"});
    // This is 2^64 - 1, the largest unsigned 64-bit value. A reader that went through a double or
    // a signed integer would not give it back exactly.
    EXPECT_EQ(p.seed, 18446744073709551615ull);
}

struct BadProfile {
    const char* json;
    const char* mentions;  // the field path (or position) the error must name
};

TEST(AdNetworkProfile, BadFieldsAreNamedInTheError) {
    const BadProfile cases[] = {
        {R"({"fillRate": 1.5})", "/fillRate: must be a number from 0 to 1 (got 1.5)"},
        {R"({"fillRate": "high"})", "/fillRate: must be a number, not string"},
        {R"({"fillrate": 0.5})", "/fillrate: unknown field"},
        {R"({"loadDelaySeconds": -1})", "/loadDelaySeconds: must be a finite number of seconds >= 0"},
        {R"({"rewardedSeconds": 0})", "/rewardedSeconds: must be a finite number of seconds > 0"},
        {R"({"loadFailures": [{"message": "ok"}, {"unit": "x"}]})", "/loadFailures/1/message: is missing"},
        {R"({"showFailures": [{"message": ""}]})", "/showFailures/0/message: must not be empty"},
        {R"({"showFailures": {"message": "x"}})", "/showFailures: must be a list, not object"},
        {R"({"initFailure": {"message": "x", "code": 3}})", "/initFailure/code: unknown field"},
        {R"({"paidMicros": {"banner": 1.5}})", "/paidMicros/banner: must be a whole number, not number"},
        {R"({"paidMicros": {"rewarded": -4}})", "/paidMicros/rewarded: must be >= 0 (got -4)"},
        {R"({"seed": -3})", "/seed: must be a whole number >= 0, not -3"},
        {R"({"skippable": 1})", "/skippable: must be true or false, not number"},
        {R"({"rewardCurrency": ""})", "/rewardCurrency: must not be empty"},
        {R"({"rewardedPlacements": ["a", 2]})", "/rewardedPlacements/1: must be a string, not number"},
        {R"([1, 2])", "/: must be an object, not array"},
        {"{\n  \"fillRate\": 0.5,\n  oops\n}", "line 3, column"},
    };
    for (const BadProfile& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            AdNetworkProfile::FromJson(c.json, "test.json");
            // Reached only if nothing was thrown. A try block is used rather than EXPECT_THROW
            // because the message has to be read as well.
            ADD_FAILURE() << "accepted";
        } catch (const AdProfileError& e) {
            const std::string what = e.what();
            // The name passed to FromJson must open the message, ahead of the path, so that a user
            // knows which source to correct.
            EXPECT_EQ(what.rfind("test.json: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
        }
    }
}

TEST(AdProfiles, OneFileCarriesBothNetworksAndNamesWhichOneIsWrong) {
    // The first network is left out and keeps its defaults; a file need not describe both.
    const AdProfiles both = AdProfiles::FromJson(R"({"second": {"fillRate": 0}})");
    EXPECT_DOUBLE_EQ(both.first.fillRate, AdNetworkProfile{}.fillRate);
    EXPECT_DOUBLE_EQ(both.second.fillRate, 0.0);
    try {
        AdProfiles::FromJson(R"({"first": {"fillRate": 2}})", "ads.json");
        ADD_FAILURE() << "accepted";
    } catch (const AdProfileError& e) {
        EXPECT_NE(std::string(e.what()).find("ads.json: /first/fillRate:"), std::string::npos) << e.what();
    }
    // An unknown network name is refused rather than skipped, so a misspelt section cannot quietly
    // leave the defaults in force.
    EXPECT_THROW(AdProfiles::FromJson(R"({"third": {}})"), AdProfileError);
}

TEST(AdProfiles, ReadsFromAFileAndNamesAMissingOne) {
    // The process id in the name keeps test runs going on at the same time from sharing a file.
    const auto file = std::filesystem::temp_directory_path() / ("hw-ad-profile-" + std::to_string(::getpid()) + ".json");
    {
        // The block closes the stream, which writes the text out before the file is read.
        std::ofstream out(file);
        out << R"({"first": {"loadDelaySeconds": 1.25}})";
    }
    EXPECT_DOUBLE_EQ(AdProfiles::FromFile(file).first.loadDelaySeconds, 1.25);
    std::filesystem::remove(file);
    try {
        AdProfiles::FromFile(file);
        ADD_FAILURE() << "read a missing file";
    } catch (const AdProfileError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
    }
}

TEST(AdNetworkProfile, ANetworkRefusesAnInvalidProfile) {
    testing::AdRig rig;
    AdNetworkProfile bad;
    // Set in code, so the parser's range check never saw it and the constructor has to find it.
    bad.fillRate = -0.1;
    EXPECT_THROW(FirstAdNetwork(rig.Setup(bad)), AdProfileError);
    AdNetworkSetup noViewer = rig.Setup();
    // The rest is the rig's usual setup, which leaves the null viewer as the reason for the
    // refusal. The profile is not at fault here, hence the different exception type.
    noViewer.viewer = nullptr;
    EXPECT_THROW(SecondAdNetwork(std::move(noViewer)), std::invalid_argument);
}

TEST(AdNetworkProfile, SecondNetworkNamesAnUnknownErrorKind) {
    testing::AdRig rig;
    struct KindCase {
        AdNetworkProfile profile;
        const char* mentions;
    };
    KindCase cases[3];
    // Kinds are case-sensitive. The first entry passes and the second is named by its index, so
    // one good entry does not end the check.
    cases[0].profile.loadFailures = {{"", "NoFill", "ok"}, {"", "Nofill", "typo"}};
    cases[0].mentions = "/loadFailures/1/kind: 'Nofill' is not a load error kind";
    // NoFill was accepted for a load just above but is refused for a show: loading, showing and
    // start-up each have their own set of kinds.
    cases[1].profile.showFailures = {{"", "NoFill", "a load kind"}};
    cases[1].mentions = "/showFailures/0/kind: 'NoFill' is not a show error kind";
    cases[2].profile.initFailure = AdFault{"", "Busy", "x"};
    cases[2].mentions = "/initFailure/kind: 'Busy' is not an initialization error kind";
    for (KindCase& c : cases) {
        SCOPED_TRACE(c.mentions);
        try {
            SecondAdNetwork network(rig.Setup(c.profile));
            ADD_FAILURE() << "accepted";
        } catch (const AdProfileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace hw
