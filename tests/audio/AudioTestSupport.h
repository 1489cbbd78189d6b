#pragma once
// Helpers shared by the audio tests: the tests' temporary folder and a minimal FLAC writer, so decoding
// tests run on real files made on the spot.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace hw::test {

// Writes 16-bit stereo PCM as a FLAC file of uncompressed ("verbatim") frames: valid FLAC that any
// decoder reads, without needing an encoder library.
inline void WriteFlac(const std::filesystem::path& file, const std::vector<std::int16_t>& stereo, int rate = 44100) {
    struct Bits {
        std::vector<std::uint8_t> bytes;
        int used = 0;  // bits used in the last byte
        void Put(std::uint64_t value, int count) {
            for (int i = count - 1; i >= 0; --i) {
                if (used == 0) bytes.push_back(0);
                if ((value >> i) & 1u) bytes.back() |= static_cast<std::uint8_t>(0x80u >> used);
                used = (used + 1) % 8;
            }
        }
    };
    auto crc8 = [](const std::vector<std::uint8_t>& data) {
        std::uint8_t crc = 0;
        for (std::uint8_t b : data) {
            crc ^= b;
            for (int i = 0; i < 8; ++i) crc = static_cast<std::uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
        }
        return crc;
    };
    auto crc16 = [](const std::vector<std::uint8_t>& data) {
        std::uint16_t crc = 0;
        for (std::uint8_t b : data) {
            crc ^= static_cast<std::uint16_t>(b << 8);
            for (int i = 0; i < 8; ++i) crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
        }
        return crc;
    };
    const std::size_t frames = stereo.size() / 2;
    const std::size_t block = 4096;
    Bits out;
    for (char c : std::string("fLaC")) out.Put(static_cast<std::uint8_t>(c), 8);
    out.Put(1, 1);     // last metadata block
    out.Put(0, 7);     // STREAMINFO
    out.Put(34, 24);
    out.Put(block, 16);
    out.Put(block, 16);
    out.Put(0, 24);    // frame sizes unknown
    out.Put(0, 24);
    out.Put(static_cast<std::uint64_t>(rate), 20);
    out.Put(1, 3);     // two channels
    out.Put(15, 5);    // 16 bits
    out.Put(frames, 36);
    for (int i = 0; i < 16; ++i) out.Put(0, 8);  // no MD5
    for (std::size_t start = 0, number = 0; start < frames; start += block, ++number) {
        const std::size_t n = std::min(block, frames - start);
        Bits f;
        f.Put(0x3FFE, 14);
        f.Put(0, 1);
        f.Put(0, 1);       // fixed block size
        f.Put(0x7, 4);     // block size - 1 follows in 16 bits
        f.Put(0x0, 4);     // sample rate from STREAMINFO
        f.Put(0x1, 4);     // left, right
        f.Put(0x4, 3);     // 16 bits
        f.Put(0, 1);
        if (number < 128) {
            f.Put(number, 8);
        } else {           // two-byte UTF-8 style frame number
            f.Put(0xC0 | (number >> 6), 8);
            f.Put(0x80 | (number & 0x3F), 8);
        }
        f.Put(n - 1, 16);
        f.Put(crc8(f.bytes), 8);
        for (int ch = 0; ch < 2; ++ch) {
            f.Put(0, 1);
            f.Put(1, 6);   // verbatim
            f.Put(0, 1);
            for (std::size_t i = 0; i < n; ++i)
                f.Put(static_cast<std::uint16_t>(stereo[2 * (start + i) + static_cast<std::size_t>(ch)]), 16);
        }
        const std::uint16_t crc = crc16(f.bytes);
        f.Put(crc, 16);
        for (std::uint8_t b : f.bytes) out.Put(b, 8);
    }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out.bytes.data()),
                                               static_cast<std::streamsize>(out.bytes.size()));
}

}  // namespace hw::test
