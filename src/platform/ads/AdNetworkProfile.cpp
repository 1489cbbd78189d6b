/*
 * Builds ad network profiles from JSON, for one network or for a "first" and "second" pair, and
 * refuses bad input with an AdProfileError. Text goes through Reader::Parse, then Reader::Profile,
 * which checks JSON types and field names, and finally ValidateAt, which checks ranges on the
 * finished struct. The FromFile variants only add a bounded read in front. A JSON path is passed
 * down through the readers and checks, so that a message can point at the exact field. Fields left
 * out keep the defaults of the struct.
 */
#include "platform/ads/AdNetworkProfile.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedFile.h"

namespace hw {

namespace {

using nlohmann::json;

// Messages read "source: path: what", for example "ads.json: /first/fillRate: must be ...". Being
// noreturn, it lets callers go on after a failed check without a return of their own.
[[noreturn]] void Fail(std::string_view source, const std::string& path, const std::string& what) {
    throw AdProfileError(std::string(source) + ": " + path + ": " + what);
}

// A stream gives short text such as 1.5, where std::to_string would give 1.500000, and it can also
// print the nan and inf that the range checks refuse.
std::string NumberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Reads typed values out of a parsed document. It checks shape only; whether a number makes sense
// is left to ValidateAt.
class Reader {
public:
    explicit Reader(std::string_view source) : source_(source) {}

    void Expect(const json& v, const std::string& path, json::value_t type, const char* what) const {
        // number_float stands for any number here, because the library stores 5 and 5.0 as
        // different types and a delay written as 5 must pass. Other types must match exactly.
        const bool ok = type == json::value_t::number_float ? v.is_number() : v.type() == type;
        if (!ok) Fail(source_, path, std::string("must be ") + what + ", not " + v.type_name());
    }
    double Number(const json& v, const std::string& path) const {
        Expect(v, path, json::value_t::number_float, "a number");
        return v.get<double>();
    }
    std::string Text(const json& v, const std::string& path) const {
        Expect(v, path, json::value_t::string, "a string");
        return v.get<std::string>();
    }
    bool Bool(const json& v, const std::string& path) const {
        Expect(v, path, json::value_t::boolean, "true or false");
        return v.get<bool>();
    }
    std::int64_t Int64(const json& v, const std::string& path) const {
        // The parser stores whole numbers from 0 up as unsigned and negative ones as signed. The
        // unsigned case comes first so that a value above the int64 maximum is refused, not
        // wrapped to a negative.
        if (v.is_number_unsigned()) {
            if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                Fail(source_, path, "is too large");
            }
            return static_cast<std::int64_t>(v.get<std::uint64_t>());
        }
        // 1.0 is refused, since it is stored as a float. -5 passes here and is turned down later
        // by ValidateAt.
        if (!v.is_number_integer()) Fail(source_, path, std::string("must be a whole number, not ") + v.type_name());
        return v.get<std::int64_t>();
    }
    std::uint64_t Uint64(const json& v, const std::string& path) const {
        // A negative number is a number to the library, so its type name would explain little;
        // Shown puts the value itself in the message.
        if (!v.is_number_unsigned()) Fail(source_, path, std::string("must be a whole number >= 0, not ") + Shown(v));
        return v.get<std::uint64_t>();
    }
    // Fails on a key not in `known`.
    void OnlyKnown(const json& object, const std::string& path, std::initializer_list<const char*> known) const {
        // The object check comes first and also covers the callers, which look fields up by name
        // straight afterwards. An empty path is the document root, shown as "/".
        Expect(object, path.empty() ? "/" : path, json::value_t::object, "an object");
        for (const auto& [key, value] : object.items()) {
            bool found = false;
            for (const char* k : known) found = found || key == k;
            // Absent fields silently keep their defaults, so a misspelt name would otherwise have
            // no effect and no message. The known names are listed to help correct it.
            if (!found) {
                std::string list;
                for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
                Fail(source_, path + "/" + key, "unknown field (known fields: " + list + ")");
            }
        }
    }
    AdFault Fault(const json& v, const std::string& path) const {
        OnlyKnown(v, path, {"unit", "kind", "message"});
        AdFault fault;
        if (v.contains("unit")) fault.unit = Text(v["unit"], path + "/unit");
        if (v.contains("kind")) fault.kind = Text(v["kind"], path + "/kind");
        // The one required field of a fault. Its presence is checked before the lookup because
        // operator[] on a const json must not be given a missing key. An empty message is caught
        // later, by CheckFaults or ValidateAt.
        if (!v.contains("message")) Fail(source_, path + "/message", "is missing; say what the network reports");
        fault.message = Text(v["message"], path + "/message");
        return fault;
    }
    std::vector<AdFault> Faults(const json& v, const std::string& path) const {
        Expect(v, path, json::value_t::array, "a list");
        std::vector<AdFault> faults;
        // The index joins the path, so the second entry of a list reports as "/loadFailures/1".
        for (std::size_t i = 0; i < v.size(); ++i) faults.push_back(Fault(v[i], path + "/" + std::to_string(i)));
        return faults;
    }

