#pragma once
// Saving the player's progress to a file they can keep, and reading one back: every key of the
// preferences store (coins, trucks, levels, settings, consent) goes into
// <data dir>/haulway-progress.txt, whose path the page shows.
//
// The file is plain text, one value a line, closed by a line with the count and a checksum:
//     haulway progress 1
//     int Coins 1001
//     float Volume 0.7
//     end 2 5c1d3e0a9b7f2e11
// Reading refuses, with a message saying why and without touching the store, a file that is
// missing, not a regular file (a folder, a pipe, a link to a device: it says which), too large,
// from another game (another first line), from a newer version, or damaged (a line that does
// not read, a count or checksum that does not match). Saving refuses, saying why, what reading
// would refuse, and writes through a temporary file that never follows a link. A file that
// reads replaces the whole store at once, so nothing is left half imported.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/KeyValueStore.h"

namespace hw {

class Text;

namespace progress {
inline constexpr std::string_view kFileName = "haulway-progress.txt";
inline constexpr std::string_view kHeader = "haulway progress";
inline constexpr int kVersion = 1;
inline constexpr std::size_t kMaxBytes = 1 << 20;  // far beyond any real store

std::string Format(const std::vector<KeyValueStore::Entry>& entries);
// Why Parse would refuse what Format makes of `entries` (a value without a key, a float that is
// not finite, more than kMaxBytes in all), for the player; "" when it reads back. The save
// checks it first, so that a file is never written that its own reading refuses.
std::string Unwritable(const std::vector<KeyValueStore::Entry>& entries, std::size_t formattedBytes);
struct Parsed {
    std::optional<std::vector<KeyValueStore::Entry>> entries;  // set when the text reads
    std::string error;                                          // why not, for the player
};
Parsed Parse(std::string_view text);
}  // namespace progress

class ProgressTransfer final : public Behaviour {
public:
    Ref<Text> pathText;    // where the file goes
    Ref<Text> statusText;  // what the last save or read did

    void OnEnable() override;
    void Export();
    void Import();

    // The file beside the store.
    static std::filesystem::path FilePath();
    std::string status() const;

    static void Describe(TypeBuilder<ProgressTransfer>& t);

private:
    void SetStatus(std::string text);
    void RefreshLivePanels();
};

}  // namespace hw
