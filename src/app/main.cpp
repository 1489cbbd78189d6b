// haulway: the game's one executable. Without options it opens the window and starts at the
// splash; --headless runs the same scenes without a window (for scripts and tests).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "app/App.h"
#include "script/Script.h"

#ifndef HAULWAY_VERSION
// Fallback for builds that define no HAULWAY_VERSION. A definition from the build must be a quoted
// string too, because main appends it to a std::string.
#define HAULWAY_VERSION "0.1.0"
#endif

// Parsing writes each option straight into o, so an option left out keeps the value o was
// constructed with. The exit code is the run's own result, 0 after the command list, 2 when a run
// throws a std::exception, or CLI11's code when parsing ends the program.
int main(int argc, char** argv) {
    hw::AppOptions o;
    CLI::App cli{"Haulway: drive trucks, haul cargo, park without a scratch."};
    cli.set_version_flag("--version", std::string("haulway ") + HAULWAY_VERSION);
    cli.add_flag("--headless", o.headless, "run without a window (manual clock, no sound device)");
    cli.add_option("--frames", o.frames, "stop after N frames")
        ->check(CLI::Validator(
            [](std::string& s) -> std::string {
                // Receives how many characters stoll read, so trailing text is caught: "12abc"
                // gives n = 12 but used = 2 against a size of 5, and is refused.
                std::size_t used = 0;
                // Stays -1 when stoll throws. That is what refuses an empty string, for which used
                // and s.size() are both 0.
                long long n = -1;
                try {
                    n = std::stoll(s, &used);
                } catch (const std::exception&) {
                    used = 0;
                }
                // For a CLI11 validator an empty result means accepted; other text becomes the
                // error message.
                return used == s.size() && n >= 0 ? std::string() : "expected a whole number of frames from 0 up, found \"" + s + "\"";
            },
            "N"));
    cli.add_option("--data-dir", o.dataDir, "where the preferences store and the analytics log live");
    cli.add_option("--scene", o.scene, "the scene to start in (default: Splash)")
        ->check(CLI::Validator([](std::string& s) { return s.empty() ? std::string("a scene name cannot be empty") : std::string(); },
                               "NAME"));
    cli.add_option("--seed", o.seed, "seed of the game's random numbers (0 to 18446744073709551615)")
        ->check(CLI::Validator(
            [](std::string& s) -> std::string {
                // Digits only: a sign, or a number past 64 bits, would silently become another seed.
                const bool digits = !s.empty() && s.size() <= 20 && s.find_first_not_of("0123456789") == std::string::npos;
                // Strings of 20 digits sort as text in the order of their values, so
                // 18446744073709551616 is refused on its last digit without being converted. Fewer
                // digits always fit in 64 bits.
                if (digits && (s.size() < 20 || s <= "18446744073709551615")) return std::string();
                return "expected a whole number from 0 to 18446744073709551615, found \"" + s + "\"";
            },
            "N"));
    cli.add_option("--script", o.script, "a play script to run (see README: Play scripts)")->check(CLI::ExistingFile);
    cli.add_flag("--offline", o.offline, "behave as if the machine had no internet connection");
    cli.add_option("--device", o.device, "a device profile (JSON: model, memoryMB, apiLevel, apiReadFails)")
        ->check(CLI::ExistingFile);
    cli.add_option("--ad-viewer", o.adViewer, "how headless runs answer full-screen ads")
        ->check(CLI::IsMember({"complete", "skip", "close"}));
    cli.add_option("--ad-profile", o.adProfile, "an ad network profile (JSON)")->check(CLI::ExistingFile);
    cli.add_option("--music-dir", o.musicDir, "extra radio tracks (OGG, MP3, FLAC)");
    cli.add_option("--width", o.width, "window width")->check(CLI::Range(320, 7680));
    cli.add_option("--height", o.height, "window height")->check(CLI::Range(240, 4320));
    cli.add_option("--quality", o.quality, "graphics quality (default: the stored setting, else low on a software renderer, high otherwise)")
        ->check(CLI::IsMember({"low", "medium", "high"}));
    bool listCommands = false;
    cli.add_flag("--help-script", listCommands, "list the play-script commands");
    // On a parse error, and for --help and --version, this macro prints the message and returns
    // from main, so the code below sees only checked options.
    CLI11_PARSE(cli, argc, argv);

    if (listCommands) {
        // Registration comes first so that All() has the commands to list.
        hw::ScriptCommands::RegisterAll();
        for (const auto& [name, cmd] : hw::ScriptCommands::All()) {
            // A long usage gets a line of its own, so the descriptions stay in one column.
            if (cmd.usage.size() > 36) std::printf("  %s\n  %-36s %s\n", cmd.usage.c_str(), "", cmd.help.c_str());
            else std::printf("  %-36s %s\n", cmd.usage.c_str(), cmd.help.c_str());
        }
        return 0;
    }
    try {
        return o.headless ? hw::RunHeadless(o) : hw::RunWindow(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haulway: %s\n", e.what());
        return 2;
    }
}