    AdNetworkProfile Profile(const json& v, const std::string& path) const {
        // A new profile field has to be added to this list as well as read below, or files that
        // use it are refused as having an unknown field.
        OnlyKnown(v, path,
                  {"fillRate", "loadDelaySeconds", "initDelaySeconds", "loadFailures", "showFailures",
                   "initFailure", "rewardAmount", "rewardCurrency", "paidCurrency", "paidMicros",
                   "interstitialSeconds", "rewardedSeconds", "skippable", "rewardedPlacements", "seed"});
        AdNetworkProfile p;
        const auto field = [&](const char* name) { return path + "/" + name; };
        if (v.contains("fillRate")) p.fillRate = Number(v["fillRate"], field("fillRate"));
        if (v.contains("loadDelaySeconds")) p.loadDelaySeconds = Number(v["loadDelaySeconds"], field("loadDelaySeconds"));
        if (v.contains("initDelaySeconds")) p.initDelaySeconds = Number(v["initDelaySeconds"], field("initDelaySeconds"));
        if (v.contains("loadFailures")) p.loadFailures = Faults(v["loadFailures"], field("loadFailures"));
        if (v.contains("showFailures")) p.showFailures = Faults(v["showFailures"], field("showFailures"));
        if (v.contains("initFailure")) p.initFailure = Fault(v["initFailure"], field("initFailure"));
        if (v.contains("rewardAmount")) p.rewardAmount = Number(v["rewardAmount"], field("rewardAmount"));
        if (v.contains("rewardCurrency")) p.rewardCurrency = Text(v["rewardCurrency"], field("rewardCurrency"));
        if (v.contains("paidCurrency")) p.paidCurrency = Text(v["paidCurrency"], field("paidCurrency"));
        if (v.contains("paidMicros")) {
            // The three amounts are independent: giving only "banner" leaves the other two at
            // their defaults.
            const json& m = v["paidMicros"];
            const std::string mp = field("paidMicros");
            OnlyKnown(m, mp, {"banner", "interstitial", "rewarded"});
            if (m.contains("banner")) p.paidMicros.banner = Int64(m["banner"], mp + "/banner");
            if (m.contains("interstitial")) p.paidMicros.interstitial = Int64(m["interstitial"], mp + "/interstitial");
            if (m.contains("rewarded")) p.paidMicros.rewarded = Int64(m["rewarded"], mp + "/rewarded");
        }
        if (v.contains("interstitialSeconds")) p.interstitialSeconds = Number(v["interstitialSeconds"], field("interstitialSeconds"));
        if (v.contains("rewardedSeconds")) p.rewardedSeconds = Number(v["rewardedSeconds"], field("rewardedSeconds"));
        if (v.contains("skippable")) p.skippable = Bool(v["skippable"], field("skippable"));
        if (v.contains("rewardedPlacements")) {
            const json& list = v["rewardedPlacements"];
            Expect(list, field("rewardedPlacements"), json::value_t::array, "a list");
            for (std::size_t i = 0; i < list.size(); ++i) {
                p.rewardedPlacements.push_back(Text(list[i], field("rewardedPlacements") + "/" + std::to_string(i)));
            }
        }
        if (v.contains("seed")) p.seed = Uint64(v["seed"], field("seed"));
        return p;
    }

    static std::string Shown(const json& v) {
        // Single values are printed as JSON, strings with their quotes; a list or an object is
        // only named by type, which keeps the message short.
        return v.is_primitive() ? v.dump() : std::string(v.type_name());
    }

    json Parse(std::string_view text) const {
        try {
            return json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
        } catch (const json::parse_error& e) {
            // Keep the line and column of the mistake, without the library's
            // "[json.exception.parse_error.101] " tag.
            std::string message = e.what();
            if (const std::size_t tag = message.find("] "); tag != std::string::npos) message.erase(0, tag + 2);
            throw AdProfileError(std::string(source_) + ": " + message);
        }
    }

private:
    // A view, not a copy: the source name must outlive the Reader.
    std::string_view source_;
};

void CheckSeconds(std::string_view source, const std::string& path, double v, bool zeroAllowed) {
    // Zero is fine for a delay but not for the length of an ad, hence the flag. The finite test
    // comes first because NaN compares false with everything and would pass the other two.
    if (!std::isfinite(v) || v < 0.0 || (!zeroAllowed && v == 0.0)) {
        Fail(source, path,
             std::string("must be a finite number of seconds ") + (zeroAllowed ? ">= 0" : "> 0") + " (got " + NumberText(v) + ")");
    }
}

void CheckFaults(std::string_view source, const std::string& path, const std::vector<AdFault>& faults) {
    for (std::size_t i = 0; i < faults.size(); ++i) {
        if (faults[i].message.empty()) Fail(source, path + "/" + std::to_string(i) + "/message", "must not be empty");
    }
}

// `at` is the profile's own JSON path ("" or "/first").
void ValidateAt(const AdNetworkProfile& p, std::string_view source, const std::string& at) {
    // Written as a negated "in range" so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(p.fillRate >= 0.0 && p.fillRate <= 1.0)) {
        Fail(source, at + "/fillRate", "must be a number from 0 to 1 (got " + NumberText(p.fillRate) + ")");
    }
    CheckSeconds(source, at + "/loadDelaySeconds", p.loadDelaySeconds, true);
    CheckSeconds(source, at + "/initDelaySeconds", p.initDelaySeconds, true);
    CheckFaults(source, at + "/loadFailures", p.loadFailures);
    CheckFaults(source, at + "/showFailures", p.showFailures);
    if (p.initFailure && p.initFailure->message.empty()) Fail(source, at + "/initFailure/message", "must not be empty");
    if (!std::isfinite(p.rewardAmount) || p.rewardAmount < 0.0) {
        Fail(source, at + "/rewardAmount", "must be a finite number >= 0 (got " + NumberText(p.rewardAmount) + ")");
    }
    if (p.rewardCurrency.empty()) Fail(source, at + "/rewardCurrency", "must not be empty");
    if (p.paidCurrency.empty()) Fail(source, at + "/paidCurrency", "must not be empty");
    // Pairs each amount with its JSON name so that one loop checks all three; a banner of -5 in
    // the first profile reports at "/first/paidMicros/banner".
    const std::pair<const char*, std::int64_t> paid[] = {
        {"banner", p.paidMicros.banner}, {"interstitial", p.paidMicros.interstitial}, {"rewarded", p.paidMicros.rewarded}};
    for (const auto& [name, value] : paid) {
        if (value < 0) Fail(source, at + "/paidMicros/" + name, "must be >= 0 (got " + std::to_string(value) + ")");
    }
    CheckSeconds(source, at + "/interstitialSeconds", p.interstitialSeconds, false);
    CheckSeconds(source, at + "/rewardedSeconds", p.rewardedSeconds, false);
}

// A regular file of a bounded size only: /dev/zero or a FIFO named by mistake is refused at once.
constexpr std::size_t kMaxProfileBytes = 1 << 20;

std::string ReadFile(const std::filesystem::path& file) {
    files::ReadResult read = files::ReadRegularFile(file, kMaxProfileBytes);
    if (!read.ok())
        throw AdProfileError(read.error + " (an ad profile is a JSON file of at most " + std::to_string(kMaxProfileBytes) + " bytes)");
    // The move is spelled out because a member of a local object is not moved on return by itself.
    return std::move(read.text);
}

}  // namespace

// Checks the struct's values, not the JSON, so a profile filled in by code meets the same rules.
// The empty path makes its fields report as "/fillRate" and the like.
void AdNetworkProfile::Validate(std::string_view source) const { ValidateAt(*this, source, ""); }

AdNetworkProfile AdNetworkProfile::FromJson(std::string_view text, std::string_view source) {
    const Reader reader(source);
    AdNetworkProfile profile = reader.Profile(reader.Parse(text), "");
    profile.Validate(source);
    return profile;
}

AdNetworkProfile AdNetworkProfile::FromFile(const std::filesystem::path& file) {
    // Both temporaries, the text and the file name, live until FromJson has returned, which the
    // string views it takes rely on.
    return FromJson(ReadFile(file), file.string());
}

AdProfiles AdProfiles::FromJson(std::string_view text, std::string_view source) {
    const Reader reader(source);
    const nlohmann::json root = reader.Parse(text);
    // Only the two sections may stand at the top, so a file holding a single bare profile is
    // refused here with its first unknown field named.
    reader.OnlyKnown(root, "", {"first", "second"});
    AdProfiles profiles;
    if (root.contains("first")) profiles.first = reader.Profile(root["first"], "/first");
    if (root.contains("second")) profiles.second = reader.Profile(root["second"], "/second");
    // Both sections are read before either is range-checked, so a wrong type in "second" is
    // reported ahead of a bad range in "first". A section left out is checked with its default
    // values.
    ValidateAt(profiles.first, source, "/first");
    ValidateAt(profiles.second, source, "/second");
    return profiles;
}

AdProfiles AdProfiles::FromFile(const std::filesystem::path& file) {
    return FromJson(ReadFile(file), file.string());
}

}  // namespace hw
